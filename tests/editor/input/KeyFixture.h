#pragma once

#include "../view/HighlightFixture.h"

#include "platform/ModifierKeys.h"
#include "platform/Ticks.h"

#include <QTest>

#include <cstdint>
#include <string>

// A shown control that gets its keys through QTest, with the tick count in the test's hand.
class KeyFixture : public HighlightFixture {
protected:
    void SetUp() override
    {
        HighlightFixture::SetUp();
        Ticks::setSource([this] { return now; });
    }

    void TearDown() override
    {
        Ticks::resetSource();
        ModifierKeys::setSource({});
        HighlightFixture::TearDown();
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(editor.get(), k, modifiers); }
    void type(const char* text) { QTest::keyClicks(editor.get(), QString::fromUtf8(text)); }

    // Undoes everything and answers how many steps that took.
    int undoSteps()
    {
        int steps = 0;
        while (editor->CanUndo()) {
            editor->Undo();
            ++steps;
        }
        return steps;
    }

    // The selection as "start+length@caret".
    std::string selection() const
    {
        return std::to_string(editor->SelStart()) + "+" + std::to_string(editor->SelLength()) + "@"
            + std::to_string(editor->CaretPos());
    }

    std::int64_t now = 1000;
};

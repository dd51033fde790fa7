#pragma once

#include "../view/HighlightFixture.h"

#include "platform/DoubleClickTime.h"
#include "platform/TextDrag.h"
#include "platform/Ticks.h"

#include <QApplication>
#include <QMouseEvent>

#include <cstdint>
#include <string>

// The control with the mouse's protected members open to the tests.
class MouseEditor : public ViewEditor {
public:
    using CodeEditor::checkDoubleClick;
    using CodeEditor::checkTripleClick;
    using CodeEditor::cursorIsIbeam;
    using CodeEditor::DragTextOnDrag;
    using CodeEditor::FoldingOffset;
    using CodeEditor::handleDoubleClick;
    using CodeEditor::SelectedTextDragImage;
};

// A shown control that gets its mouse as sent QMouseEvents, with the tick count and the system's
// double-click interval in the test's hand and text drags that never block.
class MouseFixture : public HighlightFixture {
protected:
    MouseFixture()
    {
        auto made = std::make_unique<MouseEditor>();
        mouse = made.get();
        editor = std::move(made);
    }

    void SetUp() override
    {
        HighlightFixture::SetUp();
        log.bindTo(*editor);
        Ticks::setSource([this] { return now; });
        DoubleClickTime::setSource([this] { return interval; });
        TextDrag::setRunner([](QDrag&) { return Qt::IgnoreAction; });
    }

    void TearDown() override
    {
        TextDrag::setRunner(nullptr);
        DoubleClickTime::setSource(nullptr);
        Ticks::resetSource();
        HighlightFixture::TearDown();
    }

    // Loads the text and paints it once, as the user sees it before clicking.
    void load(const std::u32string& text)
    {
        HighlightFixture::load(text);
        editor->grab();
        log.clear();
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), QPointF(editor->mapToGlobal(at)), button, held, modifiers);
        QApplication::sendEvent(editor.get(), &event);
    }
    void press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void drag(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void move(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void click(QPoint at)
    {
        press(at);
        release(at);
    }

    // A point on the left edge of the character at a column, half a row up from the row's bottom.
    QPoint at(int line, int column)
    {
        int x = 0;
        int y = 0;
        editor->XYAtCharPos(editor->CharPosAtLineNum(line) + column, x, y);
        return {x + 1, y - editor->TextHeight() / 2};
    }
    // A point in the gutter's line-number part on a line's row.
    QPoint inGutter(int line) { return {2, at(line, 0).y()}; }

    std::string selected() { return EventLog::show(editor->SelText()); }

    MouseEditor* mouse = nullptr;
    EventLog log;
    std::int64_t now = 1000;
    int interval = 30;
};

#pragma once

#include "../EditorFixture.h"

#include "highlight/BlockMarker.h"
#include "highlight/HighlightDefinition.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/TextLine.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// The control with the view's protected members open to the tests.
class ViewEditor : public TestCodeEditor {
public:
    using CodeEditor::blockBeginPosX;
    using CodeEditor::blockBeginPosY;
    using CodeEditor::BookmarkTable;
    using CodeEditor::caretBlinker;
    using CodeEditor::caretDesiredColumn;
    using CodeEditor::CaretState;
    using CodeEditor::changeScrollValues;
    using CodeEditor::DragSource;
    using CodeEditor::DragTextPos;
    using CodeEditor::DragTextSelection;
    using CodeEditor::enableBlinker;
    using CodeEditor::forgetSharedPictures;
    using CodeEditor::lastLongestLineLength;
    using CodeEditor::lastLongestLinePixels;
    using CodeEditor::MatchingBlockHighlight;
    using CodeEditor::MaxLineLengthChanged;
    using CodeEditor::offsetForXPos;
    using CodeEditor::tmpPicture;
    using CodeEditor::trailingSuggestion;
    // Highlighting, messages, symbols and folding.
    using CodeEditor::CurrentDocumentSymbols;
    using CodeEditor::Highlight;
    using CodeEditor::highLighterTask;
    using CodeEditor::LineHighlighted;
    using CodeEditor::OpeningBlockLineForLine;
    using CodeEditor::receiveMessage;
};

// A shown control of fixed size offscreen, in a pixel font without antialiasing, with plain
// colours that tell the fills apart. Each grab() is one paint.
class ViewFixture : public ::testing::Test {
protected:
    static constexpr int Width = 400;
    static constexpr int Height = 200;
    static constexpr Color Back = 0xFFFFFF;
    static constexpr Color Ink = 0x000000;
    static constexpr Color Gutter = 0xEEEEEE;
    static constexpr Color Separator = 0x999999;
    static constexpr Color Numbers = 0x666666;
    static constexpr Color Selection = 0x3399FF;

    void SetUp() override
    {
        MessageCenter::resetForTests();
        editor->events.Open = [](CodeEditor& control) {
            control.setTextFont(QStringLiteral("DejaVu Sans Mono"));
            control.setTextSize(14);
            control.setLineNumbersTextFont(QStringLiteral("DejaVu Sans Mono"));
            control.setLineNumbersTextSize(11);
            control.setBackColor(Back);
            control.setTextColor(Ink);
            control.setGutterBackgroundColor(Gutter);
            control.setGutterSeparationLineColor(Separator);
            control.setLineNumbersColor(Numbers);
            control.setTextSelectionColor(Selection);
            control.setLeftMarginOffset(4);
            control.setDisplayLineNumbers(true);
        };
        editor->resize(Width, Height);
        editor->show();
    }

    void TearDown() override
    {
        editor.reset();
        MessageCenter::resetForTests();
    }

    void load(const std::u32string& text) { editor->setText(text); }

    QImage grab() { return editor->grab().toImage(); }
    static Color at(const QImage& image, int x, int y) { return fromQColor(image.pixelColor(x, y)); }

    int rowTop(int row) { return row * editor->TextHeight(); }

    static std::u32string numberedLines(int count)
    {
        std::u32string text;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += U'\n';
            const std::string line = "line " + std::to_string(i);
            text.append(line.begin(), line.end());
        }
        return text;
    }

    std::unique_ptr<ViewEditor> editor = std::make_unique<ViewEditor>();
};

// Counts the control's paints through its PaintOver event, raised once by every paint that draws.
// The event holds a pointer to the counter while it lives; going, the counter gives the event back
// as it found it, so that no later paint counts into a counter that is gone. A counter may outlive
// its control (a fixture's member outlives the fixture's TearDown).
class PaintCounter {
public:
    explicit PaintCounter(CodeEditor& editor)
        : mEditor(&editor), mFound(std::move(editor.events.PaintOver))
    {
        editor.events.PaintOver = [this](CodeEditor&, QPainter&, int) { ++paints; };
    }
    ~PaintCounter()
    {
        if (mEditor)
            mEditor->events.PaintOver = std::move(mFound);
    }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    // The paints that the requests made so far lead to.
    int settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        return paints;
    }
    int paints = 0;

private:
    QPointer<CodeEditor> mEditor;
    std::function<void(CodeEditor&, QPainter&, int)> mFound;
};

// Block marks as the indentation rules leave them: "{" opens a block, "}" closes one.
class BlockMarks {
public:
    BlockMarks()
    {
        BlockMarker start;
        start.pattern.setPattern(U"\\{");
        start.indent = 1;
        definition.blockStartDef().set(U"", {start});
        BlockMarker end;
        end.pattern.setPattern(U"\\}");
        definition.blockEndDef().set(U"", {end});
    }

    void apply(ViewEditor& editor)
    {
        const auto table = editor.private_lines();
        for (int i = 0; i < table->Count(); ++i) {
            TextLine& line = *table->getLine(i);
            line.UpdateIndentationState(definition, U"",
                                        editor.Text(line.Offset(), line.Length() - line.delimiterLength));
        }
    }

    HighlightDefinition definition;
};

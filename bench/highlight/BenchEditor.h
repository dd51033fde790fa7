#pragma once

#include "highlight/HighlighterOwner.h"
#include "highlight/LineHighlighter.h"
#include "textmodel/DataRange.h"

#include <chrono>
#include <memory>
#include <string>

class GapBuffer;
class HighlightDefinition;

// The least of an editor that the highlighter thread needs: a text, its line table and work
// list, a view of 50 lines at the top, and a note of when the work was done.
class BenchEditor : public HighlighterOwner {
public:
    using Clock = std::chrono::steady_clock;

    BenchEditor(std::shared_ptr<const HighlightDefinition> definition, bool indentVisually);
    ~BenchEditor() override;

    // Puts the text in and marks every line for highlighting, as loading a document does.
    void load(const std::u32string& text);
    void startHighlighting();

    bool done() const { return mDone; }
    int linesHighlighted() const { return mLinesHighlighted; }
    // When the last pending line had been highlighted, and when "done" reached the main thread.
    Clock::time_point workListEmptied() const { return mWorkListEmptied; }
    Clock::time_point doneDelivered() const { return mDoneDelivered; }

    bool IndentVisually() const override { return mIndentVisually; }
    // Indenting with characters is measured as keeping the whole text indented, the one setting
    // under which a run holds the lines lock from its first line to its last.
    bool KeepEntireTextIndented() const override { return !mIndentVisually; }
    bool EnableLineFoldings() const override { return true; }
    int MaxVisibleLines() override { return 50; }
    DataRange& VisibleLineRange() override { return mVisibleRange; }
    void InvalidateLine(int) override {}
    std::shared_ptr<LineManager> private_lines() override { return mLines; }
    std::shared_ptr<ModifiedLineRangeManager> modifiedLines() override { return mWorkList; }
    void receiveMessage(Message& message) override;

private:
    std::shared_ptr<const HighlightDefinition> mDefinition;
    bool mIndentVisually;
    DataRange mVisibleRange{0, 50};
    std::shared_ptr<GapBuffer> mBuffer;
    std::shared_ptr<LineManager> mLines;
    std::shared_ptr<ModifiedLineRangeManager> mWorkList;
    std::unique_ptr<LineHighlighter> mHighlighter;
    bool mDone = false;
    int mLinesHighlighted = 0;
    Clock::time_point mWorkListEmptied;
    Clock::time_point mDoneDelivered;
};

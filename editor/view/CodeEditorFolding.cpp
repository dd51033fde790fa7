// Folding: the switch that allows it, the commands that fold one block, every block or none,
// the unfolding that shows a hidden line, and the search for the line that opens a line's block.
//
// Main thread. The commands hold the lines lock while they fold: the line table's fold walk
// yields once per line, and the highlighter's fold upkeep, which runs under the same lock, must
// not change the folds in the middle of it. The line table reports each change of the number of
// visible lines at once, so the gutter width and the scroll range are current when a command
// returns. No command requests a repaint; the caller does.
#include "editor/view/CodeEditor.h"

#include "highlight/LinesLock.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

void CodeEditor::setEnableLineFoldings(bool value)
{
    if (EnableLineFoldings() && !value)
        lines()->unfoldAll();
    mEnablelinefoldings = value;
    // The fold-mark column is part of the gutter only while folding is on.
    setLineNumOffset(0);
    updateDesiredColumn(-1);
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::RevealLine(int lineIndex)
{
    const std::shared_ptr<LineManager> table = lines();
    const LineManager::LinePtr line = table->getLine(lineIndex);
    if (!line || line->visible())
        return;
    const LinesLock lock(*this);
    table->revealLine(lineIndex);
    InvalidateAllLines();
}

void CodeEditor::RevealRange(int offset, int length)
{
    const std::shared_ptr<LineManager> table = lines();
    if (table->invisibleLines() == 0)
        return;
    const int last = table->getLineNumberForOffset(offset + length, 0);
    for (int i = table->getLineNumberForOffset(offset, 0); i <= last; ++i)
        RevealLine(i);
}

int CodeEditor::OpeningBlockLineForLine(int lineIndex)
{
    indentUpTo(lineIndex);
    const std::shared_ptr<LineManager> table = lines();
    const int enclosing = table->previousBlockStartLine(lineIndex, true);
    // The bound is line 1: a block-start line inside a block opened on line 0 gives itself.
    if (enclosing < 1) {
        if (const LineManager::LinePtr line = table->getLine(lineIndex); line && line->isBlockStart())
            return lineIndex;
    }
    return enclosing;
}

void CodeEditor::ToggleLineFold(int lineIndex)
{
    if (!EnableLineFoldings())
        return;
    const LinesLock lock(*this);
    // A block's end may lie anywhere below.
    indentUpTo(LineCount() - 1);
    const std::shared_ptr<LineManager> table = lines();
    const int first = table->toggleLineFolding(lineIndex);
    if (first < 0) {
        // The line may have lost a block mark without a partner.
        InvalidateLine(lineIndex);
        return;
    }
    // A caret that the fold hid goes to the start of the block's first line.
    const LineManager::LinePtr caretLine = table->getLine(table->getLineNumberForOffset(CaretPos(), 0));
    if (caretLine && !caretLine->visible())
        changeSelection(table->getLine(first)->Offset(), 0, false);
    InvalidateAllLines();
}

void CodeEditor::FoldAllLines()
{
    if (!EnableLineFoldings())
        return;
    // The caret stays where it is, possibly on a hidden line.
    const LinesLock lock(*this);
    indentUpTo(LineCount() - 1);
    lines()->foldAll();
}

void CodeEditor::UnfoldAllLines()
{
    if (!EnableLineFoldings())
        return;
    const LinesLock lock(*this);
    lines()->unfoldAll();
}

void CodeEditor::FoldBlockAtCaretPos()
{
    if (!EnableLineFoldings())
        return;
    const int opening = OpeningBlockLineForLine(CaretLine());
    if (opening >= 0)
        ToggleLineFold(opening);
}

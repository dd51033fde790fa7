// Scrolling: vertically by rows, horizontally by pixels. changeScrollValues is the one writer of
// both positions and the only code that moves the owner's scroll bars; everything else scrolls
// through it. The bars' value changes come back through the ScrollPosition setters and find the
// position already stored, so they change nothing more.
#include "editor/view/CodeEditor.h"

#include "editor/view/CaretBlinker.h"
#include "textmodel/LineManager.h"

#include <QScrollBar>
#include <algorithm>

namespace {
// Pixels per click on the horizontal bar's arrows.
constexpr int horizontalLineStep = 8;
} // namespace

void CodeEditor::changeScrollValues(int x, int row)
{
    // The caret holds still while the view moves: the period starts again. A blinker that is off
    // stays off, and a late bar signal after Close finds none.
    if (caretBlinker && caretBlinker->isActive())
        caretBlinker->start();
    bool changed = false;
    bool repaint = false;

    if (x != ScrollPositionX()) {
        const double widest = scrollableWidth() - width() + LineNumOffset() + RightScrollMargin;
        const int clamped = static_cast<int>(std::max(std::min(static_cast<double>(x), widest), 0.0));
        if (clamped != ScrollPositionX())
            InvalidateAllLines();
        mScrollPositionX = clamped;
        if (horizontalSB)
            horizontalSB->setValue(clamped);
        else
            repaint = true;
        raiseEvent(events.HorizontalScrollValueChanged);
        changed = true;
    }

    if (row != ScrollPosition()) {
        const int maximum = rowCount() - MaxVisibleLines();
        const int clamped = std::max(std::min(row, maximum), 0);
        if (clamped != ScrollPosition())
            InvalidateAllLines();
        mscrollPosition = clamped;
        if (verticalSB)
            verticalSB->setValue(clamped);
        else
            repaint = true;
        raiseEvent(events.VerticalScrollValueChanged);
        changed = true;
    }

    if (changed) {
        raiseEvent(events.ScrollValuesChanged);
        inputCaretMoved();
    }
    if (repaint)
        Redraw(false);
}

void CodeEditor::setScrollPosition(int row)
{
    changeScrollValues(ScrollPositionX(), row);
    Redraw(false);
}

void CodeEditor::setScrollPositionX(int x)
{
    changeScrollValues(x, ScrollPosition());
    Redraw(false);
}

double CodeEditor::scrollableWidth() const
{
    return std::max(static_cast<double>(lastLongestLinePixels), mPreeditReach);
}

void CodeEditor::SetScrollbars(QScrollBar* horizontal, QScrollBar* vertical)
{
    horizontalSB = horizontal;
    verticalSB = vertical;
}

void CodeEditor::CalculateMaxHorizontalSB()
{
    if (!horizontalSB)
        return;
    const int range = static_cast<int>(scrollableWidth() + LineNumOffset() + RightScrollMargin) - width();
    if (range <= 0) {
        horizontalSB->setEnabled(false);
        horizontalSB->setMaximum(0);
        horizontalSB->setPageStep(0);
    } else {
        horizontalSB->setEnabled(true);
        horizontalSB->setMaximum(range);
        horizontalSB->setPageStep(width());
    }
    horizontalSB->setSingleStep(horizontalLineStep);
}

void CodeEditor::CalculateMaxVerticalSB()
{
    if (!verticalSB)
        return;
    const int rows = MaxVisibleLines();
    const int maximum = rowCount() - rows;
    // A bar given a maximum below its minimum would lower the minimum: nothing to scroll is 0.
    verticalSB->setMaximum(std::max(maximum, 0));
    verticalSB->setPageStep(std::max(rows - 1, 0));
}

void CodeEditor::ViewToCharPos(int offset)
{
    ViewToCharPos(lines()->getLineNumberForOffset(offset, 0), offset);
}

int CodeEditor::rowOfLine(int lineIndex)
{
    if (!EnableLineFoldings())
        return lineIndex;
    const std::shared_ptr<LineManager> table = lines();
    return table->getNumberOfVisibleLinesUpToLine(std::clamp(lineIndex, 0, std::max(table->Count() - 1, 0)));
}

int CodeEditor::lineAtRow(int row)
{
    const std::shared_ptr<LineManager> table = lines();
    if (!EnableLineFoldings())
        return std::clamp(row, 0, std::max(table->Count() - 1, 0));
    return table->getNumberOfLinesNeededToView(std::max(row, 0));
}

int CodeEditor::rowCount()
{
    const std::shared_ptr<LineManager> table = lines();
    return table->Count() - (EnableLineFoldings() ? table->invisibleLines() : 0);
}

int CodeEditor::rowsShown()
{
    // The last paint's range of lines tells only whether there was one: a search that opens a fold
    // changes the rows after that paint, and Replace All changes them again and again with the
    // paints held back.
    if (VisibleLineRange().Length() == 0)
        return 0;
    return std::clamp(rowCount() - ScrollPosition(), 0, MaxVisibleLines() + 1);
}

int CodeEditor::topRowShowing(int row)
{
    const int top = ScrollPosition();
    const int shown = rowsShown();
    if (row < top)
        return row;
    if (row > top + shown - 2)
        return row - shown + 2; // the second-to-last row shown
    return top;
}

void CodeEditor::ViewToCharPos(int lineIndex, int offset)
{
    const int row = rowOfLine(lineIndex);
    int newX = ScrollPositionX();
    const int newRow = topRowShowing(row);

    // The row is known: only x is measured. The caret stands inside what an input method composes.
    int x = XAtCharPos(offset, lineIndex);
    if (lineIndex == CaretLine() && offset == CaretPos())
        x = caretXInPreedit(x);
    if (x < LineNumOffset() || x >= width())
        newX = ScrollPositionX() + x - (width() - RightScrollMargin);
    changeScrollValues(newX, newRow);
}

void CodeEditor::PageDown()
{
    setScrollPosition(std::min(lines()->Count(), ScrollPosition() + MaxVisibleLines()));
}

void CodeEditor::PageUp()
{
    setScrollPosition(std::max(ScrollPosition() - MaxVisibleLines(), 0));
}

void CodeEditor::ScrollHome()
{
    setScrollPosition(0);
}

void CodeEditor::ScrollEnd()
{
    setScrollPosition(lines()->Count());
}

// Caret movement by the arrow keys. Shift grows or shrinks the selection at its moving end (the
// end that is not the caret, which stays as the anchor); Option moves by words sideways and by
// pages up and down; Command to the ends of the line sideways and far up and down, and wins
// over Option. The keys only work out where the caret or the moving end goes; moveCaretTo and
// moveSelectionEnd keep the result out of folds, CR+LF line ends and placeholders. A word move
// with Shift selects whole characters at both ends, also from an anchor the plain keys, which move
// by code points, left inside one. A key with Shift that has nowhere to go still ends as every
// move with Shift does (keepSelectionEnds).
#include "editor/view/CodeEditor.h"

#include "editor/input/FoldEdges.h"
#include "platform/ModifierKeys.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <algorithm>

namespace {
bool isClosingBracket(const std::u32string& c)
{
    return c == U")" || c == U"]" || c == U"}";
}
} // namespace

void CodeEditor::highlightPartnerOfBracketAt(int offset)
{
    const std::u32string c = TextStorage()->getCharAt(offset);
    if (c.empty() || !IsBlockChar(c))
        return;
    if (isClosingBracket(c))
        HighlightOpeningBlock(c, offset);
    else
        HighlightClosingBlock(c, offset);
}

int CodeEditor::sidewaysTarget(int position, bool forward)
{
    const std::shared_ptr<GapBuffer> storage = TextStorage();
    position = storage->outOfLineEnding(std::clamp(position, 0, storage->Length()), forward);
    const std::shared_ptr<LineManager> table = lines();
    if (!EnableLineFoldings() || table->invisibleLines() == 0)
        return position;
    // Over a folded block to its edge the way the move goes; the column vertical moves keep has no
    // meaning here.
    const std::optional<FoldEdges> fold = FoldEdges::around(*table, position);
    if (!fold)
        return position;
    return forward ? fold->below.value_or(position) : fold->above;
}

void CodeEditor::moveCaretLeft(bool command)
{
    const bool shift = ModifierKeys::ShiftKey();
    const bool option = ModifierKeys::OptionKey();
    if (shift)
        revealCaretInFoldEndingText();
    const std::shared_ptr<LineManager> table = lines();
    const int start = SelStart();
    const int length = SelLength();
    const int end = start + length;
    const int caret = CaretPos();

    if (shift && caret < end) {
        // The end moves.
        if (command) {
            const int s = sidewaysTarget(table->getLine(table->getLineNumberForOffset(end, 0))->Offset(), false);
            if (s < end)
                moveSelectionEnd(caret, end, s);
            else
                keepSelectionEnds();
            ViewToCharPos(SelStart() + SelLength());
        } else if (option) {
            const int p = sidewaysTarget(previousNonAlpha(end), false);
            moveSelectionEnd(caret, end, p, true);
            ViewToCharPos(p);
        } else {
            moveSelectionEnd(start, end, sidewaysTarget(end - 1, false));
            ViewToCharPos(SelStart() + SelLength());
        }
    } else if (shift) {
        // The start moves.
        if (command) {
            const int s = sidewaysTarget(table->getLine(table->getLineNumberForOffset(start, 0))->Offset(), false);
            if (s < start)
                moveSelectionEnd(caret, start, s);
            else
                keepSelectionEnds();
            ViewToCharPos(SelStart());
        } else if (option) {
            moveSelectionEnd(caret, start, sidewaysTarget(previousNonAlpha(start), false), true);
            ViewToCharPos(SelStart());
        } else {
            moveSelectionEnd(end, start, sidewaysTarget(start - 1, false));
            ViewToCharPos(SelStart());
        }
    } else if (length < 1) {
        int target = start - 1;
        if (command)
            target = table->getLine(table->getLineNumberForOffset(start, 0))->Offset();
        else if (option)
            target = previousNonAlpha(start);
        moveCaretTo(sidewaysTarget(target, false));
        ViewToCharPos(CaretLine(), CaretPos());
        highlightPartnerOfBracketAt(CaretPos());
    } else {
        moveCaretTo(start);
    }
    updateDesiredColumn(CaretPos());
}

void CodeEditor::moveCaretRight(bool command)
{
    const bool shift = ModifierKeys::ShiftKey();
    const bool option = ModifierKeys::OptionKey();
    if (shift)
        revealCaretInFoldEndingText();
    const std::shared_ptr<LineManager> table = lines();
    const int start = SelStart();
    const int length = SelLength();
    const int end = start + length;
    const int caret = CaretPos();

    if (shift && start < caret) {
        // The start moves.
        if (command) {
            const auto line = table->getLine(table->getLineNumberForOffset(start, 0));
            if (start < line->Offset() + line->Length())
                moveSelectionEnd(caret, start, sidewaysTarget(line->textEnd(), true));
            else
                keepSelectionEnds();
            ViewToCharPos(SelStart());
        } else if (option) {
            const int p = sidewaysTarget(nextNonAlpha(start), true);
            moveSelectionEnd(caret, start, p, true);
            ViewToCharPos(p);
        } else {
            moveSelectionEnd(end, start, sidewaysTarget(start + 1, true));
            ViewToCharPos(SelStart());
        }
    } else if (shift) {
        // The end moves.
        if (command) {
            const auto line = table->getLine(table->getLineNumberForOffset(end, 0));
            if (end < line->Offset() + line->Length())
                moveSelectionEnd(start, end, sidewaysTarget(line->textEnd(), true));
            else
                keepSelectionEnds();
            ViewToCharPos(SelStart() + SelLength());
        } else if (option) {
            const int p = sidewaysTarget(nextNonAlpha(end), true);
            moveSelectionEnd(caret, end, p, true);
            ViewToCharPos(p);
        } else {
            moveSelectionEnd(start, end, sidewaysTarget(end + 1, true));
            ViewToCharPos(SelStart() + SelLength());
        }
    } else if (length < 1) {
        int target = start + 1;
        if (command)
            target = table->getLine(table->getLineNumberForOffset(start, 0))->textEnd();
        else if (option)
            target = nextNonAlpha(start);
        // The bracket the caret is about to pass.
        highlightPartnerOfBracketAt(CaretPos());
        moveCaretTo(sidewaysTarget(target, true));
        ViewToCharPos(CaretLine(), CaretPos());
    } else {
        moveCaretTo(end);
    }
    updateDesiredColumn(CaretPos());
}

// Vertical moves keep aiming at the desired column: they never update it, so a run of them
// returns to the pixel column where it began. Up and Down go to the next line, and when a fold
// hides it changeSelection moves on to the next shown line. A page and a far move count rows, which
// under folds are not lines: a folded block is one row, so they look their target up by its row.
void CodeEditor::moveCaretUp(bool option, bool command)
{
    const std::shared_ptr<LineManager> table = lines();
    const int start = SelStart();
    const int length = SelLength();
    const int caret = CaretPos();
    if (!ModifierKeys::ShiftKey() && length > 0) {
        moveCaretTo(start);
        return;
    }
    if (ModifierKeys::ShiftKey())
        revealCaretInFoldEndingText();
    const int moving = start < caret ? start : start + length;
    int l = table->getLineNumberForOffset(moving, 0);
    if (command || option) {
        const int row = rowOfLine(l);
        // Command: past the first row from a row in view (to the start of the text), and from a row
        // below the view at least as far as the first row.
        const int rows = command ? std::max(ScrollPosition() + MaxVisibleLines(), row) : MaxVisibleLines() - 1;
        l = row < rows ? -1 : lineAtRow(row - rows);
    } else {
        --l;
    }
    const int target = l < 0 ? 0 : offsetForXPos(*table->getLine(l), caretDesiredColumn());
    selectToVerticalTarget(moving, target);
    scrollToVerticalMove();
}

void CodeEditor::moveCaretDown(bool option, bool command)
{
    const std::shared_ptr<LineManager> table = lines();
    const int start = SelStart();
    const int length = SelLength();
    const int caret = CaretPos();
    if (!ModifierKeys::ShiftKey() && length > 0) {
        moveCaretTo(start + length);
        return;
    }
    if (ModifierKeys::ShiftKey())
        revealCaretInFoldEndingText();
    const int count = table->Count();
    const int moving = start < caret ? start : start + length;
    int l = table->getLineNumberForOffset(moving, 0);
    if (command || option) {
        const int row = rowOfLine(l);
        const int lastRow = rowCount() - 1;
        // Command: from the top row to the last row, past it (to the end of the text) from a row
        // below the top, and from a row above the view at least as far as the last row.
        const int rows = command ? lastRow - std::min(ScrollPosition(), row) : MaxVisibleLines() - 1;
        // Command lands on the last line itself, also where the text ends in a fold that hides it.
        l = row + rows > lastRow ? count : command ? count - 1 : lineAtRow(row + rows);
    } else {
        ++l;
    }
    int target = 0;
    if (l < count) {
        target = offsetForXPos(*table->getLine(l), caretDesiredColumn());
    } else {
        l = count - 1;
        target = table->getLine(l)->textEnd();
    }
    selectToVerticalTarget(moving, target);
    scrollToVerticalMove();
}

void CodeEditor::scrollToVerticalMove()
{
    // The moving end as changeSelection left it: out of the lines a fold hides.
    const int movingEnd = SelStart() < CaretPos() ? SelStart() : SelStart() + SelLength();
    const int top = topRowShowing(rowOfLine(lines()->getLineNumberForOffset(movingEnd, 0)));
    if (top != ScrollPosition())
        changeScrollValues(ScrollPositionX(), top);
}

void CodeEditor::selectToVerticalTarget(int from, int target)
{
    if (ModifierKeys::ShiftKey())
        moveSelectionEnd(CaretPos(), from, target);
    else
        moveCaretTo(target);
}

// The selection and the caret: changeSelection for a range asked for as a whole, moveSelectionEnd for
// a move with Shift, which knows its anchor, storeSelection, the one writer below both, and the small
// operations that read them.
#include "editor/view/CodeEditor.h"

#include "editor/input/FoldEdges.h"
#include "editor/input/UndoManager.h"
#include "platform/Beep.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {
// A moving end that lands inside a placeholder goes on to its edge the way it moved: placeholders
// are selected whole.
int pastPlaceholder(LineManager& table, int at, bool forward)
{
    const LineManager::LinePtr line = table.getLine(table.getLineNumberForOffset(at, 0));
    const std::shared_ptr<TextPlaceholder> placeholder = line ? line->PlaceholderForOffset(at) : nullptr;
    if (!placeholder)
        return at;
    const int first = line->Offset() + placeholder->Offset();
    return forward ? first + placeholder->Length() : first;
}
} // namespace

void CodeEditor::changeSelection(int offset, int length, bool doubleClick, bool keepHiddenEnds,
                                 std::optional<int> anchor)
{
    const int oldStart = mSelStart;
    const int oldLength = mSelLength;
    const int oldEnd = oldStart + oldLength;
    followCaretLine();
    if (offset == oldStart && length == oldLength)
        return;

    // Into the text, counted to the right.
    if (length < 0) {
        offset += length;
        length = -length;
    }
    const std::shared_ptr<GapBuffer> storage = TextStorage();
    const int textLength = storage->Length();
    offset = std::clamp(offset, 0, textLength);
    if (offset + length > textLength)
        length = textLength - offset;

    // A range asked for as a whole (a move with Shift goes through moveSelectionEnd, which knows its
    // anchor). The caret goes with the end it stands at wherever a step below puts that end.
    int start = offset;
    int end = offset + length;
    int caret = anchor.value_or(mCaretPos);
    const auto putEnds = [&](int newStart, int newEnd) {
        if (start == end)
            newEnd = newStart;
        if (caret == start)
            caret = newStart;
        else if (caret == end)
            caret = newEnd;
        start = std::min(newStart, newEnd);
        end = std::max(newStart, newEnd);
    };

    // Neither end between the CR and the LF of a line ending: an end steps over the whole ending the
    // way it moved, and an end that did not move (a text changed under it) takes the ending in. First,
    // so that an end stepped into the next line is kept out of it below when a fold hides it.
    putEnds(storage->outOfLineEnding(start, oldStart < start), storage->outOfLineEnding(end, oldEnd <= end));

    const std::shared_ptr<LineManager> table = lines();
    // Neither end in a line a fold hides. An end that moved there goes on the way it moved
    // (shownPlaceOfMovedEnd). An end that did not move but stands in a hidden line goes to the
    // fold's edge away from the other end, so that the selection holds the folded block whole. An
    // undo or redo puts the caret where each record says, at the change, and opens the folds over it
    // once, at its end (showCaretAfterReplay).
    if (EnableLineFoldings() && !keepHiddenEnds && !UndoMgr()->IsUndoing() && table->invisibleLines() > 0) {
        const auto shownPlace = [&](int at, int was, bool isStart) {
            if (at != was)
                return shownPlaceOfMovedEnd(at, was < at);
            const std::optional<FoldEdges> fold = FoldEdges::around(*table, at);
            if (!fold)
                return at;
            return isStart ? fold->above : fold->below.value_or(textLength);
        };
        putEnds(shownPlace(start, oldStart, true), shownPlace(end, oldEnd, false));
    }
    offset = start;
    length = end - start;

    // Placeholders are selected whole: a moving end steps over one, a caret inside one selects it.
    std::shared_ptr<TextPlaceholder> selectedPlaceholder;
    const LineManager::LinePtr L = table->getLine(table->getLineNumberForOffset(offset, 0));
    if (L && offset != oldStart) {
        if (const auto ph = L->PlaceholderForOffset(offset)) {
            if (length == 0) {
                offset = L->Offset() + ph->Offset();
                length = ph->Length();
                selectedPlaceholder = ph;
            } else if (oldStart < offset) {
                offset = L->Offset() + ph->Offset() + ph->Length();
                length = length - ph->Length() + 1;
            } else {
                offset = L->Offset() + ph->Offset();
                length = length + ph->Length() - 1;
            }
        }
    } else if (L) {
        if (const auto E = table->getLine(table->getLineNumberForOffset(end, 0))) {
            if (const auto ph = E->PlaceholderForOffset(end)) {
                if (end < oldEnd)
                    length = std::max(length - ph->Length() + 1, 0);
                else if (end > oldEnd)
                    length = length + ph->Length() - 1;
            }
        }
    }
    // A start that jumped over a placeholder can leave the length below zero: nothing is selected.
    length = std::max(length, 0);

    // The caret stays inside a selection made from it, as its anchor; otherwise it goes to the start,
    // into view.
    const bool caretToStart = length == 0 || caret < offset || caret > offset + length;
    storeSelection(offset, length, caretToStart ? offset : caret, caretToStart, selectedPlaceholder, doubleClick);
}

void CodeEditor::moveSelectionEnd(int fixed, int from, int to, bool wholeCharacters)
{
    followCaretLine();
    const std::shared_ptr<GapBuffer> storage = TextStorage();
    to = std::clamp(to, 0, storage->Length());

    // The anchor: the end that stays. The caret, but where a one-step sideways key shrinks a
    // selection that holds the caret strictly inside, the selection's other end, and the caret stays
    // where it is.
    const int caretWas = CaretPos();
    const bool caretAnchors = fixed == caretWas;

    // The moving end's new place: past a CR+LF it would split and off the lines a fold hides, the
    // way it moved, and past a placeholder it landed in. An end that did not move goes away from the
    // anchor.
    const bool forward = to != from ? from < to : fixed < to;
    int moving = storage->outOfLineEnding(to, forward);
    const std::shared_ptr<LineManager> table = lines();
    if (EnableLineFoldings() && table->invisibleLines() > 0)
        moving = shownPlaceOfMovedEnd(moving, forward);
    moving = pastPlaceholder(*table, moving, forward);
    // The moving end of a word key stands on a character's edge; an anchor that the plain keys,
    // which move by code points, left inside a character would leave part of it out of what is
    // drawn selected, and a key typed over the selection would take that part along. The anchor
    // goes out to the edge away from the moving end, so the whole character is selected.
    if (wholeCharacters)
        fixed = characterEdge(fixed, moving < fixed);

    finishShiftMove(std::min(fixed, moving), std::max(fixed, moving), caretAnchors ? fixed : caretWas, moving);
}

void CodeEditor::keepSelectionEnds()
{
    finishShiftMove(SelStart(), SelStart() + SelLength(), CaretPos(), std::nullopt);
}

void CodeEditor::finishShiftMove(int start, int end, int caret, std::optional<int> moving)
{
    // An end that stayed in a line a fold hides (a caret Fold All left in a folded block, or an end
    // of a selection made before) goes to the fold's edge away from the other end, so that the
    // selection holds the folded block whole and nothing of the shown line beyond it; the caret goes
    // with it. The fold that ends the text has no edge below: an end there stays, and that fold
    // opens. The moving end is already off the lines a fold hides, but in that fold too.
    const std::shared_ptr<LineManager> table = lines();
    if (EnableLineFoldings() && table->invisibleLines() > 0) {
        const auto shownPlace = [&](int at, bool isStart) {
            const std::optional<FoldEdges> fold = at == moving ? std::nullopt : FoldEdges::around(*table, at);
            if (!fold || !fold->below)
                return at;
            return isStart ? fold->above : *fold->below;
        };
        const int shownStart = shownPlace(start, true);
        const int shownEnd = shownPlace(end, false);
        if (caret == start)
            caret = shownStart;
        else if (caret == end)
            caret = shownEnd;
        start = shownStart;
        end = shownEnd;
    }
    // A caret held strictly inside that the moving end passed, jumping a fold, stands where the end
    // stopped: unfolded the end would have stopped at the caret.
    if (moving && (caret < start || caret > end))
        caret = *moving;
    // A key with nowhere to go changes nothing else.
    if (start != SelStart() || end - start != SelLength() || caret != CaretPos())
        storeSelection(start, end - start, caret, end == start, nullptr, false);
    revealSelectionEnds(moving.value_or(caret));
}

void CodeEditor::revealCaretInFoldEndingText()
{
    const std::shared_ptr<LineManager> table = lines();
    if (!EnableLineFoldings() || table->invisibleLines() == 0)
        return;
    followCaretLine();
    if (const std::optional<FoldEdges> fold = FoldEdges::around(*table, CaretPos()); fold && !fold->below)
        RevealLine(CaretLine());
}

void CodeEditor::extendSelectionTo(int pos)
{
    revealCaretInFoldEndingText();
    moveSelectionEnd(CaretPos(), CaretPos() == SelStart() ? SelStart() + SelLength() : SelStart(), pos);
}

void CodeEditor::storeSelection(int offset, int length, int caret, bool showCaret,
                                const std::shared_ptr<TextPlaceholder>& placeholder, bool doubleClick)
{
    const std::shared_ptr<LineManager> table = lines();
    const int line = table->getLineNumberForOffset(offset, 0);
    const LineManager::LinePtr L = table->getLine(line);
    mSelStart = offset;
    mSelLength = length;
    if (const int caretLine = table->getLineNumberForOffset(caret, 0); caretLine != CaretLine()) {
        InvalidateLine(CaretLine());
        mCaretline = caretLine;
    }
    mCaretPos = caret;
    if (showCaret)
        ViewToCharPos(CaretLine(), CaretPos());
    enableBlinker(length == 0);
    inputCaretMoved();

    if (!UndoMgr()->IsUndoing()) {
        raiseEvent(events.SelChanged, line + 1, offset - (L ? L->Offset() : 0), length);
        if (placeholder) {
            const std::u32string label = TextStorage()->getText(L->Offset() + placeholder->textRange.Offset(),
                                                                placeholder->textRange.Length());
            raiseEvent(events.PlaceholderSelected, label, line, table->getLine(line), placeholder, doubleClick);
        }
    }

    // A suggestion left from before completion was turned off is dropped too: it is drawn at the
    // caret, wherever that goes.
    if (length == 0 && (EnableAutocomplete || !trailingSuggestion.empty())) {
        trailingSuggestion.clear();
        if (EnableAutocomplete && L && CaretPos() == L->textEnd())
            AutocompleteEOL();
        InvalidateLine(CaretLine());
    }
}

int CodeEditor::shownPlaceOfMovedEnd(int at, bool forward)
{
    const std::shared_ptr<LineManager> table = lines();
    const int index = table->getLineNumberForOffset(at, 0);
    const LineManager::LinePtr L = table->getLine(index);
    if (!L || L->visible())
        return at;
    const int target = forward ? table->nextVisibleLine(index) : table->previousVisibleLine(index);
    if (forward && target < index)
        return at;
    const LineManager::LinePtr shown = table->getLine(target);
    return shown ? offsetForXPos(*shown, caretDesiredColumn()) : at;
}

void CodeEditor::moveCaretTo(int offset)
{
    changeSelection(offset, 0, false);
    revealSelectionEnds(CaretPos());
}

void CodeEditor::revealSelectionEnds(int moving)
{
    const std::shared_ptr<LineManager> table = lines();
    if (!EnableLineFoldings() || table->invisibleLines() == 0)
        return;
    // Only where the text ends in a fold can an end be left in it: a moving end that went forward
    // into it, or an end that stayed there.
    bool revealed = false;
    for (const int end : {SelStart(), SelStart() + SelLength()}) {
        const int line = table->getLineNumberForOffset(end, 0);
        if (const LineManager::LinePtr L = table->getLine(line); L && !L->visible()) {
            RevealLine(line);
            revealed = true;
        }
    }
    if (revealed)
        ViewToCharPos(moving);
}

void CodeEditor::followCaretLine()
{
    if (mCaretLineChangeCount == mChangeCount)
        return;
    mCaretLineChangeCount = mChangeCount;
    const int caretLine = lines()->getLineNumberForOffset(std::min(mCaretPos, TextStorage()->Length()), 0);
    if (caretLine != mCaretline) {
        InvalidateLine(mCaretline);
        mCaretline = caretLine;
    }
}

int CodeEditor::CaretColumn()
{
    const auto line = lines()->getLine(CaretLine());
    return line ? CaretPos() - line->Offset() : 0;
}

void CodeEditor::updateDesiredColumn(int charPos)
{
    if (lines()->Count() < 1)
        return;
    desiredColumnCharPos = charPos < 0 ? CaretPos() : charPos;
}

void CodeEditor::SelectLine(int lineIndex, bool redraw)
{
    const std::shared_ptr<LineManager> table = lines();
    if (lineIndex < 0 || lineIndex >= table->Count()) {
        Beep::beep();
        return;
    }
    RevealLine(lineIndex);
    const auto line = table->getLine(lineIndex);
    changeSelection(line->Offset(), line->Length() - line->delimiterLength, false);
    if (redraw)
        Redraw(false);
}

void CodeEditor::getFieldXY(int& x, int& y)
{
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    x = corner.x();
    y = corner.y();
}

// The selection and the caret: changeSelection, their only writer, and the small operations that
// read them.
#include "editor/view/CodeEditor.h"

#include "editor/input/UndoManager.h"
#include "platform/Beep.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"

#include <algorithm>
#include <optional>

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

    // Which end moved, and which way, is read from the ends' places before and after: a key can
    // carry an end across the anchor, and a length can stay the same while both ends move. The
    // caret, as the anchor, goes with the end it stands at wherever a step below puts that end. A
    // step that carries the start past the end makes the ends trade places: the selection runs
    // between them, and the caret stays at its own end.
    int start = offset;
    int end = offset + length;
    int caret = anchor.value_or(mCaretPos);
    const auto putSelection = [&](int newStart, int newEnd) {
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
    const auto outOfLineEnding = [&storage](int at, bool forward) {
        return storage->splitsLineEnding(at) ? at + (forward ? 1 : -1) : at;
    };
    putSelection(outOfLineEnding(start, oldStart < start), outOfLineEnding(end, oldEnd <= end));

    const std::shared_ptr<LineManager> table = lines();
    // Neither end in a line a fold hides. An end that moved there goes on to the next shown line
    // the way it moved, at the column vertical moves keep; the sideways keys have already put their
    // end at the near edge of that line. Where the text ends in a fold no line shows below it, and
    // an end moving forward stays where it was asked, as it would unfolded: sent to the last line
    // shown, it would move backwards, and a key could never reach the end of the text. An end that
    // did not move but stands in a hidden line (the caret Fold All leaves in a folded block) goes to
    // the fold's edge away from the other end, so that the selection holds the folded block whole
    // and nothing of the shown line beyond it. But where the moving end stays inside the fold that
    // hides it, short of the text's end, that fold opens (moveSelection): the end stays where it
    // was, so that the selection is what the key moved over in the text unfolded, and no line the
    // key never reached loses its line break. An undo or redo puts the caret where each record
    // says, at the change, and opens the folds over it once, at its end (showCaretAfterReplay).
    if (EnableLineFoldings() && !keepHiddenEnds && !UndoMgr()->IsUndoing() && table->invisibleLines() > 0) {
        const auto shownPlace = [&](int at, int was, bool isStart, bool foldOpens) {
            const int index = table->getLineNumberForOffset(at, 0);
            const LineManager::LinePtr L = table->getLine(index);
            if (!L || L->visible())
                return at;
            const int below = table->nextVisibleLine(index);
            if (at != was) {
                const bool forward = was < at;
                const int target = forward ? below : table->previousVisibleLine(index);
                if (forward && target < index)
                    return at;
                const LineManager::LinePtr shown = table->getLine(target);
                return shown ? offsetForXPos(*shown, caretDesiredColumn()) : at;
            }
            if (foldOpens && below < index)
                return at;
            if (isStart) {
                const LineManager::LinePtr above = table->getLine(table->previousVisibleLine(index));
                return above ? above->Offset() + above->Length() - above->delimiterLength : at;
            }
            return below > index ? table->getLine(below)->Offset() : textLength;
        };
        // A moving end still in a hidden line stays in the fold that ends the text, which opens.
        // At the text's end it stands at the fold's far edge: the block is selected whole.
        const auto leftInFold = [&](int at) {
            const LineManager::LinePtr L = table->getLine(table->getLineNumberForOffset(at, 0));
            return at < textLength && L && !L->visible();
        };
        const bool startMoved = start != oldStart;
        const bool endMoved = end != oldEnd;
        const int movedStart = startMoved ? shownPlace(start, oldStart, true, false) : start;
        const int movedEnd = endMoved ? shownPlace(end, oldEnd, false, false) : end;
        putSelection(startMoved ? movedStart : shownPlace(start, oldStart, true, endMoved && leftInFold(movedEnd)),
                     endMoved ? movedEnd : shownPlace(end, oldEnd, false, startMoved && leftInFold(movedStart)));
    }
    offset = start;
    length = end - start;

    int line = table->getLineNumberForOffset(offset, 0);
    LineManager::LinePtr L = table->getLine(line);

    // Placeholders are selected whole: a moving end steps over one, a caret inside one selects it.
    std::shared_ptr<TextPlaceholder> selectedPlaceholder;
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
    mSelStart = offset;
    mSelLength = length;

    // The caret stays inside a selection made from it, as its anchor; otherwise it goes to the start.
    if (length == 0 || caret < offset || caret > offset + length) {
        if (line != CaretLine()) {
            InvalidateLine(CaretLine());
            mCaretline = table->getLineNumberForOffset(offset, 0);
        }
        mCaretPos = offset;
        ViewToCharPos(CaretLine(), CaretPos());
    } else if (caret != mCaretPos) {
        const int caretLine = table->getLineNumberForOffset(caret, 0);
        if (caretLine != CaretLine()) {
            InvalidateLine(CaretLine());
            mCaretline = caretLine;
        }
        mCaretPos = caret;
    }
    enableBlinker(length == 0);

    if (!UndoMgr()->IsUndoing()) {
        raiseEvent(events.SelChanged, line + 1, offset - (L ? L->Offset() : 0), length);
        if (selectedPlaceholder) {
            const std::u32string label = TextStorage()->getText(L->Offset() + selectedPlaceholder->textRange.Offset(),
                                                                selectedPlaceholder->textRange.Length());
            raiseEvent(events.PlaceholderSelected, label, line, table->getLine(line), selectedPlaceholder, doubleClick);
        }
    }

    if (length == 0 && EnableAutocomplete) {
        trailingSuggestion.clear();
        if (L && CaretPos() == L->Offset() + L->Length() - L->delimiterLength)
            AutocompleteEOL();
        InvalidateLine(CaretLine());
    }
}

void CodeEditor::moveSelection(int offset, int length)
{
    changeSelection(offset, length, false);
    const std::shared_ptr<LineManager> table = lines();
    if (!EnableLineFoldings() || table->invisibleLines() == 0)
        return;
    // Only where the text ends in a fold can an end be left in it: the moving end, an anchor sent to
    // the fold's far edge, or an anchor kept where the moving end stays inside that fold. The moving
    // end is the one the caret, as the anchor, is not at.
    const int moving = CaretPos() == SelStart() ? SelStart() + SelLength() : SelStart();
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

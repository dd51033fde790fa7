// The selection and the caret: changeSelection, their only writer, and the small operations that
// read them.
#include "editor/view/CodeEditor.h"

#include "editor/input/UndoManager.h"
#include "platform/Beep.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"

#include <algorithm>

void CodeEditor::changeSelection(int offset, int length, bool doubleClick, bool keepHiddenEnds)
{
    const int oldStart = mSelStart;
    const int oldLength = mSelLength;
    followCaretLine();
    if (offset == oldStart && length == oldLength)
        return;

    // Into the text, counted to the right.
    if (length < 0) {
        offset += length;
        length = -length;
    }
    const int textLength = TextStorage()->Length();
    offset = std::clamp(offset, 0, textLength);
    if (offset + length > textLength)
        length = textLength - offset;

    // Neither end between the CR and the LF of a line ending: an end steps over the whole ending the
    // way it moved and the other end stays, so the caret stays the anchor and the selection in the
    // text. An end that did not move (a text changed under it) takes the whole ending in. First, so
    // that an end stepped into the next line is kept out of it below when a fold hides it.
    {
        const std::shared_ptr<GapBuffer> storage = TextStorage();
        const auto outOfLineEnding = [&storage](int at, bool forward) {
            return storage->splitsLineEnding(at) ? at + (forward ? 1 : -1) : at;
        };
        const int oldEnd = oldStart + oldLength;
        const int end = length > 0 ? outOfLineEnding(offset + length, oldEnd <= offset + length) : -1;
        const int start = outOfLineEnding(offset, oldStart < offset);
        offset = start;
        length = end < 0 ? 0 : std::max(end - offset, 0);
    }

    // The far end the caller asked for, which a start moved out of a hidden line keeps.
    const int askedEnd = offset + length;

    const std::shared_ptr<LineManager> table = lines();
    int line = table->getLineNumberForOffset(offset, 0);
    LineManager::LinePtr L = table->getLine(line);

    // Neither end in a line hidden by a fold: it goes on to the next visible line the way it moves.
    // Where the text ends in a fold no line shows below it, and an end moving forward stays where it
    // was asked, as it would unfolded: sent to the last line shown, it would move backwards, and a
    // key could never reach the end of the text. An undo or redo puts the caret where each record
    // says, at the change, and opens the folds over it once, at its end (showCaretAfterReplay).
    if (EnableLineFoldings() && !keepHiddenEnds && !UndoMgr()->IsUndoing()) {
        const auto shownOnward = [&table](int hidden, bool forward) {
            if (!forward)
                return table->previousVisibleLine(hidden);
            const int next = table->nextVisibleLine(hidden);
            return next > hidden ? next : -1;
        };
        bool startTookTarget = false;
        if (offset != oldStart && line != CaretLine() && L && !L->visible()) {
            startTookTarget = true;
            const int target = shownOnward(line, oldStart < offset);
            if (const auto shown = table->getLine(target)) {
                offset = offsetForXPos(*shown, caretDesiredColumn());
                L = shown;
                line = target;
                if (length >= 1)
                    length = askedEnd - offset;
            }
        }
        if (!startTookTarget && length >= 1 && length != oldLength) {
            const int endLine = table->getLineNumberForOffset(offset + length, 0);
            const auto E = table->getLine(endLine);
            if (E && !E->visible()) {
                const int target = shownOnward(endLine, oldLength < length);
                if (const auto shown = table->getLine(target))
                    length = offsetForXPos(*shown, caretDesiredColumn()) - offset;
            }
        }
    }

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
        const int end = offset + length;
        if (const auto E = table->getLine(table->getLineNumberForOffset(end, 0))) {
            if (const auto ph = E->PlaceholderForOffset(end)) {
                if (length < oldLength)
                    length = std::max(length - ph->Length() + 1, 0);
                else if (length > oldLength)
                    length = length + ph->Length() - 1;
            }
        }
    }

    // A start that jumped over a placeholder can leave the length below zero: nothing is selected.
    length = std::max(length, 0);
    mSelStart = offset;
    mSelLength = length;

    // The caret stays inside a selection made from it, as its anchor; otherwise it goes to the start.
    if (length == 0 || CaretPos() < offset || CaretPos() > offset + length) {
        if (line != CaretLine()) {
            InvalidateLine(CaretLine());
            mCaretline = table->getLineNumberForOffset(offset, 0);
        }
        mCaretPos = offset;
        ViewToCharPos(CaretLine(), CaretPos());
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
    // The moving end is the one the caret, as the anchor, is not at.
    const int moving = CaretPos() == SelStart() ? SelStart() + SelLength() : SelStart();
    const int line = table->getLineNumberForOffset(moving, 0);
    if (const LineManager::LinePtr L = table->getLine(line); L && !L->visible()) {
        RevealLine(line);
        ViewToCharPos(line, moving);
    }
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

// Every change of the text but a whole new one: insertions and replacements (private_replace) and
// removals (private_remove). Both change the buffer and the line table together under the lines
// lock, leave one undo record, move the selection, start the highlighter and tell the owner.
#include "editor/view/CodeEditor.h"

#include "editor/input/UndoManager.h"
#include "editor/input/UndoableDelete.h"
#include "editor/input/UndoableReplace.h"
#include "highlight/LinesLock.h"
#include "platform/Beep.h"
#include "platform/Exceptions.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"

#include <algorithm>
#include <string>

namespace {
constexpr char32_t returnKey = U'\r';
constexpr char32_t enterKey = U'\x03';
const std::u32string closingBrackets = U")]}";

// A typed Return or Enter stands for the document's line ending.
bool isLoneLineBreakKey(const std::u32string& text)
{
    return text.size() == 1 && (text[0] == returnKey || text[0] == enterKey);
}

void requireRangeInText(int offset, int length, int textLength)
{
    if (offset < 0 || length < 0 || offset > textLength || length > textLength - offset)
        throw OutOfBoundsException("Tried to replace outside the text.\nText length = " + std::to_string(textLength)
                                   + ", offset = " + std::to_string(offset) + ", length = " + std::to_string(length));
}
} // namespace

void CodeEditor::private_replace(int offset, int length, const std::u32string& text, bool markDirty, int eventID,
                                 bool keepSelection, bool noBracketMatch)
{
    if (ReadOnly()) {
        Beep::beep();
        return;
    }
    const bool replaying = UndoMgr()->IsUndoing();
    // Undo and redo replay a change where it was made and leave the folds to the line table; a
    // change that keeps the selection (re-indentation) sends it to no other line, and the next
    // change at the caret shows it.
    if (!replaying && !keepSelection)
        revealForChange({});
    std::u32string inserted = text;
    std::u32string replaced;
    int changedCaretLine = -1;
    {
        const LinesLock lock(*this);
        const std::shared_ptr<GapBuffer> storage = TextStorage();
        const std::shared_ptr<LineManager> table = lines();
        // A replay puts back exactly the text it recorded, whatever the line ending is now.
        if (!replaying && isLoneLineBreakKey(inserted))
            inserted = table->lineEnding;
        // Checked before anything is recorded, so that a refused change leaves no record behind.
        requireRangeInText(offset, length, storage->Length());
        bool endingTookAnotherForm = false;
        if (!replaying) {
            const std::size_t asked = inserted.size();
            inserted = storage->keepLineEndingsApart(offset, length, std::move(inserted));
            endingTookAnotherForm = inserted.size() != asked;
        }
        replaced = length > 0 ? storage->getText(offset, length) : std::u32string();
        auto attributes = table->getAttributesOfLinesInRange(offset, length);
        if (eventID < 0)
            eventID = CurrentEventID;
        UndoMgr()->Push(std::make_shared<UndoableReplace>(this, offset, length, replaced, inserted,
                                                          std::move(attributes), CaretPos(), eventID));
        // The change keeps the lines above it: its first line has the same index after it.
        const int firstLine = table->getLineNumberForOffset(offset, 0);
        if (firstLine == CaretLine())
            changedCaretLine = firstLine;
        storage->replace(offset, length, inserted);
        table->replace(offset, length, inserted, markDirty);
        // In an all-LF text the same change leaves its line a character shorter or longer, which
        // marks it modified whoever asked; here its line ending took up the difference.
        if (endingTookAnotherForm) {
            const int last = table->getLineNumberForOffset(offset + static_cast<int>(inserted.size()), 0);
            for (int line = firstLine; line <= last; ++line)
                table->getLine(line)->isDirty = true;
        }
        marksFollowChange();
        ++mChangeCount;

        const int oldLength = static_cast<int>(replaced.size());
        const int newLength = static_cast<int>(inserted.size());
        if (!keepSelection) {
            // After the change, but at the change where that splits a CR+LF: a removal that gave
            // the LF after it a CR (and its replay) leaves the caret at the start of the line it
            // emptied, before that CR.
            const int after = offset + newLength;
            changeSelection(storage->splitsLineEnding(after) ? offset : after, 0, false);
        } else {
            // Each end, and the caret at one of them as the anchor, moves with its text. Where a
            // removal gave the LF after it a CR, a place at the end of the emptied line comes out
            // between the two and goes back to the change.
            const int unchanged = std::min(oldLength, newLength);
            const auto withText = [&](int at) {
                if (offset + unchanged <= at)
                    at = std::max(offset, at + newLength - oldLength);
                return storage->outOfLineEnding(at, false);
            };
            const int start = withText(SelStart());
            const int end = withText(SelStart() + SelLength());
            // The same selection moved with its text, not a move of its ends: an end in a line a
            // fold hides (a line command's selection over a folded block) stays in it.
            if (start != SelStart() || end != SelStart() + SelLength())
                changeSelection(start, std::max(0, end - start), false, true, withText(CaretPos()));
        }
    }
    highlightChangedCaretLine(changedCaretLine);
    Highlight();
    if (replaying)
        return;
    HandleTextChanged();
    if (!replaced.empty())
        raiseEvent(events.TextRemoved, offset, replaced);
    raiseEvent(events.TextInserted, offset, inserted);
    if (!noBracketMatch && inserted.size() <= 1 && HighlightMatchingBrackets && IsBlockChar(inserted)) {
        if (closingBrackets.find(inserted) != std::u32string::npos)
            HighlightOpeningBlock(inserted, offset);
        else
            HighlightClosingBlock(inserted, offset);
    }
}

void CodeEditor::private_remove(int offset, int length, bool moveCaret)
{
    // Held to the end, events included.
    const LinesLock lock(*this);
    if (ReadOnly()) {
        Beep::beep();
        return;
    }
    if (length == 0)
        return;
    // A key's deletion beside the caret may reach into a hidden line: Backspace at the start of the
    // line below a fold joins it to the fold's last line.
    if (!UndoMgr()->IsUndoing())
        revealForChange({offset, offset + length});
    const std::shared_ptr<GapBuffer> storage = TextStorage();
    // A removal that would bring a lone CR and a lone LF together puts a character in: a change of
    // its own, which marks its lines as a removal does.
    if (!UndoMgr()->IsUndoing() && offset >= 0 && !storage->keepLineEndingsApart(offset, length, {}).empty()) {
        private_replace(offset, length, {}, true, CurrentEventID, false, true);
        return;
    }
    const int readAt = std::max(offset, 0);
    const std::u32string removed = storage->getText(readAt, length);
    auto attributes = lines()->getAttributesOfLinesInRange(readAt, length);
    const int caretBefore = CaretPos();
    const int changedLine = lines()->getLineNumberForOffset(readAt, 0);
    const int changedCaretLine = changedLine == CaretLine() ? changedLine : -1;
    if (!storage->remove(offset, length))
        return;
    ++mChangeCount;
    raiseEvent(events.TextRemoved, offset, removed);
    UndoMgr()->Push(std::make_shared<UndoableDelete>(this, offset, length, removed, std::move(attributes), caretBefore,
                                                     CurrentEventID));
    // The table follows what the buffer really removed, which stops at the end of the text.
    lines()->remove(offset, static_cast<int>(removed.size()));
    marksFollowChange();
    if (moveCaret)
        changeSelection(SelStart() - length, 0, false);
    highlightChangedCaretLine(changedCaretLine);
    Highlight();
    HandleTextChanged();
}

void CodeEditor::Insert(int offset, const std::u32string& text)
{
    private_replace(offset, 0, text, true, -1, false, false);
}

void CodeEditor::Replace(int offset, int length, const std::u32string& text, bool markDirty)
{
    private_replace(offset, length, text, markDirty, -1, false, false);
}

void CodeEditor::AppendText(const std::u32string& text)
{
    Insert(TextStorage()->Length(), text);
}

void CodeEditor::internalReplace(int offset, int length, const std::u32string& text)
{
    const LinesLock lock(*this);
    if (ReadOnly())
        return;
    const std::u32string inserted = isLoneLineBreakKey(text) ? lines()->lineEnding : text;
    TextStorage()->replace(offset, length, inserted);
    lines()->replace(offset, length, inserted, false);
    marksFollowChange();
    ++mChangeCount;
}

bool CodeEditor::TextEquals(std::u32string_view text)
{
    return TextStorage()->equals(text);
}

void CodeEditor::markBaseline(std::u32string_view baseline)
{
    if (TextStorage()->equals(baseline))
        TextStorage()->markBaseline();
    else
        TextStorage()->forgetBaseline();
}

bool CodeEditor::TextEqualsBaseline(std::u32string_view baseline)
{
    return TextStorage()->equalsBaseline(baseline);
}

std::u32string CodeEditor::BaselineCopy()
{
    return TextStorage()->baselineCopy();
}

// Every change a key or a command makes passes here first. Made in lines a fold hides, it would
// change text nobody sees, and the selection it leaves, kept out of hidden lines, would land on the
// next line shown: the following keys would edit another line than the first one did. The lines
// inside a selection are the user's choice: a line command over a folded block leaves it folded.
void CodeEditor::revealForChange(std::initializer_list<int> alsoAt)
{
    const std::shared_ptr<LineManager> table = lines();
    // With no line hidden no line is folded either: every key passes here.
    if (!EnableLineFoldings() || table->invisibleLines() == 0)
        return;
    const int textLength = TextLength();
    const auto reveal = [&](int at) { RevealLine(table->getLineNumberForOffset(std::clamp(at, 0, textLength), 0)); };
    for (const int at : {SelStart(), SelStart() + SelLength(), CaretPos()})
        reveal(at);
    for (const int at : alsoAt)
        reveal(at);
}

void CodeEditor::HandleTextChanged()
{
    if (ClearHighlightedRangesOnTextChange)
        ClearHighlightedCharacterRanges();
    raiseEvent(events.TextChanged);
}

/*
 * Swaps two stored texts at one offset: Undo puts the original in place of the replacement, and
 * Redo does the reverse. Each direction sizes its range by the text it expects to find there, so
 * the document must be in the state the opposite step left.
 */
#include "editor/input/UndoableReplace.h"

#include "editor/view/CodeEditor.h"
#include "textmodel/LineManager.h"

#include <algorithm>

UndoableReplace::UndoableReplace(CodeEditor* owner, int offset, int length, std::u32string originalText,
                                 std::u32string text, std::vector<std::shared_ptr<TextLineAttributes>> attrs,
                                 int oldCaretPos, int eventID)
    : attrs(std::move(attrs))
    , length(length)
    , offset(offset)
    , oldCaretPos(oldCaretPos)
    , originalText(std::move(originalText))
    , Reference(owner)
    , text(std::move(text))
{
    setEventID(eventID);
}

void UndoableReplace::Undo()
{
    CodeEditor* const control = owner();
    if (!control)
        return;
    // If "ab" at 4 became "xyz", Undo replaces 3 characters from 4 with "ab", and Redo replaces 2
    // with "xyz".
    control->private_replace(offset, static_cast<int>(text.size()), originalText, true, -1, false, false);
    // A whole-text record keeps no attributes: its lines are new ones and keep their own.
    if (!attrs.empty())
        control->private_lines()->setAttributesOfLinesInRange(offset, length, attrs);
    // Set last, when the text has its final length to limit the old position.
    control->setSelStart(std::min(control->TextLength(), std::max(0, oldCaretPos)));
}

void UndoableReplace::Redo()
{
    CodeEditor* const control = owner();
    if (!control)
        return;
    control->private_replace(offset, static_cast<int>(originalText.size()), text, true, -1, false, false);
    control->setSelStart(std::min(control->TextLength(), std::max(0, control->CaretPos())));
}

/*
 * Replays a recorded removal in either direction through the editor it points to. Undo inserts the
 * text, then restores line attributes, then the caret; Redo removes as many characters as the
 * stored text holds.
 */
#include "editor/input/UndoableDelete.h"

#include "editor/view/CodeEditor.h"
#include "textmodel/LineManager.h"

#include <algorithm>

UndoableDelete::UndoableDelete(CodeEditor* owner, int offset, int length, std::u32string text,
                               std::vector<std::shared_ptr<TextLineAttributes>> attrs, int oldCaretPos, int eventID)
    : attrs(std::move(attrs))
    , length(length)
    , offset(offset)
    , oldCaretPos(oldCaretPos)
    , Reference(owner)
    , text(std::move(text))
{
    setEventID(eventID);
}

void UndoableDelete::Undo()
{
    CodeEditor* const control = owner();
    if (!control)
        return;
    control->Insert(offset, text);
    // This must follow the insertion, which brings back the lines the attributes belong to.
    control->private_lines()->setAttributesOfLinesInRange(offset, length, attrs);
    control->setSelStart(std::min(control->TextLength(), std::max(0, oldCaretPos)));
}

void UndoableDelete::Redo()
{
    CodeEditor* const control = owner();
    if (!control)
        return;
    control->private_remove(offset, static_cast<int>(text.size()), true);
    // The caret is read after the removal and kept within 0 and the new text length.
    control->setSelStart(std::min(control->TextLength(), std::max(0, control->CaretPos())));
}

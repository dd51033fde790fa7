#pragma once

#include "editor/input/UndoableAction.h"

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

class CodeEditor;
class TextLineAttributes;

// The record of one removal: the range, the removed text, the attributes objects of the lines the
// range touched (shared with the lines, not copies), the caret before the change. It replays
// through the editor's own change operations and does nothing once the editor is gone.
class UndoableDelete : public UndoableAction {
public:
    UndoableDelete(CodeEditor* owner, int offset, int length, std::u32string text,
                   std::vector<std::shared_ptr<TextLineAttributes>> attrs, int oldCaretPos, int eventID);

    int EventID() const override { return EventDesc; }
    void setEventID(int value) override { EventDesc = value; }
    // Removes the text again, the caret moving back by its length as a backward deletion does.
    void Redo() override;
    // Puts the text back with the lines' attributes, the caret where it was.
    void Undo() override;

protected:
    CodeEditor* owner() const { return Reference.data(); }

    std::vector<std::shared_ptr<TextLineAttributes>> attrs;
    int EventDesc = 0;
    int length = 0;
    int offset = 0;
    int oldCaretPos = 0;
    QPointer<CodeEditor> Reference;
    std::u32string text;
};

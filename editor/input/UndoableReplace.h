#pragma once

#include "editor/input/UndoableAction.h"

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

class CodeEditor;
class TextLineAttributes;

// The record of one insertion or replacement: the range replaced (length 0 for an insertion), the
// text that stood there, the text put in its place, the attributes objects of the lines the range
// touched, the caret before the change. The record of a whole-text assignment carries no
// attributes. It replays through the editor's own change operations and does nothing once the
// editor is gone.
class UndoableReplace : public UndoableAction {
public:
    UndoableReplace(CodeEditor* owner, int offset, int length, std::u32string originalText, std::u32string text,
                    std::vector<std::shared_ptr<TextLineAttributes>> attrs, int oldCaretPos, int eventID);

    int EventID() const override { return EventDesc; }
    void setEventID(int value) override { EventDesc = value; }
    // Makes the change again; the caret lands after the new text.
    void Redo() override;
    // Puts the old text back with the lines' attributes, the caret where it was.
    void Undo() override;

protected:
    CodeEditor* owner() const { return Reference.data(); }

    std::vector<std::shared_ptr<TextLineAttributes>> attrs;
    int EventDesc = 0;
    int length = 0;
    int offset = 0;
    int oldCaretPos = 0;
    std::u32string originalText;
    QPointer<CodeEditor> Reference;
    std::u32string text;
};

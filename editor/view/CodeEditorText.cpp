// Read-only questions about the document: one line's text, the number of lines, the line ending,
// offsets to lines and back, a piece of the text. None takes the lines lock: they run on the main
// thread, the only one that changes the text, and contain no yield point.
#include "editor/view/CodeEditor.h"

#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"

std::u32string CodeEditor::GetLine(int lineIndex)
{
    const auto line = lines()->getLine(lineIndex);
    if (!line)
        return {};
    return TextStorage()->getText(line->Offset(), line->Length());
}

int CodeEditor::LineCount()
{
    return lines()->Count();
}

std::u32string CodeEditor::LineDelimiter()
{
    return lines()->lineEnding;
}

int CodeEditor::LineNumAtCharPos(int offset)
{
    return lines()->getLineNumberForOffset(offset, 0);
}

int CodeEditor::CharPosAtLineNum(int lineIndex)
{
    const auto line = lines()->getLine(lineIndex);
    return line ? line->Offset() : -1;
}

std::u32string CodeEditor::Text(int offset, int length)
{
    if (offset < 0 || length < 1)
        return {};
    // The buffer raises for an offset past the end and cuts a range that runs past it.
    return TextStorage()->getText(offset, length);
}

std::shared_ptr<LineManager> CodeEditor::private_lines()
{
    return lines();
}

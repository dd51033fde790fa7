// Geometry: where text offsets stand in the control.
#include "editor/view/CodeEditor.h"

#include "textmodel/TextLine.h"

int CodeEditor::caretDesiredColumn()
{
    // Without measured lines every column stands at the start of its line.
    return 0;
}

int CodeEditor::offsetForXPos(const TextLine& line, int)
{
    return line.Offset();
}

// Scrolling: the ranges of the owner's scroll bars and bringing an offset into view.
#include "editor/view/CodeEditor.h"

void CodeEditor::CalculateMaxHorizontalSB()
{
    // The range follows the longest line's measured width; nothing is measured yet.
}

void CodeEditor::CalculateMaxVerticalSB()
{
    // The range follows the number of lines that fit, which the view measures.
}

void CodeEditor::ViewToCharPos(int, int)
{
    // Where the offset stands needs the view's geometry; the view stays where it is.
}

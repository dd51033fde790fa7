// Completion in the control.
#include "editor/view/CodeEditor.h"

void CodeEditor::AutocompleteEOL()
{
    // A trailing suggestion needs the owner's options and the word scanners; none is shown.
}

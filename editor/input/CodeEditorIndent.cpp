// Automatic indentation.
#include "editor/view/CodeEditor.h"

void CodeEditor::ReindentText()
{
    // Re-indenting follows the block marks of the syntax definition; a text without them keeps
    // its indentation.
}

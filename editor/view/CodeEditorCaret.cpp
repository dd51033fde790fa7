// The caret's blinking.
#include "editor/view/CodeEditor.h"

void CodeEditor::enableBlinker(bool enable)
{
    // A control without a blinker has nothing to switch.
    if (!caretBlinker)
        return;
    CaretState = enable && !ReadOnly();
}

// Folding: the switch that allows it.
#include "editor/view/CodeEditor.h"

#include "textmodel/LineManager.h"

void CodeEditor::setEnableLineFoldings(bool value)
{
    if (EnableLineFoldings() && !value)
        lines()->unfoldAll();
    mEnablelinefoldings = value;
    // The fold-mark column is part of the gutter only while folding is on.
    setLineNumOffset(0);
    updateDesiredColumn(-1);
    InvalidateAllLines();
    Redraw(false);
}

// Marks the owner sets and clears: dirty-line marks and highlighted character ranges.
#include "editor/view/CodeEditor.h"

#include "textmodel/CharSelectionManager.h"
#include "textmodel/LineManager.h"

void CodeEditor::ClearDirtyLines()
{
    lines()->clearDirtyLines();
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::ClearHighlightedCharacterRanges()
{
    const std::shared_ptr<CharSelectionManager> ranges = HighlightedRanges();
    if (ranges->SelectionCount() == 0)
        return;
    ranges->Clear();
    InvalidateAllLines();
}

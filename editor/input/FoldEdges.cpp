/*
 * Looks up the nearest shown lines on both sides of a hidden offset and answers where they border
 * the block.
 */
#include "editor/input/FoldEdges.h"

#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

std::optional<FoldEdges> FoldEdges::around(LineManager& table, int at)
{
    const int index = table.getLineNumberForOffset(at, 0);
    const LineManager::LinePtr line = table.getLine(index);
    if (!line || line->visible())
        return std::nullopt;
    const LineManager::LinePtr above = table.getLine(table.previousVisibleLine(index));
    if (!above)
        return std::nullopt;
    FoldEdges edges{above->textEnd(), std::nullopt};
    // Only an index past the hidden line counts as a line below.
    if (const int below = table.nextVisibleLine(index); below > index)
        edges.below = table.getLine(below)->Offset();
    return edges;
}

#pragma once

#include <optional>

class LineManager;

// The folded block that hides an offset, by its edges: the end of the text of the line shown above
// it, and the start of the line shown below it, which is missing where the text ends in the block.
// Unfolded, a sideways move steps from a line's end to the next line's start and back: over a
// folded block the lines it hides count as one line ending between these two edges.
struct FoldEdges {
    int above = 0;
    std::optional<int> below;

    // None where no fold hides the offset. A few lookups in the line table's block sums, whatever
    // the size of the text or of the fold.
    static std::optional<FoldEdges> around(LineManager& table, int at);
};

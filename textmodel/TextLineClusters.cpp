// The character a place in a line lies inside: a letter with its marks, a flag, an emoji sequence,
// a syllable of conjoining jamo, as the line's segments keep them together (SegmentClusters), so
// that a point, a drag or a double click never leaves a place inside one.
#include "textmodel/TextLine.h"

#include "platform/GraphemeClusters.h"
#include "textmodel/GapBuffer.h"

#include <algorithm>
#include <array>

std::pair<int, int> TextLine::ClusterAround(const GapBuffer& storage, int at) const
{
    // Where clusters surely begin: the ends of the text that is shaped glyph by glyph (a long
    // line's tail stands in cells, one character each) and the edges of the placeholders around at.
    const int shapedEnd = std::min(Length() - delimiterLength, longLineHead);
    int from = 0;
    int to = shapedEnd;
    for (const auto& placeholder : placeholders) {
        if (placeholder->EndOffset() <= at)
            from = std::max(from, placeholder->EndOffset());
        else if (placeholder->Offset() >= at)
            to = std::min(to, placeholder->Offset());
        else
            return {at, at}; // inside one: its own rule
    }
    if (at <= from || at >= to)
        return {at, at};
    // Nearly every place is decided by the two characters beside it (any two ASCII characters).
    std::array<char32_t, 2> beside{};
    storage.copyText(Offset() + at - 1, 2, beside.data());
    if (!GraphemeClusters::mayCarryOn(beside[0], beside[1]))
        return {at, at};
    // The clusters of the line's shaped text, as highlighting found them to keep each within a
    // segment. No stretch cut out of it will do: the boundary finder gives a character the script
    // of the letters before it, and a mark after a quote is one character with the quote after a
    // Latin letter and one of its own where nothing but punctuation goes before. Its cost is
    // bounded by the head of a long line, however long the line: a cluster longer than that ends
    // at the head's end.
    std::u32string text;
    storage.readText(Offset(), shapedEnd, text);
    const GraphemeClusters clusters(text);
    if (clusters.beginsAt(at))
        return {at, at};
    return {std::max(from, clusters.previousBeginning(at)), std::min(to, clusters.nextBeginning(at))};
}

// The character a place in a line lies inside: a letter with its marks, a flag, an emoji sequence,
// a syllable of conjoining jamo, as the line's segments keep them together (SegmentClusters), so
// that a point, a drag or a double click never leaves a place inside one.
#include "textmodel/TextLine.h"

#include "platform/GraphemeClusters.h"
#include "textmodel/GapBuffer.h"

#include <algorithm>
#include <array>

namespace {
// How far either way of a place in a long line's tail its character is looked for: far past any
// character a text writes, and a fixed cost however long the tail.
constexpr int tailReach = 256;
} // namespace

std::pair<int, int> TextLine::ClusterAround(const GapBuffer& storage, int at) const
{
    // Where clusters surely begin: the line's ends, the end of a long line's head (which segments
    // cut there) and the edges of the placeholders around at.
    const int textEnd = Length() - delimiterLength;
    const bool inTail = isLong() && at > longLineHead;
    int from = inTail ? longLineHead : 0;
    int to = inTail ? textEnd : std::min(textEnd, longLineHead);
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
    // The head: its clusters as highlighting found them to keep each within a segment. No stretch
    // cut out of it will do: the boundary finder gives a character the script of the letters before
    // it, and a mark after a quote is one character with the quote after a Latin letter and one of
    // its own where nothing but punctuation goes before. Its cost is bounded by the head of a long
    // line, however long the line: a cluster longer than that ends at the head's end. The tail has
    // no segments to agree with: a window around at stands in for it, which agrees with the whole
    // tail from the first place in it where a cluster surely begins (no rule of the finder looks
    // back past such a place), and a cluster longer than the window ends at its edge.
    const int first = inTail ? std::max(from, at - tailReach) : from;
    const int last = inTail ? std::min(to, at + tailReach) : to;
    std::u32string text;
    storage.readText(Offset() + first, last - first, text);
    const GraphemeClusters clusters(text);
    if (clusters.beginsAt(at - first))
        return {at, at};
    return {std::max(from, first + clusters.previousBeginning(at - first)),
            std::min(to, first + clusters.nextBeginning(at - first))};
}

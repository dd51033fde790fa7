// The character a place in a line lies inside: a letter with its marks, a flag, an emoji sequence,
// a syllable of conjoining jamo, as the line's segments keep them together (SegmentClusters), so
// that a point, a drag or a double click never leaves a place inside one.
#include "textmodel/TextLine.h"

#include "platform/GraphemeClusters.h"
#include "textmodel/GapBuffer.h"

#include <algorithm>
#include <array>

namespace {
// Whether a character may carry on past the line offset at, by the two characters beside it.
bool mayCarryOn(const GapBuffer& storage, int lineOffset, int at)
{
    std::array<char32_t, 2> beside{};
    storage.copyText(lineOffset + at - 1, 2, beside.data());
    return GraphemeClusters::mayCarryOn(beside[0], beside[1]);
}
} // namespace

int TextLine::headLength(const GapBuffer& storage) const
{
    if (!isLong())
        return Length();
    // A character across the head's end would be cut in two, half shaped in the head and half in
    // the tail's cells, and a caret could stand between its halves: the tail takes it whole. One
    // longer than a window's reach (a letter with thousands of marks) is cut there, as before.
    if (!mayCarryOn(storage, Offset(), longLineHead))
        return longLineHead;
    const int end = Offset() + longLineHead;
    const CharacterStretch stretch = CharacterStretch::window(storage, Offset(), end, end, textEnd());
    const int start = stretch.around(end).first;
    return start >= stretch.first() ? start - Offset() : longLineHead;
}

CharacterStretch TextLine::charactersAround(const GapBuffer& storage, int at) const
{
    // Where characters surely begin: the line's ends, the end of a long line's head and the edges
    // of the placeholders around at.
    const int textLength = Length() - delimiterLength;
    const int head = headLength(storage);
    const bool inTail = isLong() && at > head;
    int from = inTail ? head : 0;
    int to = inTail ? textLength : std::min(textLength, head);
    for (const auto& placeholder : placeholders) {
        if (placeholder->EndOffset() <= at)
            from = std::max(from, placeholder->EndOffset());
        else if (placeholder->Offset() >= at)
            to = std::min(to, placeholder->Offset());
        else
            return CharacterStretch(Offset() + at); // inside one: its own rule
    }
    // Nearly every place is decided by the two characters beside it (any two ASCII characters).
    if (at <= from || at >= to || !mayCarryOn(storage, Offset(), at))
        return CharacterStretch(Offset() + at);
    // The head: its clusters as highlighting found them to keep each within a segment. No stretch
    // cut out of it will do: the boundary finder gives a character the script of the letters before
    // it, and a mark after a quote is one character with the quote after a Latin letter and one of
    // its own where nothing but punctuation goes before. Its cost is bounded by the head of a long
    // line, however long the line. The tail has no segments to agree with: a window around at
    // stands in for it (CharacterStretch::window).
    if (inTail)
        return CharacterStretch::window(storage, Offset() + from, Offset() + at, Offset() + at, Offset() + to);
    std::u32string text;
    storage.readText(Offset() + from, to - from, text);
    return CharacterStretch(Offset() + from, text);
}

std::pair<int, int> TextLine::ClusterAround(const GapBuffer& storage, int at) const
{
    const auto [first, last] = charactersAround(storage, at).around(Offset() + at);
    return {first - Offset(), last - Offset()};
}

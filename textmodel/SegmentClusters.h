#pragma once

#include <string_view>

class SegmentList;

// Keeps every grapheme cluster of a line within one segment. A segment is shaped, drawn and
// measured alone, so a mark the highlighter's runs put first in a segment (a combining accent after
// a keyword, a closing quote or a number) would be shaped without the letter it belongs to: drawn
// over the next character and measured elsewhere. Such a mark, and anything else that carries on a
// cluster, goes to the segment before, whose colour the whole cluster then takes, as it is its
// first character's. Placeholders keep their edges, and a blank keeps to itself: a mark after a
// space or a tab opens its segment, standing on no letter (DrawableText).
class SegmentClusters {
public:
    SegmentClusters() = delete;

    // The segments cover text from its start. Costs a look at each segment's start; only a line
    // with a character that may carry a cluster on beside a start has its clusters found.
    static void keepWhole(std::u32string_view text, SegmentList& segments);
};

#pragma once

#include "textmodel/SegmentStyles.h"

#include <string_view>

class SegmentList;

// When a line walk stops (at a match it cannot attribute, or at a search that met the match
// limit), the rest of the text becomes one run in the style in force. The line ends at the end of
// that rest still get segments of their own (kind 3), so that they are drawn as line ends and the
// carriage return a line appends for highlighting stays apart from the line's own text.
class StoppedWalkTail {
public:
    // Appends text[from, to) at lineOffset + from.
    static void append(SegmentList& segments, std::u32string_view text, int from, int to, int lineOffset,
                       const SegmentStyles::Style& style);
};

#pragma once

#include "platform/Color.h"

#include <memory>
#include <string>
#include <vector>

class TextSegment;

// When a line walk stops (at a match it cannot attribute, or at a search that met the match
// limit), the rest of the text becomes one run in the style in force. The line ends at the end of
// that rest still get segments of their own (kind 3), so that they are drawn as line ends and the
// carriage return a line appends for highlighting stays apart from the line's own text.
class StoppedWalkTail {
public:
    // Appends text[from, to) at lineOffset + from.
    static void append(std::vector<std::shared_ptr<TextSegment>>& segments, const std::u32string& text, int from,
                       int to, int lineOffset, Color color, Color background, bool bold, bool italic, bool underline);
};

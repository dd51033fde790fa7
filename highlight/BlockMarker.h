#pragma once

#include "platform/RegexSearch.h"

#include <cmath>
#include <string>

// Indent steps are real numbers in the file; the writer stores whole ones, so rounding only
// matters for hand-written files.
inline int indentStep(double indent)
{
    return static_cast<int>(std::lround(indent));
}

// One block-start or block-end marker of the syntax definition. A marker hits a line when its
// pattern (default search options) is found anywhere in the line's text. End markers keep
// indent at 0.
struct BlockMarker {
    RegexSearch pattern;
    double indent = 0;       // the indent step a block-start marker gives
    bool hasNewState = false; // the marker switches the indentation state...
    std::u32string newState;  // ...to this one (possibly the empty state)
};

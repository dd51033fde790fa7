#pragma once

#include "platform/RegexSearch.h"

#include <string>

// One block-start or block-end marker of the syntax definition. A marker hits a line when its
// pattern (default search options) is found anywhere in the line's text. End markers keep
// indent at 0.
struct BlockMarker {
    RegexSearch pattern;
    double indent = 0;       // the indent step a block-start marker gives
    bool hasNewState = false; // the marker switches the indentation state...
    std::u32string newState;  // ...to this one (possibly the empty state)
};

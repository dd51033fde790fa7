#pragma once

#include "platform/RegexSearch.h"

// A marker for a line that goes on in the next line, which is indented by the marker's step.
struct LineContinuationMarker {
    RegexSearch pattern;
    double indent = 0;
};

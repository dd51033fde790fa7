#pragma once

#include "platform/Color.h"

class SystemColors {
public:
    // The desktop's highlight (selection) colour.
    static Color highlightColor();
};

#pragma once

#include <functional>

// The system's double-click interval in ticks (60 per second). Tests set their own source.
class DoubleClickTime {
public:
    // The interval as the system reports it, converted to ticks; may be 0 or less.
    static int ticks();
    // An empty function restores the system's.
    static void setSource(std::function<int()> source);
};

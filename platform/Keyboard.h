#pragma once

#include <functional>

// The keyboard's modifier keys as they are held at this moment, not as a queued event recorded
// them. Option is Alt here.
class Keyboard {
public:
    static bool AsyncOptionKey();
    // Tests hold the key without a keyboard; an empty function restores the real one.
    static void setOptionKeySource(std::function<bool()> source);
};

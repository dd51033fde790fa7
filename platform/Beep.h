#pragma once

#include <atomic>

class Beep {
public:
    static void beep();
    // How many beeps were asked for since the program started: tests compare it before and after.
    static int count() { return beeps.load(); }

private:
    static inline std::atomic<int> beeps{0};
};

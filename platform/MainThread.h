#pragma once

#include <functional>

// Hands work to the main thread's event loop. Qt objects are touched there only.
class MainThread {
public:
    static bool isCurrent();
    // Runs the work on the main thread at a later pass of its event loop, from any thread. A
    // failure in it goes to ReportGuard's reporter.
    static void post(std::function<void()> work);
};

#pragma once

#include "bench/Figures.h"

#include <QByteArray>

class QEventLoop;

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// What the whole-widget benchmark measures with, in the form the comparison with the other
// editor widgets reads: one figure per line ("name: value unit", Figures.h), counts, the checks
// of the work done ("check_NAME: ok|FAILED"), resident memory and a wait in the event loop.

namespace widgetbench {

using Clock = std::chrono::steady_clock;

// A whole number as a figure: "name: N unit".
void count(const char* name, long long value, const char* unit = "count");

// Prints "check_NAME: ok" or "check_NAME: FAILED", the detail after it; a failure is remembered
// for the exit status.
void check(const char* name, bool ok, const std::string& detail = {});
bool anyCheckFailed();

// VmRSS right after malloc_trim(0), so that memory the allocator keeps but nothing uses is not
// counted; in MiB.
double residentMiB();

// The whole file, read before any clock starts; nullopt when it cannot be read.
std::optional<QByteArray> readWholeFile(const char* path);

// Runs the event loop (the main thread gives up the baton while it waits, so the highlighter
// runs) until done() holds, asked every millisecond by a precise timer and whenever check() is
// called meanwhile, or until limitMs. Answers whether done() held.
class EventLoopWait {
public:
    bool until(const std::function<bool()>& done, int limitMs);
    // Asks at once, from an event handler while until() runs: a report ends the wait when it
    // comes rather than at the next tick.
    void check();

private:
    const std::function<bool()>* mDone = nullptr;
    QEventLoop* mLoop = nullptr;
    bool mHeld = false;
};

inline bool spinUntil(const std::function<bool()>& done, int limitMs)
{
    return EventLoopWait().until(done, limitMs);
}

// The CPU time the calling thread has used, in milliseconds.
double threadCpuMs();

} // namespace widgetbench

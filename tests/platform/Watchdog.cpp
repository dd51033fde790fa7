/*
 * Watches one step from a second thread, which wakes every ten milliseconds and ends the process
 * once its memory or the clock passes the bound fixed at construction. The destructor sets mDone
 * under the mutex, wakes that thread and joins it.
 */
#include "tests/platform/Watchdog.h"

#include "tests/platform/TestTime.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::chrono::milliseconds lookEvery{10};

// The process's resident memory, in bytes; 0 where it cannot be told.
std::size_t residentSize()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * std::size_t(::sysconf(_SC_PAGESIZE));
}

[[noreturn]] void endRun(const std::string& step, const char* why)
{
    std::fprintf(stderr, "\nWatchdog: %s %s; the run ends here.\n", step.c_str(), why);
    std::fflush(stderr);
    // Not exit(): the step still runs on the test's thread, and nothing may wait for it.
    std::_Exit(EXIT_FAILURE);
}

} // namespace

// mThread is declared last, so the thread starts after each member that watch() reads has been
// initialised; keep it last.
Watchdog::Watchdog(std::string step, std::chrono::milliseconds time, std::size_t growth)
    : mStep(std::move(step))
    , mTime(TestTime::scaled(time))
    , mGrowth(growth)
    , mStartSize(residentSize())
    , mThread([this] { watch(); })
{
}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard lock(mMutex);
        mDone = true;
    }
    mEnded.notify_one();
    mThread.join();
}

void Watchdog::watch()
{
    const auto deadline = std::chrono::steady_clock::now() + mTime;
    std::unique_lock lock(mMutex);
    // wait_for answers the predicate, so false means another interval passed without mDone; the
    // mutex is released while waiting, which lets the destructor set the flag.
    while (!mEnded.wait_for(lock, lookEvery, [this] { return mDone; })) {
        if (residentSize() > mStartSize + mGrowth)
            endRun(mStep, "grew the process past its bound of memory");
        if (std::chrono::steady_clock::now() > deadline)
            endRun(mStep, "did not end in its time");
    }
}

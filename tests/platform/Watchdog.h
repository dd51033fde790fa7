#pragma once

// A bound on a step of a test that, were it faulty, would never end or would eat the machine's
// memory (a read that waits for a writer, a read without end): while the watchdog lives, a thread
// of its own looks on, and where the step has not ended within its time (longer in a slower build),
// or the process has grown by more than its memory, the whole run ends at once with a line that
// says which step and why, instead of hanging the suite. The step itself runs on the test's
// thread, so it may touch widgets. Make one per step, around the step alone.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
public:
    static constexpr std::chrono::milliseconds defaultTime{2000};
    // Far more than a refused or a small read takes, or the first window a test makes; a read of an
    // endless device passes it within a second.
    static constexpr std::size_t defaultGrowth = 256 * 1024 * 1024;

    explicit Watchdog(std::string step, std::chrono::milliseconds time = defaultTime, std::size_t growth = defaultGrowth);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void watch();

    const std::string mStep;
    const std::chrono::milliseconds mTime;
    const std::size_t mGrowth;
    const std::size_t mStartSize;
    std::mutex mMutex;
    std::condition_variable mEnded;
    bool mDone = false;
    std::thread mThread;
};

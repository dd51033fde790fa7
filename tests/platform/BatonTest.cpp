#include "platform/Baton.h"

#include "platform/CoopThread.h"
#include "tests/platform/WaitInEventLoop.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {
class BatonTest : public ::testing::Test {
protected:
    void SetUp() override { Baton::install(); }
};

// A clock for the baton's slices that stands still until the test moves it on.
class StoppedClock {
public:
    StoppedClock() { Baton::setClock(&now); }
    ~StoppedClock() { Baton::setClock(nullptr); }
    StoppedClock(const StoppedClock&) = delete;
    StoppedClock& operator=(const StoppedClock&) = delete;

    void advance(std::chrono::steady_clock::duration by) const { s_elapsed += by.count(); }

private:
    static std::chrono::steady_clock::time_point now()
    {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(s_elapsed.load()));
    }
    static inline std::atomic<std::chrono::steady_clock::rep> s_elapsed{0};
};

// While the main thread asks for the baton: a baton that never reached it would leave the test
// hanging on a stopped clock; past a generous deadline the clock moves on, every holder's slice is
// used up, and the order the test then finds tells what went wrong.
class StuckBatonDeadline {
public:
    explicit StuckBatonDeadline(const StoppedClock& clock)
        : mWatch([this, &clock] {
              std::unique_lock lock(mMutex);
              if (!mDone.wait_for(lock, std::chrono::seconds(20), [this] { return mMet; }))
                  clock.advance(std::chrono::hours(1));
          })
    {
    }
    ~StuckBatonDeadline()
    {
        {
            const std::lock_guard lock(mMutex);
            mMet = true;
        }
        mDone.notify_one();
    }

private:
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mMet = false;
    std::jthread mWatch;
};

// What the threads of a test note, in order, each entry once however often it is noted in a row.
// It has a lock of its own, so that the main thread can read it while a worker holds the baton.
class TurnLog {
public:
    void note(const std::string& entry)
    {
        const std::lock_guard lock(mMutex);
        if (mEntries.empty() || mEntries.back() != entry)
            mEntries.push_back(entry);
    }
    std::vector<std::string> entries() const
    {
        const std::lock_guard lock(mMutex);
        return mEntries;
    }
    // Waits, without the baton, until entry is the last one noted; false when it does not come
    // within a generous deadline.
    bool reaches(const std::string& entry) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (const std::vector<std::string> now = entries(); !now.empty() && now.back() == entry)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::string text() const
    {
        std::string joined;
        for (const std::string& entry : entries())
            joined += entry + "; ";
        return joined;
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mEntries;
};

// A worker that counts its cycles, yielding after each, until told to stop. The counters are
// plain integers on purpose: only the baton keeps the threads apart.
struct Counter {
    int cycles = 0;
    bool stop = false;
    CoopThread thread{[this] {
        while (!stop) {
            ++cycles;
            CoopThread::yield();
        }
    }};
};
}

TEST_F(BatonTest, MainThreadHoldsItOutsideTheEventLoopAndYieldingAloneReturns)
{
    EXPECT_TRUE(Baton::isHeld());
    EXPECT_EQ(Baton::waitingCount(), 0);
    Baton::yield();
    CoopThread::yield();
    EXPECT_TRUE(Baton::isHeld());
}

TEST_F(BatonTest, WaitingInTheEventLoopLetsAWorkerRunAndWakingTakesItBack)
{
    Counter counter;
    counter.thread.start();
    // The worker is waiting for the baton while the main thread holds it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(counter.cycles, 0);

    ASSERT_TRUE(waitInEventLoop([&] { return counter.cycles > 100; }));
    // Back from the event loop the main thread holds the baton: the worker stands still.
    EXPECT_TRUE(Baton::isHeld());
    const int seen = counter.cycles;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(counter.cycles, seen);

    counter.stop = true;
    EXPECT_TRUE(waitInEventLoop([&] { return !counter.thread.isRunning(); }));
}

TEST_F(BatonTest, AYieldOnTheMainThreadLetsAWaitingWorkerRunOneStep)
{
    Counter counter;
    counter.thread.start();
    // Let the worker line up for the baton.
    while (Baton::waitingCount() == 0)
        std::this_thread::yield();
    CoopThread::yield();
    EXPECT_EQ(counter.cycles, 1); // it ran up to its next yield and handed the baton back
    CoopThread::yield();
    EXPECT_EQ(counter.cycles, 2);
    counter.thread.kill();
}

TEST_F(BatonTest, AWorkerInItsSliceHandsOnAtOnceToTheMainThreadButNotToAnotherWorker)
{
    // The slice is measured on a clock that stands still until the test moves it.
    const StoppedClock clock;
    // Who ran, in order: each thread notes when it gets the baton after another thread had it, and
    // a worker what it did at a yield point at which another thread waited but it went on.
    TurnLog log;
    int turn = 0; // moved on by whoever runs; only the baton keeps the threads apart
    struct SliceWorker {
        const std::string name;
        TurnLog& log;
        int& turn;
        std::atomic<bool> stop{false};
        CoopThread thread{[this] {
            log.note(name + " runs");
            while (!stop) {
                const bool mainWaits = Baton::mainThreadWaits();
                const bool workerWaits = Baton::waitingCount() > (mainWaits ? 1 : 0);
                const int before = ++turn;
                CoopThread::yieldAfterSlice();
                if (turn != before)
                    log.note(name + " runs");
                else if (mainWaits)
                    log.note(name + " went on past the waiting main thread");
                else if (workerWaits)
                    log.note(name + " goes on past a waiting worker");
            }
        }};
    };
    const auto mainThreadTakesIt = [&] {
        const StuckBatonDeadline deadline(clock);
        Baton::acquire();
        ++turn;
        log.note("main runs");
    };

    SliceWorker first{"first", log, turn};
    first.thread.start();
    Baton::release();
    mainThreadTakesIt();

    // The first worker and then a second wait in line; the first goes on past the second while its
    // slice lasts, and hands on once the slice is used up.
    SliceWorker second{"second", log, turn};
    second.thread.start();
    Baton::release();
    ASSERT_TRUE(log.reaches("first goes on past a waiting worker")) << log.text();
    clock.advance(Baton::slice);
    ASSERT_TRUE(log.reaches("second goes on past a waiting worker")) << log.text();
    mainThreadTakesIt();

    const std::vector<std::string> expected{"first runs", "main runs", "first runs",
                                            "first goes on past a waiting worker", "second runs",
                                            "second goes on past a waiting worker", "main runs"};
    EXPECT_EQ(log.entries(), expected) << log.text();
    first.stop = second.stop = true;
    EXPECT_TRUE(waitInEventLoop([&] { return !first.thread.isRunning() && !second.thread.isRunning(); }));
}

TEST_F(BatonTest, TheMainThreadAskingGetsTheBatonAtTheWorkersNextYieldAheadOfWorkersInLine)
{
    // Written only by the thread holding the baton.
    std::vector<std::string> events;
    CoopThread walker([&] {
        events.push_back("walker begins");
        // Holding the baton, so nobody else runs until the main thread is in line behind `other`.
        while (Baton::waitingCount() < 2)
            std::this_thread::yield();
        events.push_back("walker yields");
        CoopThread::yieldAfterSlice();
        events.push_back("walker goes on");
    });
    CoopThread other([&] { events.push_back("other runs"); });
    walker.start();
    other.start(); // both in line, walker first
    Baton::release(); // to the walker
    Baton::acquire(); // the main thread asks, in line behind the other worker
    events.push_back("main thread has it");
    ASSERT_TRUE(waitInEventLoop([&] { return !walker.isRunning() && !other.isRunning(); }));
    const std::vector<std::string> expected{"walker begins", "walker yields", "main thread has it", "other runs",
                                            "walker goes on"};
    EXPECT_EQ(events, expected);
}

TEST_F(BatonTest, NestedEventLoopsGiveTheBatonUpAndTakeItBack)
{
    Counter counter;
    counter.thread.start();
    int cyclesAfterNestedLoop = -1;
    bool heldAfterNestedLoop = false;
    bool stoodStill = false;

    QEventLoop outer;
    QTimer::singleShot(0, &outer, [&] {
        // Like a modal dialog opened by system code: a loop inside an event handler.
        const int before = counter.cycles;
        ASSERT_TRUE(waitInEventLoop([&] { return counter.cycles > before + 50; }));
        heldAfterNestedLoop = Baton::isHeld();
        cyclesAfterNestedLoop = counter.cycles;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stoodStill = counter.cycles == cyclesAfterNestedLoop;
        outer.quit();
    });
    outer.exec();

    EXPECT_TRUE(heldAfterNestedLoop);
    EXPECT_TRUE(stoodStill);
    EXPECT_GT(cyclesAfterNestedLoop, 50);
    counter.thread.kill();
}

TEST_F(BatonTest, NoTwoThreadsEverRunSystemCodeAtOnce)
{
    int inside = 0;
    int mostInside = 0;
    int total = 0;
    auto step = [&] {
        ++inside;
        mostInside = std::max(mostInside, inside);
        ++total;
        std::this_thread::yield(); // gives the processor away, but not the baton
        --inside;
    };
    auto work = [&] {
        for (int i = 0; i < 300; ++i) {
            step();
            CoopThread::yield();
        }
    };
    CoopThread a(work);
    CoopThread b(work);
    CoopThread c(work);
    a.start();
    b.start();
    c.start();

    // The main thread takes part from a timer of its event loop.
    QTimer mainWork;
    mainWork.setInterval(0);
    QObject::connect(&mainWork, &QTimer::timeout, step);
    mainWork.start();
    EXPECT_TRUE(waitInEventLoop([&] { return !a.isRunning() && !b.isRunning() && !c.isRunning(); }));
    mainWork.stop();

    EXPECT_GE(total, 900);
    EXPECT_EQ(mostInside, 1);
    EXPECT_EQ(inside, 0);
}

TEST_F(BatonTest, AWorkerThatLetsGoOfTheBatonToOfferTheProcessorHoldsItAgainBeforeItGoesOn)
{
    int inside = 0;
    int mostInside = 0;
    int walkerSteps = 0;
    int mainSteps = 0;
    int lostIt = 0;
    auto step = [&](int& steps) {
        ++inside;
        mostInside = std::max(mostInside, inside);
        ++steps;
        --inside;
    };
    // Long enough for many holds past the point where a worker with nobody waiting lets go.
    CoopThread walker([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
        while (std::chrono::steady_clock::now() < end) {
            step(walkerSteps);
            CoopThread::yieldAfterSlice();
            if (!Baton::isHeld())
                ++lostIt;
        }
    });
    QTimer mainWork;
    mainWork.setInterval(1);
    QObject::connect(&mainWork, &QTimer::timeout, [&] { step(mainSteps); });
    mainWork.start();
    walker.start();
    EXPECT_TRUE(waitInEventLoop([&] { return !walker.isRunning(); }));
    mainWork.stop();

    EXPECT_GT(walkerSteps, 0);
    EXPECT_GT(mainSteps, 0);
    EXPECT_EQ(lostIt, 0);
    EXPECT_EQ(mostInside, 1);
}

// Work outside the worker's turn runs while the main thread takes its own turns; the worker holds
// the baton again when the work ends, also when the work raises, and a kill asked meanwhile ends
// the run there.
TEST_F(BatonTest, WorkOutsideAWorkersTurnLetsTheMainThreadRunAndEndsWithTheBatonHeldAgain)
{
    std::atomic<bool> outside{false};
    std::atomic<bool> mainRanMeanwhile{false};
    std::atomic<bool> release{false};
    bool heldAfterWork = false;
    bool heldAfterRaise = false;
    bool raised = false;
    CoopThread worker([&] {
        CoopThread::outsideTurn([&] {
            outside = true;
            while (!release)
                std::this_thread::yield();
            outside = false;
        });
        heldAfterWork = Baton::isHeld();
        try {
            CoopThread::outsideTurn([] { throw std::runtime_error("work failed"); });
        } catch (const std::runtime_error&) {
            raised = true;
            heldAfterRaise = Baton::isHeld();
        }
    });
    worker.start();
    // The main thread gives the baton up; the worker gives it back before its work.
    ASSERT_TRUE(waitInEventLoop([&] { return outside.load(); }));
    Baton::acquire();
    mainRanMeanwhile = Baton::isHeld() && outside;
    release = true;
    ASSERT_TRUE(waitInEventLoop([&] { return !worker.isRunning(); }));
    EXPECT_TRUE(mainRanMeanwhile);
    EXPECT_TRUE(heldAfterWork);
    EXPECT_TRUE(raised);
    EXPECT_TRUE(heldAfterRaise);

    // A kill asked while the work runs ends the run when the work is done.
    std::atomic<bool> started{false};
    std::atomic<bool> finish{false};
    bool wentOn = false;
    CoopThread killed([&] {
        CoopThread::outsideTurn([&] {
            started = true;
            while (!finish)
                std::this_thread::yield();
        });
        wentOn = true;
    });
    killed.start();
    ASSERT_TRUE(waitInEventLoop([&] { return started.load(); }));
    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        finish = true;
    });
    killed.kill();
    finisher.join();
    EXPECT_FALSE(killed.isRunning());
    EXPECT_FALSE(wentOn);
}

#include "platform/CriticalSection.h"

#include "platform/Baton.h"
#include "platform/CoopThread.h"
#include "platform/CriticalSectionGuard.h"
#include "platform/Exceptions.h"
#include "tests/platform/WaitInEventLoop.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {
class CriticalSectionTest : public ::testing::Test {
protected:
    void SetUp() override { Baton::install(); }
};
}

TEST_F(CriticalSectionTest, IsReEntrantForItsHolder)
{
    CriticalSection section;
    EXPECT_FALSE(section.isHeldByCurrentThread());
    section.enter();
    EXPECT_TRUE(section.tryEnter());
    section.enter();
    section.leave();
    section.leave();
    EXPECT_TRUE(section.isHeldByCurrentThread());
    section.leave();
    EXPECT_FALSE(section.isHeldByCurrentThread());
    section.leave(); // one leave too many changes nothing
    EXPECT_FALSE(section.isHeldByCurrentThread());
}

TEST_F(CriticalSectionTest, AGuardKeepsASharedSectionAliveUntilItLeaves)
{
    auto section = std::make_shared<CriticalSection>();
    const std::weak_ptr<CriticalSection> watch = section;
    {
        CriticalSectionGuard guard(section);
        section.reset(); // the owner drops its lock while it is held
        EXPECT_FALSE(watch.expired());
        EXPECT_TRUE(watch.lock()->isHeldByCurrentThread());
    }
    EXPECT_TRUE(watch.expired());
}

TEST_F(CriticalSectionTest, AWaitingWorkerHandsTheBatonToTheMainThreadHoldingIt)
{
    CriticalSection section;
    bool tried = false;
    bool triedWithoutWaiting = true;
    bool entered = false;
    CoopThread worker([&] {
        triedWithoutWaiting = section.tryEnter();
        tried = true;
        CriticalSectionGuard guard(section);
        entered = true;
    });
    section.enter();
    section.enter();
    worker.start();
    ASSERT_TRUE(waitInEventLoop([&] { return tried; }));
    EXPECT_FALSE(triedWithoutWaiting);
    EXPECT_FALSE(entered);

    // Held twice: one leave keeps the worker out, even when the main thread lets it run.
    section.leave();
    CoopThread::yield();
    EXPECT_TRUE(waitInEventLoop([&] { return entered; }, 50) == false);
    section.leave();
    EXPECT_TRUE(waitInEventLoop([&] { return !worker.isRunning(); }));
    EXPECT_TRUE(entered);
    EXPECT_FALSE(section.isHeldByCurrentThread());
}

TEST_F(CriticalSectionTest, AWorkerWaitingForAnotherWorkersSectionLetsTheHolderFinish)
{
    CriticalSection section;
    int holderSteps = 0;
    bool holderDone = false;
    int stepsSeenByWaiter = -1;
    CoopThread holder([&] {
        CriticalSectionGuard guard(section);
        for (holderSteps = 0; holderSteps < 20; ++holderSteps)
            CoopThread::yield();
        holderDone = true;
    });
    CoopThread waiter([&] {
        CriticalSectionGuard guard(section);
        stepsSeenByWaiter = holderSteps;
    });
    holder.start();
    while (Baton::waitingCount() < 1)
        std::this_thread::yield();
    waiter.start();
    while (Baton::waitingCount() < 2)
        std::this_thread::yield();
    EXPECT_TRUE(waitInEventLoop([&] { return !holder.isRunning() && !waiter.isRunning(); }));
    EXPECT_TRUE(holderDone);
    EXPECT_EQ(stepsSeenByWaiter, 20);
}

TEST_F(CriticalSectionTest, GuardsLeaveWhenAKilledThreadUnwinds)
{
    CriticalSection section;
    bool inside = false;
    CoopThread worker([&] {
        CriticalSectionGuard outer(section);
        CriticalSectionGuard inner(section);
        inside = true;
        for (;;)
            CoopThread::yield();
    });
    worker.start();
    ASSERT_TRUE(waitInEventLoop([&] { return inside; }));
    EXPECT_FALSE(section.tryEnter());
    worker.kill();
    EXPECT_TRUE(section.tryEnter());
    section.leave();
}

// A holder that releases and re-enters between two of its yields must not keep a waiting thread
// out until it is done: the release hands the section to the thread in line.
TEST_F(CriticalSectionTest, ReleasingHandsTheSectionToTheThreadInLine)
{
    CriticalSection section;
    constexpr int rounds = 200;
    std::atomic<int> done{0};
    std::atomic<bool> started{false};
    std::atomic<bool> go{false};
    CoopThread worker([&] {
        for (int i = 0; i < rounds; ++i) {
            {
                CriticalSectionGuard guard(section);
                started = true;
                while (!go)
                    CoopThread::yield();
                done = i + 1;
                CoopThread::yield(); // others run while the section is held
            }
            // Re-entered at once: a waiting thread gets in only if the release handed it over.
        }
    });
    worker.start();
    ASSERT_TRUE(waitInEventLoop([&] { return started.load(); }));
    go = true;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int before = done;
        section.enter();
        const int at = done;
        section.leave();
        EXPECT_LE(at, before + 2) << "the waiting thread was kept out while the holder went round";
        if (!worker.isRunning())
            break;
        waitInEventLoop([] { return false; }, 1);
    }
    EXPECT_TRUE(waitInEventLoop([&] { return !worker.isRunning(); }));
}

TEST_F(CriticalSectionTest, ASectionLeftThatNobodyWaitsForWakesNoWaitingThread)
{
    // A highlighter waiting for the lines lock while a run of changes enters and leaves the
    // sections of each change: every leave woke it to find its lock still held.
    CriticalSection other;
    std::atomic<int> evaluations{0};
    std::atomic<bool> released{false};
    std::thread waiter([&] { Baton::waitUntil([&] { return ++evaluations, released.load(); }); });
    while (evaluations == 0)
        std::this_thread::yield();
    for (int i = 0; i < 200; ++i) {
        {
            const CriticalSectionGuard guard(other);
        }
        // The change between two leaves, in which a woken thread would look at its condition.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    const int woken = evaluations - 1;
    Baton::update([&] { released = true; });
    waiter.join();
    EXPECT_LT(woken, 10) << woken << " wakes for 200 leaves";
}

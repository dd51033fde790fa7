#include "platform/CoopThread.h"

#include "platform/Baton.h"
#include "platform/CriticalSection.h"
#include "platform/Exceptions.h"
#include "tests/platform/WaitInEventLoop.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace {
class CoopThreadTest : public ::testing::Test {
protected:
    void SetUp() override { Baton::install(); }
    void TearDown() override { CoopThread::setUnhandledExceptionHandler(nullptr); }
};

// Runs until killed, counting cycles; records how its run ended.
class Looper : public CoopThread {
public:
    ~Looper() override { kill(); }

    int cycles = 0;
    int runs = 0;
    bool sawThreadEnd = false;
    bool unwound = false;

protected:
    void run() override
    {
        ++runs;
        struct Unwind {
            bool& flag;
            ~Unwind() { flag = true; }
        } unwind{unwound};
        unwound = false;
        try {
            for (;;) {
                ++cycles;
                CoopThread::yield();
            }
        } catch (const ThreadEndException&) {
            sawThreadEnd = true;
            throw;
        }
    }
};

// Set once the system thread that touched it has ended: a thread's own objects are destroyed at
// its end, before a join of it returns.
struct ThreadEndWatch {
    std::shared_ptr<std::atomic<bool>> ended;
    ~ThreadEndWatch()
    {
        if (ended)
            *ended = true;
    }
};
thread_local ThreadEndWatch t_endWatch;
// Runs seen by the calling system thread: a thread made for each run would count one in each.
thread_local int t_runsOnThisThread = 0;

// Called inside a run: answers the flag that the run's system thread sets when it ends.
std::shared_ptr<std::atomic<bool>> watchThisThreadsEnd()
{
    if (!t_endWatch.ended)
        t_endWatch.ended = std::make_shared<std::atomic<bool>>(false);
    return t_endWatch.ended;
}
}

TEST_F(CoopThreadTest, KillRaisesAtTheNextYieldReturnsWhenEndedAndARestartWorks)
{
    Looper looper;
    looper.setPriority(10);
    EXPECT_EQ(looper.priority(), 10);
    EXPECT_FALSE(looper.isRunning());
    looper.start();
    EXPECT_TRUE(looper.isRunning());
    ASSERT_TRUE(waitInEventLoop([&] { return looper.cycles > 10; }));

    looper.kill();
    EXPECT_EQ(looper.state(), CoopThread::State::NotRunning);
    EXPECT_TRUE(looper.sawThreadEnd);
    EXPECT_TRUE(looper.unwound);

    // Right after the kill: a new run of the same object.
    looper.sawThreadEnd = false;
    const int before = looper.cycles;
    looper.start();
    EXPECT_TRUE(looper.isRunning());
    ASSERT_TRUE(waitInEventLoop([&] { return looper.cycles > before + 10; }));
    looper.kill();
    EXPECT_EQ(looper.runs, 2);
    EXPECT_TRUE(looper.sawThreadEnd);
    EXPECT_FALSE(looper.isRunning());

    looper.kill(); // not running: returns at once
}

TEST_F(CoopThreadTest, KillBeforeTheRunBeganSkipsIt)
{
    Looper looper;
    looper.start();
    looper.kill(); // the main thread kept the baton: the run never began
    EXPECT_EQ(looper.runs, 0);
    EXPECT_FALSE(looper.isRunning());
}

TEST_F(CoopThreadTest, ARunThatEndsByItselfIsNoLongerRunningAndStartWhileRunningIsIgnored)
{
    int runs = 0;
    bool finish = false;
    CoopThread thread([&] {
        ++runs;
        while (!finish)
            CoopThread::yield();
    });
    thread.start();
    thread.start();
    finish = true;
    EXPECT_TRUE(waitInEventLoop([&] { return !thread.isRunning(); }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(CoopThread::current(), nullptr);
}

TEST_F(CoopThreadTest, KillingItselfRaisesAtTheNextYield)
{
    bool reachedAfterYield = false;
    bool killedItself = false;
    CoopThread thread;
    CoopThread self([&] {
        CoopThread::current()->kill();
        killedItself = CoopThread::isKillRequested();
        CoopThread::yield();
        reachedAfterYield = true;
    });
    self.start();
    EXPECT_TRUE(waitInEventLoop([&] { return !self.isRunning(); }));
    EXPECT_TRUE(killedItself);
    EXPECT_FALSE(reachedAfterYield);
}

TEST_F(CoopThreadTest, KillEndsAThreadWaitingForASectionTheKillerHolds)
{
    CriticalSection section;
    bool trying = false;
    bool entered = false;
    CoopThread waiter([&] {
        trying = true;
        section.enter();
        entered = true;
        section.leave();
    });
    section.enter();
    waiter.start();
    // Once the main thread sees this, the waiter has given the baton up inside enter().
    ASSERT_TRUE(waitInEventLoop([&] { return trying; }));
    waiter.kill(); // would never return if the waiter went on waiting for the section
    EXPECT_FALSE(entered);
    EXPECT_FALSE(waiter.isRunning());
    EXPECT_TRUE(section.isHeldByCurrentThread());
    section.leave();
}

TEST_F(CoopThreadTest, AnEscapingExceptionReachesTheHandlerOnTheMainThread)
{
    std::string message;
    bool onMainThread = false;
    CoopThread::setUnhandledExceptionHandler([&](std::exception_ptr failure) {
        onMainThread = Baton::isHeld() && CoopThread::current() == nullptr;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            message = e.what();
        }
    });
    CoopThread thread([] { throw std::runtime_error("highlighting failed"); });
    thread.start();
    EXPECT_TRUE(waitInEventLoop([&] { return !message.empty(); }));
    EXPECT_EQ(message, "highlighting failed");
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(thread.isRunning());
}

TEST_F(CoopThreadTest, EveryRunOfOneObjectGoesOnTheSameSystemThreadAndBeginsAtTheStartersNextYield)
{
    // The runs end in every way a run ends: killed while running, killed before they began, and
    // by themselves.
    enum class End { KilledWhileRunning, KilledBeforeItBegan, ByItself };
    std::set<std::thread::id> threads;
    int runs = 0;
    int runsOnTheSameThread = 0;
    bool endByItself = false;
    bool currentWasThisThread = true;
    CoopThread* self = nullptr;
    CoopThread thread([&] {
        ++runs;
        runsOnTheSameThread = ++t_runsOnThisThread;
        threads.insert(std::this_thread::get_id());
        currentWasThisThread = currentWasThisThread && CoopThread::current() == self;
        while (!endByItself)
            CoopThread::yield();
    });
    self = &thread;
    int expectedRuns = 0;
    for (int cycle = 0; cycle < 300; ++cycle) {
        const End end = static_cast<End>(cycle % 3);
        endByItself = end == End::ByItself;
        thread.start();
        ASSERT_TRUE(thread.isRunning());
        if (end != End::KilledBeforeItBegan) {
            // The run is in line for the baton as start returns.
            CoopThread::yield();
            ASSERT_EQ(runs, ++expectedRuns) << "cycle " << cycle;
        }
        if (end == End::ByItself)
            Baton::waitUntil([&] { return !thread.isRunning(); });
        else
            thread.kill();
        ASSERT_EQ(thread.state(), CoopThread::State::NotRunning);
        ASSERT_EQ(runs, expectedRuns) << "cycle " << cycle;
    }
    EXPECT_EQ(runsOnTheSameThread, expectedRuns);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    EXPECT_TRUE(currentWasThisThread);
    EXPECT_EQ(CoopThread::current(), nullptr);
}

TEST_F(CoopThreadTest, KillEndsARunWaitingInLineAtAYield)
{
    Looper looper;
    looper.start();
    CoopThread::yield(); // one cycle, then the run waits in line behind the main thread
    ASSERT_EQ(looper.cycles, 1);
    looper.kill(); // the run gets the baton back only to unwind
    EXPECT_EQ(looper.cycles, 1);
    EXPECT_TRUE(looper.sawThreadEnd);
    EXPECT_TRUE(looper.unwound);
    EXPECT_FALSE(looper.isRunning());
}

TEST_F(CoopThreadTest, DestroyingItEndsItsRunAndItsSystemThread)
{
    // What the main thread does after a first run has begun, before the object goes.
    enum class Before { RunWaitsAtAYield, RunEndedByItself, SecondRunInLine };
    struct Case {
        const char* what;
        Before before;
        int runs;
        bool unwound;
    };
    const Case cases[] = {
        {"a run waiting in line at a yield", Before::RunWaitsAtAYield, 1, true},
        {"a run that ended by itself", Before::RunEndedByItself, 1, false},
        {"a second run in line before it began", Before::SecondRunInLine, 1, true},
    };
    for (const Case& c : cases) {
        std::shared_ptr<std::atomic<bool>> threadEnded;
        int runs = 0;
        bool unwound = false;
        bool finish = false;
        {
            CoopThread thread([&] {
                ++runs;
                threadEnded = watchThisThreadsEnd();
                try {
                    while (!finish)
                        CoopThread::yield();
                } catch (const ThreadEndException&) {
                    unwound = true;
                    throw;
                }
            });
            thread.start();
            CoopThread::yield(); // the run begins and waits in line at its next yield
            ASSERT_TRUE(threadEnded) << c.what;
            if (c.before == Before::RunEndedByItself) {
                finish = true;
                Baton::waitUntil([&] { return !thread.isRunning(); });
            } else if (c.before == Before::SecondRunInLine) {
                thread.kill();
                thread.start();
            }
        }
        // The destructor returned: the run is over and its system thread has ended, not left
        // waiting for the baton.
        EXPECT_EQ(runs, c.runs) << c.what;
        EXPECT_EQ(unwound, c.unwound) << c.what;
        EXPECT_TRUE(*threadEnded) << c.what;
    }
}

TEST_F(CoopThreadTest, AfterAnEscapingExceptionTheNextRunGoesOnTheSameThread)
{
    int failures = 0;
    CoopThread::setUnhandledExceptionHandler([&](std::exception_ptr) { ++failures; });
    int runs = 0;
    int runsOnTheSameThread = 0;
    CoopThread thread([&] {
        runsOnTheSameThread = ++t_runsOnThisThread;
        if (++runs == 1)
            throw std::runtime_error("first run failed");
    });
    thread.start();
    ASSERT_TRUE(waitInEventLoop([&] { return failures == 1; }));
    EXPECT_FALSE(thread.isRunning());
    thread.start();
    ASSERT_TRUE(waitInEventLoop([&] { return !thread.isRunning(); }));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(runsOnTheSameThread, 2);
}

#include "platform/CoopThread.h"

#include "platform/Baton.h"
#include "platform/CriticalSection.h"
#include "platform/Exceptions.h"
#include "tests/platform/WaitInEventLoop.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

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

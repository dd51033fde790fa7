#include "platform/Baton.h"

#include "platform/CoopThread.h"
#include "tests/platform/WaitInEventLoop.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {
class BatonTest : public ::testing::Test {
protected:
    void SetUp() override { Baton::install(); }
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
    // Plain integers: only the baton keeps the threads apart. Whoever takes the baton moves `turn`
    // on, so a worker that finds it unmoved after a yield at which another thread waited went on
    // without handing over.
    int turn = 0;
    struct SliceWorker {
        int& turn;
        int wentOn = 0;
        int cycles = 0;
        bool stop = false;
        CoopThread thread{[this] {
            while (!stop) {
                ++turn;
                ++cycles;
                const bool someoneWaits = Baton::waitingCount() > 0;
                const int before = turn;
                CoopThread::yieldAfterSlice();
                if (someoneWaits && turn == before)
                    ++wentOn;
            }
        }};
    };
    SliceWorker first{turn};
    first.thread.start();
    for (int round = 0; round < 50; ++round) {
        Baton::release();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        Baton::acquire();
        ++turn;
    }
    EXPECT_GT(first.cycles, 0);
    EXPECT_EQ(first.wentOn, 0);

    SliceWorker second{turn};
    second.thread.start();
    ASSERT_TRUE(waitInEventLoop([&] { return second.cycles > 1000 && first.cycles > 1000; }));
    // Two workers take turns by slices: at many of their yield points the other one waited.
    EXPECT_GT(first.wentOn + second.wentOn, 0);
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

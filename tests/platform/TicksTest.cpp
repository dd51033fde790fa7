/*
 * Checks that the tick count advances and can be replaced by a fixed source, and that work posted
 * from another thread runs on the main thread once its events are processed.
 */
#include "platform/MainThread.h"
#include "platform/Ticks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

TEST(Ticks, MonotonicAndInjectable)
{
    const auto a = Ticks::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_GE(Ticks::now(), a + 1);

    Ticks::setSource([] { return std::int64_t(1234); });
    EXPECT_EQ(Ticks::now(), 1234);
    // The source outlives this test unless it is reset here.
    Ticks::resetSource();
    EXPECT_NE(Ticks::now(), 1234);
}

TEST(MainThread, PostRunsWorkOnTheMainThreadFromAnyThread)
{
    EXPECT_TRUE(MainThread::isCurrent());
    bool ranOnMain = false;
    bool done = false;
    std::thread worker([&] {
        EXPECT_FALSE(MainThread::isCurrent());
        MainThread::post([&] {
            ranOnMain = MainThread::isCurrent();
            done = true;
        });
    });
    // The join comes before any event is processed, so post() must return without waiting for its
    // work.
    worker.join();
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    EXPECT_TRUE(done);
    EXPECT_TRUE(ranOnMain);
}

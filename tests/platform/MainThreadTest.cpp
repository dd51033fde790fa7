/*
 * Checks that an exception thrown by posted work reaches the reporter and does not keep later work
 * from running.
 */
#include "platform/MainThread.h"
#include "platform/ReportGuard.h"

#include "WaitInEventLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(MainThread, AFailureInPostedWorkIsReportedAndTheNextWorkStillRuns)
{
    std::string reported;
    ReportGuard::setReporter([&](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            reported = e.what();
        }
    });
    bool laterRan = false;
    MainThread::post([] { throw std::runtime_error("posted work failed"); });
    MainThread::post([&] { laterRan = true; });
    EXPECT_TRUE(waitInEventLoop([&] { return laterRan; }));
    EXPECT_EQ(reported, "posted work failed");
    // The reporter holds a reference to a local string, so it must go before the test returns.
    ReportGuard::setReporter(nullptr);
}

#include "tests/platform/RestrictedRun.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Widgets, pictures and fonts need an application object; the tests run headless. No test reads
// or writes the user's own preferences: the run has a configuration folder of its own, which
// tests that look at configuration files replace with one per test.
int main(int argc, char** argv)
{
    // Before anything starts a thread: a restricted run changes its user or its mounts.
    if (!RestrictedRun::applyIfAsked())
        return RestrictedRun::unavailableExitCode;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir configHome;
    if (configHome.isValid())
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

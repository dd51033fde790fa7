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
    // The same fonts on every machine, for this run and every program it starts: a desktop's
    // further fonts would change the sizes and pixels the tests check.
    qputenv("FONTCONFIG_FILE", QUORVEL_SOURCE_DIR "/tests/fonts/fonts.conf");
    const QTemporaryDir configHome;
    if (configHome.isValid())
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    // Where the environment names no runtime folder, Qt makes one in the temporary folder and
    // leaves it there. A restricted run has one of its own too: the one it was handed belongs to
    // the user of the run that started it.
    const QTemporaryDir runtimeHome;
    if (runtimeHome.isValid() && (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || RestrictedRun::inChild()))
        qputenv("XDG_RUNTIME_DIR", runtimeHome.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

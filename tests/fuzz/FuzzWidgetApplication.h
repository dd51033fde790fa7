#pragma once

#include <QApplication>
#include <QByteArray>

// The application object of the targets that make widgets (an editor control, a help window),
// made once per process on the thread that runs the inputs. Headless, as the tests run, unless
// the environment names a platform. Never deleted: at the process's end some of Qt's own statics
// (the input devices that key events registered) are gone before ours, and deleting the
// application after them crashes.
inline void ensureWidgetApplication()
{
    static int argc = 1;
    static char name[] = "quorvel_fuzz";
    static char* argv[] = {name, nullptr};
    [[maybe_unused]] static const QApplication* const app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
}

#include "platform/ApplicationQuit.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {
std::function<void(int)>& handler()
{
    static std::function<void(int)> quit;
    return quit;
}
}

void ApplicationQuit::quit(int exitCode)
{
    if (handler()) {
        handler()(exitCode);
        return;
    }
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app)
        return;
    // exit() is ignored while no loop runs: queued, it reaches the loop once it starts.
    QMetaObject::invokeMethod(app, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

void ApplicationQuit::setHandler(std::function<void(int)> quitWith)
{
    handler() = std::move(quitWith);
}

#include "platform/MainThread.h"

#include "platform/ReportGuard.h"

#include <QCoreApplication>
#include <QThread>

bool MainThread::isCurrent()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void MainThread::post(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The work runs from the event loop: a failure in it is reported there, never unwound
    // through Qt.
    QMetaObject::invokeMethod(app, [work = std::move(work)] { ReportGuard::run(work); }, Qt::QueuedConnection);
}

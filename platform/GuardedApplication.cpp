#include "platform/GuardedApplication.h"

#include "platform/ReportGuard.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    return ReportGuard::run([&] { return QApplication::notify(receiver, event); }, false);
}

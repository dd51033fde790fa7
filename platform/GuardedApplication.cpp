#include "platform/GuardedApplication.h"

#include "platform/ReportGuard.h"

#include <csignal>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void GuardedApplication::guardProcess()
{
    // A write past the file-size limit then fails with an error the writer reports, where the
    // signal would end the program and take every window's unsaved text with it.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    return ReportGuard::run([&] { return QApplication::notify(receiver, event); }, false);
}

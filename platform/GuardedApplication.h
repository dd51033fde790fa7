#pragma once

#include <QApplication>

// The process's QApplication: a failure that escapes an event handler of ours stops in notify and
// goes to the report (ReportGuard) instead of unwinding through Qt's event loop.
class GuardedApplication : public QApplication {
    Q_OBJECT

public:
    GuardedApplication(int& argc, char** argv);

    // Called first in main(), before anything writes a file: no file-size limit ends the process.
    static void guardProcess();

    bool notify(QObject* receiver, QEvent* event) override;
};

// The report of a failure that nothing caught: one dialog at a time, with the failure's message
// and call stack; "Quit" leaves through the usual close questions, "Continue" goes on.
#include "app/App.h"

#include "platform/Exceptions.h"
#include "platform/ReportDialog.h"

#include <QStringList>

namespace {
const QString reportMessage = QStringLiteral("Oops??");
const QString reportRequest = QStringLiteral("Please send this information to the developer.");

// The failure's message, an empty line, the request and the frames, one per line.
QString explanationOf(const std::exception_ptr& failure)
{
    QString message;
    QStringList frames;
    try {
        std::rethrow_exception(failure);
    } catch (const QuorvelException& e) {
        message = QString::fromUtf8(e.what());
        for (const std::string& frame : e.Stack().Frames())
            frames << QString::fromStdString(frame);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("A failure of unknown kind");
    }
    QString explanation = message + QStringLiteral("\n\n") + reportRequest + QLatin1Char('\n');
    explanation += frames.join(QLatin1Char('\n'));
    return explanation;
}
} // namespace

bool App::Event_UnhandledException(std::exception_ptr failure)
{
    const QString explanation = explanationOf(failure);
    if (mReportOpen) {
        // A paint that fails every time would otherwise stack one dialog on the other.
        ReportDialog::append(explanation);
        return true;
    }
    mReportOpen = true;
    const ReportDialog::Choice choice = ReportDialog::show(reportMessage, explanation);
    mReportOpen = false;
    if (choice == ReportDialog::Choice::Quit)
        Quit();
    return true;
}

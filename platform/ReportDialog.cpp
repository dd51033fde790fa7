/*
 * Shows one modal report and keeps its state in a function-local static, so that append, isOpen
 * and openExplanation can reach it while show is still waiting for an answer. show fills the state
 * first, then asks the handler if one is set, else the message box. The state is reset as show
 * returns.
 */
#include "platform/ReportDialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
std::function<ReportDialog::Choice(const QString&, const QString&)>& handler()
{
    static std::function<ReportDialog::Choice(const QString&, const QString&)> current;
    return current;
}

struct OpenReport {
    bool open = false;
    QString explanation;
    QPointer<QMessageBox> box;
};

OpenReport& openReport()
{
    static OpenReport report;
    return report;
}

ReportDialog::Choice showBox(const QString& message, const QString& explanation)
{
    QMessageBox box;
    box.setIcon(QMessageBox::Critical);
    box.setText(message);
    box.setInformativeText(explanation);
    QPushButton* const quit = box.addButton(QStringLiteral("Quit"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Continue"), QMessageBox::RejectRole);
    box.setDefaultButton(quit);
    openReport().box = &box;
    box.exec();
    // Any answer but Quit, Escape included, means Continue.
    return box.clickedButton() == quit ? ReportDialog::Choice::Quit : ReportDialog::Choice::Continue;
}
} // namespace

ReportDialog::Choice ReportDialog::show(const QString& message, const QString& explanation)
{
    OpenReport& report = openReport();
    report.open = true;
    report.explanation = explanation;
    // Resets the state on every way out, an exception from the handler included, once the answer
    // has been computed.
    struct Closing {
        ~Closing()
        {
            openReport() = OpenReport();
        }
    } closing;
    return handler() ? handler()(message, explanation) : showBox(message, explanation);
}

void ReportDialog::append(const QString& moreExplanation)
{
    OpenReport& report = openReport();
    if (!report.open)
        return;
    report.explanation += QStringLiteral("\n\n") + moreExplanation;
    // Null while a handler answers, since only showBox sets it: then just the stored text grows.
    if (report.box)
        report.box->setInformativeText(report.explanation);
}

bool ReportDialog::isOpen()
{
    return openReport().open;
}

QString ReportDialog::openExplanation()
{
    return openReport().explanation;
}

void ReportDialog::setHandler(std::function<Choice(const QString&, const QString&)> newHandler)
{
    handler() = std::move(newHandler);
}

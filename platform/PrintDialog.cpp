#include "platform/PrintDialog.h"

#include "platform/CupsJob.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
PrintDialog::Handler& handler()
{
    static PrintDialog::Handler current;
    return current;
}

// Qt's dialog puts a queue's own default paper, with its narrowest margins, on the printer whenever it
// shows or takes the queue's settings, whatever paper the printer had: that paper says nothing of the
// user's wish, and the offered layout's stays. The orientation it keeps as the printer had it, so the
// one it answers is the user's. A PDF file keeps the dialog's layout, which starts as the offered one.
QPageLayout layoutToPrint(const QPrinter& printer, const QPageLayout& offered)
{
    const QPageLayout answered = printer.pageLayout();
    if (!CupsJob::takes(printer) || !answered.pageSize().isEquivalentTo(QPrinterInfo(printer).defaultPageSize()))
        return answered;
    QPageLayout layout = offered;
    layout.setOrientation(answered.orientation());
    return layout;
}
} // namespace

std::optional<PrintDialog::Choice> PrintDialog::choose(const QPageLayout& layout, const QString& documentName)
{
    std::unique_ptr<QPrinter> printer;
    if (handler()) {
        printer = handler()(layout);
        if (!printer)
            return std::nullopt;
        printer->setDocName(documentName);
    } else {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The dialog proposes a PDF file named after the document.
        printer->setDocName(documentName);
        // A queue refuses a layout whose margins are narrower than its own; the orientation is then
        // set alone, as the dialog shows and keeps it.
        if (!printer->setPageLayout(layout))
            printer->setPageOrientation(layout.orientation());
        if (dialogFor(*printer)->exec() != QDialog::Accepted)
            return std::nullopt;
    }
    const QPageLayout toPrint = layoutToPrint(*printer, layout);
    return Choice{std::move(printer), toPrint};
}

std::unique_ptr<QPrintDialog> PrintDialog::dialogFor(QPrinter& printer)
{
    auto dialog = std::make_unique<QPrintDialog>(&printer, nullptr);
    dialog->setMinMax(1, highestPage);
    return dialog;
}

void PrintDialog::setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}

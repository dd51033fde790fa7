#include "platform/PageSetupDialog.h"

#include <QPageSetupDialog>
#include <QPrinter>

namespace {
PageSetupDialog::Handler& handler()
{
    static PageSetupDialog::Handler current;
    return current;
}
} // namespace

std::optional<QPageLayout> PageSetupDialog::choose(const QPageLayout& layout)
{
    if (handler())
        return handler()(layout);
    // Qt's dialog, on a printer of a queue, opens on the queue's default paper with no margins,
    // whatever the printer holds, and answers through the printer, which refuses a layout whose
    // margins are narrower than the queue's own and keeps its earlier paper with it. The window's
    // layout is its own, whatever printer prints it: it is set up on a printer of no queue, as where
    // no printer is installed, which shows the layout it is given and takes any the user chooses. (Qt
    // warns that the dialog is meant for a printer of the system; it works as it does there.)
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(layout);
    QPageSetupDialog dialog(&printer, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.pageLayout();
}

void PageSetupDialog::setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}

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
    QPrinter printer;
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

#include "platform/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {
PrintDialog::Handler& handler()
{
    static PrintDialog::Handler current;
    return current;
}
} // namespace

std::unique_ptr<QPrinter> PrintDialog::choose(const QPageLayout& layout)
{
    if (handler())
        return handler()(layout);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(layout);
    QPrintDialog dialog(printer.get(), nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

void PrintDialog::setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}

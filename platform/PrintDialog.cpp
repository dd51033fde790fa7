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
    if (dialogFor(*printer)->exec() != QDialog::Accepted)
        return nullptr;
    return printer;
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

#include "platform/PrintDialog.h"

#include "platform/CupsJob.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace {
PrintDialog::Handler& handler()
{
    static PrintDialog::Handler current;
    return current;
}

// Whether two papers are one of a queue's: a queue may have several of one size (one printed to the
// edge, one from another tray), each under a name of its own.
bool samePaper(const QPageSize& one, const QPageSize& other)
{
    return one.key() == other.key() && one.isEquivalentTo(other);
}

// Whether the margins are the same, whatever units they were set in.
bool sameMargins(const QPageLayout& one, const QPageLayout& other)
{
    constexpr double roundingPoints = 0.01;
    const QMarginsF a = one.margins(QPageLayout::Point);
    const QMarginsF b = other.margins(QPageLayout::Point);
    return std::abs(a.left() - b.left()) < roundingPoints && std::abs(a.top() - b.top()) < roundingPoints &&
           std::abs(a.right() - b.right()) < roundingPoints && std::abs(a.bottom() - b.bottom()) < roundingPoints;
}

// Qt's dialog puts a queue's own default paper, with its narrowest margins, on the printer whenever it
// shows or takes the queue's settings, whatever paper the printer had: that paper says nothing of the
// user's wish, and the offered layout's stays. So does the offered layout, margins and all, where the
// dialog left the paper and margins the printer was set up with (a queue without papers of its own,
// or a PDF file, keeps the printer's): a queue that refused the offered margins had the paper alone.
// Any other paper or margins win, even a paper of the default one's size. The orientation the dialog
// keeps as the printer had it, so the one it answers is the user's.
QPageLayout layoutToPrint(const QPrinter& printer, const QPageLayout& offered, const std::optional<QPageLayout>& setUp)
{
    const QPageLayout answered = printer.pageLayout();
    const bool queueDefault =
        CupsJob::takes(printer) && samePaper(answered.pageSize(), QPrinterInfo(printer).defaultPageSize());
    const bool leftAsSetUp =
        setUp && samePaper(answered.pageSize(), setUp->pageSize()) && sameMargins(answered, *setUp);
    if (!queueDefault && !leftAsSetUp)
        return answered;
    QPageLayout layout = offered;
    layout.setOrientation(answered.orientation());
    return layout;
}
} // namespace

std::optional<PrintDialog::Choice> PrintDialog::choose(const QPageLayout& layout, const QString& documentName)
{
    std::unique_ptr<QPrinter> printer;
    // The layout the real dialog starts from.
    std::optional<QPageLayout> setUp;
    if (handler()) {
        printer = handler()(layout);
        if (!printer)
            return std::nullopt;
        printer->setDocName(documentName);
    } else {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The dialog proposes a PDF file named after the document.
        printer->setDocName(documentName);
        // A queue refuses a layout whose margins are narrower than its own; the paper and orientation
        // are then set alone, as the dialog shows and keeps them.
        if (!printer->setPageLayout(layout)) {
            printer->setPageSize(layout.pageSize());
            printer->setPageOrientation(layout.orientation());
        }
        setUp = printer->pageLayout();
        if (dialogFor(*printer)->exec() != QDialog::Accepted)
            return std::nullopt;
    }
    const QPageLayout toPrint = layoutToPrint(*printer, layout, setUp);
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

// Page setup and printing of the document: each window keeps its own page layout for the run,
// and prints through the control's printer one page at a time.
#include "docwindow/EditorWin.h"

#include "editor/view/CodeEditor.h"
#include "editor/view/CodeEditorPrinter.h"
#include "platform/PageSetupDialog.h"
#include "platform/PrintDialog.h"
#include "textmodel/DataRange.h"

#include <QPainter>
#include <QPrinter>
#include <QSizeF>

namespace {
constexpr QRgb frameColor = 0xCCCCCC;
// A point of the page is one pixel of the editor, whatever the printer's resolution.
constexpr double pointsPerInch = 72.0;

// The window's page layout, or the platform's default one before any page setup.
QPageLayout layoutOrDefault(const std::optional<QPageLayout>& layout)
{
    return layout ? *layout : QPrinter().pageLayout();
}
} // namespace

bool EditorWin::_FilePageSetup_Action()
{
    const std::optional<QPageLayout> confirmed = PageSetupDialog::choose(layoutOrDefault(PrinterSetupString));
    if (!confirmed)
        return true;
    PrinterSetupString = *confirmed;
    mControls.TestField->setRightMarginAtPixel(static_cast<int>(confirmed->paintRect(QPageLayout::Point).width()));
    return true;
}

bool EditorWin::_FilePrint_Action()
{
    print();
    return true;
}

void EditorWin::print()
{
    // What the user changes in the print dialog holds for this printing only.
    const std::unique_ptr<QPrinter> printer = PrintDialog::choose(layoutOrDefault(PrinterSetupString));
    if (!printer)
        return;
    QPainter g;
    if (!g.begin(printer.get()))
        return;
    // The painter's origin is already the printable area's top left.
    const double scale = printer->resolution() / pointsPerInch;
    g.scale(scale, scale);
    printPages(g, printer->pageLayout().paintRect(QPageLayout::Point).size(), [&printer] { printer->newPage(); });
    g.end();
}

std::vector<PrintPosition> EditorWin::printPages(QPainter& g, const QSizeF& area,
                                                 const std::function<void()>& newPage)
{
    CodeEditor* const field = mControls.TestField;
    const std::unique_ptr<CodeEditorPrinter> printer = field->CodeEditorPrinter(&g);
    const QRect page(0, 0, static_cast<int>(area.width()), static_cast<int>(area.height()));
    const bool numbers = field->DisplayLineNumbers();
    const int last = field->LineCount() - 1;
    const DataRange everyLine(0, last);

    std::vector<PrintPosition> pageEnds;
    PrintPosition next;
    while (true) {
        g.save();
        g.setPen(QColor::fromRgb(frameColor));
        g.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the right and bottom edges.
        g.drawRect(page.adjusted(0, 0, -1, -1));
        g.restore();
        const std::optional<PrintPosition> end =
            printer->DrawBlock(page.x(), page.y(), page.width(), page.height(), &everyLine, next, true, numbers);
        // Nothing can be printed without a painter; a page takes at least one row, so this ends.
        if (!end)
            break;
        pageEnds.push_back(*end);
        if (end->line > last || !(next < *end))
            break;
        next = *end;
        newPage();
    }
    return pageEnds;
}

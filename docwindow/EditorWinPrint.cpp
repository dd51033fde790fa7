// Page setup and printing of the document: each window keeps its own page layout for the run,
// and prints through the control's printer one page at a time the pages the print dialog asks for.
// A print that cannot be made as asked says so, as a failed save does.
#include "docwindow/EditorWin.h"

#include "editor/view/CodeEditor.h"
#include "editor/view/CodeEditorPrinter.h"
#include "editor/view/MeasuringPage.h"
#include "platform/AtomicFile.h"
#include "platform/Color.h"
#include "platform/PageSetupDialog.h"
#include "platform/PrintDialog.h"
#include "platform/PrintOutput.h"
#include "platform/PrintRun.h"
#include "platform/SimpleMessageBox.h"
#include "textmodel/DataRange.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QSizeF>

namespace {
constexpr Color frameColor = 0xCCCCCC;
// A point of the page is one pixel of the editor, whatever the printer's resolution.
constexpr double pointsPerInch = 72.0;

// The window's page layout, or the platform's default one before any page setup.
QPageLayout layoutOrDefault(const std::optional<QPageLayout>& layout)
{
    return layout ? *layout : QPrinter().pageLayout();
}

// Why a print failed, as a failed save says it: the file and the system's reason where it went to
// a file, and what the file holds where that is no longer the earlier one.
QString printFailure(const PrintOutput& output, const QString& printerName)
{
    if (!output.fileName().isEmpty()) {
        const QString file = QDir::toNativeSeparators(QFileInfo(output.fileName()).absoluteFilePath());
        const QString reason =
            output.failure().isEmpty() ? QStringLiteral("It could not be written whole") : output.failure();
        switch (output.ending()) {
        case AtomicFile::Ending::NotFlushed:
            return QStringLiteral("The document was printed to \u201C%1\u201D, but the file may not be safe on the "
                                  "disk yet: %2")
                .arg(file, reason);
        case AtomicFile::Ending::PartlyWritten:
            return QStringLiteral("The document could not be printed to \u201C%1\u201D: %2; the file may now hold "
                                  "part of the new print")
                .arg(file, reason);
        case AtomicFile::Ending::Written:
        case AtomicFile::Ending::Refused:
            break;
        }
        return QStringLiteral("The document could not be printed to \u201C%1\u201D: %2").arg(file, reason);
    }
    if (printerName.isEmpty())
        return QStringLiteral("The document could not be printed.");
    if (output.failure().isEmpty())
        return QStringLiteral("The document could not be printed on \u201C%1\u201D.").arg(printerName);
    return QStringLiteral("The document could not be printed on \u201C%1\u201D: %2").arg(printerName, output.failure());
}

// What a run that printed no page says: the pages asked for lie past the document's end.
QString nothingPrinted(int documentPages)
{
    if (documentPages <= 0)
        return QStringLiteral("Nothing was printed: the pages asked for are not in the document.");
    if (documentPages == 1)
        return QStringLiteral("Nothing was printed: the document has 1 page.");
    return QStringLiteral("Nothing was printed: the document has %1 pages.").arg(documentPages);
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
    const std::optional<PrintDialog::Choice> chosen = PrintDialog::choose(layoutOrDefault(PrinterSetupString), Title());
    if (chosen)
        print(*chosen->printer, chosen->layout);
}

void EditorWin::print(QPrinter& printer)
{
    print(printer, printer.pageLayout());
}

void EditorWin::print(QPrinter& printer, const QPageLayout& layout)
{
    PrintOutput output(printer, layout);
    QPainter g;
    bool failed = false;
    const auto nextPage = [&]() -> QPainter* {
        if (g.isActive()) {
            failed = !output.newPage();
            return failed ? nullptr : &g;
        }
        if (!output.begin(g)) {
            failed = true;
            return nullptr;
        }
        // The painter's origin is already the printable area's top left.
        const double scale = printer.resolution() / pointsPerInch;
        g.scale(scale, scale);
        return &g;
    };
    const PrintedPages printed = printPages(output.device(), layout.paintRect(QPageLayout::Point).size(), nextPage,
                                            PrintRun::of(printer), output.paintsInGrey());
    if (!failed && g.isActive())
        failed = !output.end(g);
    if (failed) {
        output.abandon(g);
        SimpleMessageBox::show(printFailure(output, printer.printerName()));
    } else if (printed.ends.empty()) {
        SimpleMessageBox::show(nothingPrinted(printed.documentPages));
    }
}

std::vector<PrintPosition> EditorWin::printPages(QPainter& g, const QSizeF& area, const std::function<void()>& newPage)
{
    bool begun = false;
    return printPages(*g.device(), area, [&]() {
        if (begun)
            newPage();
        begun = true;
        return &g;
    }, PrintRun(), false).ends;
}

EditorWin::PrintedPages EditorWin::printPages(const QPaintDevice& device, const QSizeF& area,
                                              const std::function<QPainter*()>& nextPage, const PrintRun& run,
                                              bool inGrey)
{
    CodeEditor* const field = mControls.TestField;
    const QRect page(0, 0, static_cast<int>(area.width()), static_cast<int>(area.height()));
    const bool numbers = field->DisplayLineNumbers();
    const int last = field->LineCount() - 1;
    const DataRange everyLine(0, last);

    // The pages are found in order, each from where the one before ended, and no further than the
    // run needs: those it passes over are laid out without drawing, those it prints as they are
    // drawn. starts[k] is where page k + 1 starts.
    MeasuringPage measuring(&device);
    const std::unique_ptr<CodeEditorPrinter> finder = field->CodeEditorPrinter(&measuring.painter());
    std::vector<PrintPosition> starts{PrintPosition{}};
    bool allFound = false;
    const auto ended = [&](std::size_t index, const std::optional<PrintPosition>& end) {
        if (allFound || index + 1 != starts.size())
            return;
        // A page that ends no further into the text than it started is the last one, so this ends.
        if (!end || end->line > last || !(starts[index] < *end))
            allFound = true;
        else
            starts.push_back(*end);
    };
    const auto exists = [&](int number) {
        const auto index = static_cast<std::size_t>(number - 1);
        while (!allFound && starts.size() <= index) {
            const std::size_t before = starts.size() - 1;
            ended(before, finder->PageEnd(page.x(), page.y(), page.width(), page.height(), &everyLine,
                                          starts[before], true, numbers));
        }
        return index < starts.size();
    };

    std::unique_ptr<CodeEditorPrinter> printer;
    PrintedPages printed;
    run.forEachPage(exists, [&](int number) {
        QPainter* const g = nextPage();
        if (!g)
            return false;
        if (!printer) {
            printer = field->CodeEditorPrinter(g);
            printer->setGrey(inGrey);
        }
        g->save();
        g->setPen(toQColor(inGrey ? greyOf(frameColor) : frameColor));
        g->setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the right and bottom edges.
        g->drawRect(page.adjusted(0, 0, -1, -1));
        g->restore();
        const auto index = static_cast<std::size_t>(number - 1);
        const std::optional<PrintPosition> end =
            printer->DrawBlock(page.x(), page.y(), page.width(), page.height(), &everyLine, starts[index], true,
                               numbers);
        // Nothing can be printed without a painter.
        if (!end)
            return false;
        printed.ends.push_back(*end);
        ended(index, end);
        return true;
    });
    if (allFound)
        printed.documentPages = static_cast<int>(starts.size());
    return printed;
}

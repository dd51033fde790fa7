// A print run's pages, copies and their order, as the print dialog leaves them on the printer.

#include "tests/docwindow/EditorWinPrintFixture.h"

#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The print dialog leaves the pages, the copies and their order on the printer it answers; the
// window prints what they say. Each page printed is the same page of a print of every page once,
// drawn alike; a run that finds nothing to print begins no print job and says how many pages the
// document has, and where the printer makes the copies the window prints one. Seven pages of short
// lines, and a line of words taller than ten pages, of whose pages only those asked for are printed.
TEST_F(EditorWinPrintTest, ThePagesCopiesAndOrderOnThePrinterArePrintedAsTheyAsk)
{
    const int rowsPerPage = static_cast<int>(770 / QFontMetricsF(PixelFont::make(field().TextFont(), 12)).height());
    std::u32string lines;
    for (int i = 0; i < rowsPerPage * 6 + rowsPerPage / 2; ++i)
        lines += TextConvert::toU32(QStringLiteral("L%1\n").arg(i, 3, 10, QLatin1Char('0')));
    const std::u32string documents[] = {
        lines,
        U"Print \"top line\"\n" + numberedWordsInAString(8000) + U"\nPrint \"end line\"",
    };
    const struct {
        const char* what;
        int document;
        int from;
        int to;
        int copies;
        bool collate;
        bool lastPageFirst;
        std::vector<int> pages;
        bool printerMakesCopies = false;
    } cases[] = {
        {"every page once", 0, 0, 0, 1, true, false, {1, 2, 3, 4, 5, 6, 7}},
        {"pages 2 to 3", 0, 2, 3, 1, true, false, {2, 3}},
        {"two copies the printer makes", 0, 0, 0, 2, true, false, {1, 2, 3, 4, 5, 6, 7}, true},
        {"pages 2 to 3, two copies the printer makes", 0, 2, 3, 2, false, false, {2, 3}, true},
        {"two copies, collated", 0, 0, 0, 2, true, false, {1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7}},
        {"two copies, not collated", 0, 0, 0, 2, false, false, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}},
        {"last page first", 0, 0, 0, 1, true, true, {7, 6, 5, 4, 3, 2, 1}},
        {"pages 2 to 3, two copies collated, last page first", 0, 2, 3, 2, true, true, {3, 2, 3, 2}},
        {"pages 2 to 3, two copies not collated, last page first", 0, 2, 3, 2, false, true, {3, 3, 2, 2}},
        {"pages 6 to 9: the pages there are", 0, 6, 9, 1, true, false, {6, 7}},
        {"pages 6 to 9, last page first", 0, 6, 9, 1, true, true, {7, 6}},
        {"pages 8 to 9: none", 0, 8, 9, 2, true, true, {}},
        {"pages 9 to 10 inside a tall line", 1, 9, 10, 1, true, false, {9, 10}},
        {"the same, last page first", 1, 9, 10, 1, true, true, {10, 9}},
    };
    std::vector<QString> every[2];
    for (int document = 0; document < 2; ++document) {
        load(documents[document]);
        RecordingPrinter printer(A4);
        win->print(printer);
        every[document] = pageTexts(printer.pages);
    }
    ASSERT_EQ(every[0].size(), 7u);
    ASSERT_GT(every[1].size(), 11u) << "the tall line takes more than ten pages";
    load(documents[0]);
    RecordingPrinter all(A4);
    win->print(all);
    const std::vector<QString> firstLines = firstTexts(all.pages);
    EXPECT_EQ(firstLines.front(), QStringLiteral("L000"));
    EXPECT_EQ(firstLines[1], QStringLiteral("L%1").arg(rowsPerPage, 3, 10, QLatin1Char('0')));

    int loaded = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.document != loaded) {
            load(documents[c.document]);
            loaded = c.document;
        }
        messages.clear();
        RecordingPrinter printer(A4, c.printerMakesCopies);
        printer.setFromTo(c.from, c.to);
        printer.setCopyCount(c.copies);
        printer.setCollateCopies(c.collate);
        printer.setPageOrder(c.lastPageFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        ASSERT_EQ(printer.copyCount(), c.copies);
        win->print(printer);

        std::vector<QString> expected;
        for (const int page : c.pages)
            expected.push_back(every[c.document][static_cast<std::size_t>(page - 1)]);
        const std::vector<QString> printed = pageTexts(printer.pages);
        EXPECT_EQ(printed, expected);
        EXPECT_EQ(printer.pages.begun(), !c.pages.empty());
        // A run that prints nothing says so, with the pages the document has.
        EXPECT_EQ(messages, c.pages.empty() ? QStringList{QStringLiteral("Nothing was printed: the document has 7 pages.")}
                                            : QStringList{});
        if (c.document == 0) {
            std::vector<QString> expectedFirst;
            for (const int page : c.pages)
                expectedFirst.push_back(firstLines[static_cast<std::size_t>(page - 1)]);
            EXPECT_EQ(firstTexts(printer.pages), expectedFirst);
        }
    }
}

// A document of more than 9,999 pages, a page of one row each: the print dialog's page boxes take
// its last pages, and the pages they show are those printed. A range past its end prints nothing,
// says how many pages it has, and leaves an earlier PDF of the name as it was.
TEST_F(EditorWinPrintTest, ThePageBoxesReachTheLastPageOfADocumentOfMoreThan9999Pages)
{
    constexpr int pageCount = 10010;
    const QPageLayout oneRow(QPageSize(QSizeF(200, 20), QPageSize::Point), QPageLayout::Portrait, QMarginsF());
    const auto read = [this] {
        QFile file(pdfPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    PrintDialog::setHandler([&](const QPageLayout&) { return pdfPrinter(oneRow); });
    load(U"Print 1");
    win->print();
    const QByteArray earlier = read();
    ASSERT_FALSE(earlier.isEmpty());
    load(numberedLines(pageCount));
    PrintDialog::setHandler([&](const QPageLayout&) {
        std::unique_ptr<QPrinter> printer = pdfPrinter(oneRow);
        printer->setFromTo(pageCount + 1, pageCount + 5);
        return printer;
    });
    win->print();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Nothing was printed: the document has 10010 pages.")});
    EXPECT_EQ(read(), earlier);
    ASSERT_TRUE(QFile::remove(pdfPath));

    // The real dialog, as the print command shows it, with the pages typed into its boxes.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(oneRow);
    printer.setOutputFileName(pdfPath);
    const std::unique_ptr<QPrintDialog> dialog = PrintDialog::dialogFor(printer);
    dialog->show();
    auto* const range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
    auto* const from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
    auto* const to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
    ASSERT_TRUE(range && from && to);
    range->setChecked(true);
    from->setValue(pageCount - 2);
    to->setValue(pageCount + 5);
    EXPECT_EQ(from->text(), QStringLiteral("10008"));
    EXPECT_EQ(to->text(), QStringLiteral("10015"));
    dialog->accept();
    ASSERT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    ASSERT_EQ(printer.outputFileName(), pdfPath);
    EXPECT_EQ(printer.fromPage(), pageCount - 2);
    EXPECT_EQ(printer.toPage(), pageCount + 5);
    // The dialog offers no paper this small and leaves a sheet of its own on the printer.
    printer.setPageLayout(oneRow);
    messages.clear();
    win->print(printer);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(pdfPageCount(), 3);
}

} // namespace

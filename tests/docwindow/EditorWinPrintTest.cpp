// Page setup per window and printing page by page: frames, consecutive line ranges, numbers,
// what is printed within the frame and what printing leaves of the lines.

#include "tests/docwindow/EditorWinPrintFixture.h"

#include <QStandardPaths>

namespace {

TEST_F(EditorWinPrintTest, AnEmptyDocumentPrintsOneFramedPage)
{
    load(U"");
    EXPECT_EQ(lastLines(printOnImages(QSize(300, 200))), std::vector<int>{0});
    ASSERT_EQ(pages.size(), 1u);
    const QImage& page = pages.front();
    // The frame lies on the printable area's own edges, from its origin.
    for (const QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 199), QPoint(299, 199), QPoint(150, 0)})
        EXPECT_EQ(page.pixel(corner), FrameInk) << corner.x() << "," << corner.y();
    EXPECT_EQ(page.pixel(1, 1), White);

    PrintDialog::setHandler([this](const QPageLayout& layout) { return pdfPrinter(layout); });
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("FilePrint")));
    EXPECT_EQ(pdfPageCount(), 1);
}

TEST_F(EditorWinPrintTest, PagesFollowEachOtherWithoutALineTwiceOrMissing)
{
    load(numberedLines(60));
    const std::vector<int> ends = lastLines(printOnImages(QSize(300, 200)));
    ASSERT_GE(ends.size(), 4u);
    EXPECT_EQ(pages.size(), ends.size());
    EXPECT_EQ(ends.back(), 59);
    for (std::size_t i = 1; i < ends.size(); ++i)
        EXPECT_GT(ends[i], ends[i - 1]);
    // Every page but the last is full: the lines of a page are its height over the row height.
    const int perPage = ends.front() + 1;
    for (std::size_t i = 1; i + 1 < ends.size(); ++i)
        EXPECT_EQ(ends[i] - ends[i - 1], perPage) << i;

    // The same through the print dialog, onto PDF pages of the window's layout.
    PrintDialog::setHandler([this](const QPageLayout& layout) { return pdfPrinter(layout); });
    // A point is a pixel of the control at any printer resolution: 300 lines of 12 pixels take
    // several pages of a sheet under 800 points high.
    load(numberedLines(300));
    win->print();
    EXPECT_GE(pdfPageCount(), 4);
    EXPECT_LE(pdfPageCount(), 8);
}

TEST_F(EditorWinPrintTest, AWrappedLineThatDoesNotFitStartsTheNextPageWhole)
{
    // Three short lines, then one that wraps onto many rows: it does not fit below them, though
    // it fits a page.
    const std::u32string longLine(200, U'x');
    load(U"a\nb\nc\n" + longLine + U"\nd");
    const QSize size(200, 150);
    const std::vector<int> ends = lastLines(printOnImages(size));
    ASSERT_GE(ends.size(), 2u);
    EXPECT_EQ(ends[0], 2) << "the long line waits for the next page";
    EXPECT_EQ(ends.back(), 4);
    // The first page holds the three short lines and nothing of the long one.
    const int threeRows = static_cast<int>(std::ceil(3 * QFontMetricsF(PixelFont::make(field().TextFont(), 12)).height()));
    const QImage& first = pages.front();
    EXPECT_TRUE(hasInk(first, TextInk, QRect(1, 1, size.width() - 2, threeRows)));
    EXPECT_FALSE(hasInk(first, TextInk, QRect(1, threeRows + 1, size.width() - 2, size.height() - threeRows - 2)));
    const QImage& second = *std::next(pages.begin());
    EXPECT_TRUE(hasInk(second, TextInk, QRect(1, 1, size.width() - 2, 20)));

    // A line taller than a page starts below the line before it, since waiting would gain
    // nothing, and goes on over the next pages row after row; then the next line.
    load(U"a\n" + std::u32string(800, U'x') + U"\nz");
    const std::vector<PrintPosition> tall = printOnImages(QSize(200, 60));
    ASSERT_GE(tall.size(), 3u);
    EXPECT_EQ(tall.back(), PrintPosition{3});
    // Pages end inside the long line, further each time, until one ends with it (or with z).
    std::size_t page = 0;
    for (; tall[page].line == 1; ++page)
        EXPECT_GT(tall[page].row, page == 0 ? 0 : tall[page - 1].row) << page;
    EXPECT_GE(page, 2u);
    EXPECT_GE(page + 2, tall.size());
}

// A string of 1,500 numbered words between two short lines takes about three pages of rows: every
// word is printed once, in order, between the two lines, and with line numbers shown each line's
// number stands before its first row only. The pages keep the texts drawn on them, to be read back.
TEST_F(EditorWinPrintTest, ALineOfSeveralPagesPrintsEveryWordOnceInOrder)
{
    const std::u32string document = U"Print \"top line\"\n" + numberedWordsInAString(1500) + U"\nPrint \"end line\"";
    load(document);
    const QSize page(540, 770); // an A4 sheet's printable area, in points
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "numbered" : "not numbered");
        field().setDisplayLineNumbers(shown);
        RecordedPages pages(page.width(), page.height());
        QPainter g(&pages);
        const std::vector<PrintPosition> ends = win->printPages(g, QSizeF(page), [&pages] { pages.newPage(); });
        g.end();

        EXPECT_EQ(pages.characters(TextInk).toStdString(),
                  RecordedPages::nonBlank(QString::fromStdU32String(document)).toStdString());
        const auto insideTheLongLine = std::count_if(ends.begin(), ends.end(), [](const PrintPosition& end) {
            return end.line == 1 && end.row > 0;
        });
        EXPECT_GE(insideTheLongLine, 2) << "the long line needs more than two pages";
        EXPECT_EQ(ends.back(), PrintPosition{3});
        EXPECT_EQ(pages.characters(NumberInk).toStdString(), shown ? "123" : "");
        if (shown) {
            const RecordedPages::DrawnText* number = pages.textStartingAt(NumberInk, 1);
            const RecordedPages::DrawnText* first = pages.textStartingAt(TextInk, static_cast<int>(QStringLiteral("Print\"topline\"").size()));
            ASSERT_TRUE(number && first);
            EXPECT_EQ(first->text, QStringLiteral("x"));
            EXPECT_EQ(number->page, first->page);
            EXPECT_EQ(number->at.y(), first->at.y());
        }
    }
}

// Past the first 4,096 characters of a long line, words reach a PDF file as the same words on a
// short line do, whole: poppler reads an accent with its letter and the forms that Persian letters
// take when joined, in the rows of the tail that hold a word whole.
TEST_F(EditorWinPrintTest, ALongLinesTailReachesAPdfAsTheSameWordsOnAShortLine)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "the pages are read through pdftotext (poppler-utils), which is missing";
    const std::u32string words = U"cafe\u0301 Vie\u0323\u0302t \u06A9\u062A\u0627\u0628\u062E\u0627\u0646\u0647";
    std::u32string tail;
    for (int i = 0; i < 20; ++i) {
        tail += U' ';
        tail += words;
    }
    load(words + U"\n" + std::u32string(TextLine::longLineHead, U'x') + tail);
    ASSERT_TRUE(field().private_lines()->lineApart(1)->isLong());
    const auto [shortLine, longLine] = printedFirstRowAndRest();
    ASSERT_EQ(shortLine.size(), 3) << shortLine.join(u' ').toStdString();
    for (const QString& word : shortLine)
        EXPECT_TRUE(longLine.contains(word)) << word.toStdString();
}

// A word that crosses the end of a long line's first 4,096 characters reaches a PDF file whole, as
// on a short line: a Persian word whose non-joiner stands at 4,096, and one whose kasra does.
TEST_F(EditorWinPrintTest, AWordAcrossALongLinesHeadEndReachesAPdfAsOnAShortLine)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "the pages are read through pdftotext (poppler-utils), which is missing";
    const std::u32string words[] = {U"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645", U"\u0633\u0628\u0650\u0631"};
    // Each word's second letter at 4,095.
    const std::u32string before = std::u32string(TextLine::longLineHead - 3, U'x') + U' ';
    load(words[0] + U" " + words[1] + U"\n" + before + words[0] + U" end\n" + before + words[1] + U" end\n");
    for (const int line : {1, 2})
        ASSERT_TRUE(field().private_lines()->lineApart(line)->isLong());
    const auto [shortLine, longLines] = printedFirstRowAndRest();
    ASSERT_EQ(shortLine.size(), 2) << shortLine.join(u' ').toStdString();
    for (const QString& word : shortLine)
        EXPECT_TRUE(longLines.contains(word)) << word.toStdString();
}

TEST_F(EditorWinPrintTest, LineNumbersArePrintedWhenTheControlShowsThem)
{
    load(numberedLines(30));
    for (const bool shown : {false, true}) {
        field().setDisplayLineNumbers(shown);
        printOnImages(QSize(300, 200));
        ASSERT_GE(pages.size(), 2u);
        for (const QImage& page : pages)
            EXPECT_EQ(hasInk(page, NumberInk, page.rect().adjusted(1, 1, -1, -1)), shown);
    }
}

TEST_F(EditorWinPrintTest, EachWindowKeepsItsOwnPageSetupAndACancelledOneChangesNothing)
{
    const QPageLayout portrait(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36));
    std::optional<QPageLayout> answer = portrait;
    std::optional<QPageLayout> shown;
    PageSetupDialog::setHandler([&](const QPageLayout& layout) {
        shown = layout;
        return answer;
    });
    EditorWin* const other = new EditorWin();
    const int otherMargin = other->TestField()->RightMarginAtPixel();

    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("FilePageSetup")));
    ASSERT_TRUE(win->PrinterSetupString);
    EXPECT_TRUE(win->PrinterSetupString->isEquivalentTo(portrait));
    EXPECT_EQ(field().RightMarginAtPixel(), static_cast<int>(portrait.paintRect(QPageLayout::Point).width()));
    EXPECT_FALSE(other->PrinterSetupString);
    EXPECT_EQ(other->TestField()->RightMarginAtPixel(), otherMargin);

    // The next dialog starts from the window's setup; cancelling it keeps setup and margin line.
    answer.reset();
    win->MenuItemAction(QStringLiteral("FilePageSetup"));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isEquivalentTo(portrait));
    EXPECT_TRUE(win->PrinterSetupString->isEquivalentTo(portrait));
    EXPECT_EQ(field().RightMarginAtPixel(), static_cast<int>(portrait.paintRect(QPageLayout::Point).width()));

    // Printing offers the window's own setup; a window without one offers the default.
    answer = A5Landscape;
    other->MenuItemAction(QStringLiteral("FilePageSetup"));
    PrintDialog::setHandler([this](const QPageLayout& layout) { return pdfPrinter(layout); });
    win->print();
    ASSERT_TRUE(offered);
    EXPECT_TRUE(offered->isEquivalentTo(portrait));
    other->print();
    EXPECT_TRUE(offered->isEquivalentTo(A5Landscape));
    delete other;

    // Applying the preferences again puts the margin line back where they have it.
    ASSERT_TRUE(QuorvelModule::mPref);
    const int preferred = QuorvelModule::mPref->RightMarginAtPixel;
    QuorvelModule::mPref->RightMarginAtPixel = 321;
    win->InitEditor();
    EXPECT_EQ(field().RightMarginAtPixel(), 321);
    QuorvelModule::mPref->RightMarginAtPixel = preferred;
    EXPECT_TRUE(win->PrinterSetupString->isEquivalentTo(portrait)) << "the page setup stays";

    // A cancelled print dialog prints nothing.
    QFile::remove(pdfPath);
    PrintDialog::setHandler([](const QPageLayout&) { return nullptr; });
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("FilePrint")));
    EXPECT_FALSE(QFile::exists(pdfPath));
}

// No text is printed outside the frame, however a line is indented or however wide its letters:
// the pages are larger than the printable area, so that anything drawn past it shows. Every word
// is still printed, once and in order.
TEST_F(EditorWinPrintHighlightedTest, NoTextIsPrintedOutsideTheFrame)
{
    std::u32string words;
    for (int i = 0; i < 120; ++i)
        words += TextConvert::toU32(QStringLiteral(" q%1").arg(i, 3, 10, QLatin1Char('0')));
    const struct {
        const char* what;
        bool indentVisually;
        QString font;
        std::u32string text;
    } cases[] = {
        {"an indented long line, indented visually", true, QStringLiteral("DejaVu Sans Mono"),
         U"Sub Foo()\n  If x Then\n   " + words + U"\n  End If\nEnd Sub"},
        {"the same in a proportional font", true, QStringLiteral("DejaVu Sans"),
         U"Sub Foo()\n  If x Then\n   " + words + U"\n  End If\nEnd Sub"},
        {"a long line's tail of wide letters", false, QStringLiteral("DejaVu Sans"), std::u32string(10000, U'W')},
        {"a tail of wide and narrow letters", false, QStringLiteral("DejaVu Sans"),
         std::u32string(3000, U'i') + std::u32string(3000, U'm') + std::u32string(3000, U'W')},
    };
    const QSize area(523, 770);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        field().setTextFont(c.font);
        field().setIndentVisually(false);
        load(c.text);
        waitForHighlighting();
        field().setIndentVisually(c.indentVisually);
        waitForHighlighting();
        if (c.indentVisually) {
            ASSERT_GT(field().private_lines()->lineApart(2)->indent(), 0);
        }

        printOnImages(area, area + QSize(40, 40));
        int page = 0;
        for (const QImage& image : pages)
            EXPECT_FALSE(drawsOutside(image, area)) << "page " << ++page;

        RecordedPages recorded(area.width(), area.height());
        QPainter g(&recorded);
        win->printPages(g, QSizeF(area), [&recorded] { recorded.newPage(); });
        g.end();
        EXPECT_EQ(everyCharacter(recorded), RecordedPages::nonBlank(QString::fromStdU32String(field().Text())));
    }
}

// Printing goes over every line of the document: it makes no line object the document had not made
// yet, and the lines it had made hold their segments as before, in the same compact form.
TEST_F(EditorWinPrintHighlightedTest, APrintedDocumentsLinesHoldNoMoreThanBeforeThePrint)
{
    std::u32string text;
    for (int i = 0; i < 2000; ++i)
        text += TextConvert::toU32(QStringLiteral("Print \"line %1\" ' a comment\n").arg(i));
    load(text);
    waitForHighlighting();
    QApplication::processEvents(); // the lines in view are painted, and made
    const std::shared_ptr<LineManager> table = field().private_lines();
    struct Held {
        bool made;
        bool compact;
        std::size_t segments;
        bool operator==(const Held&) const = default;
    };
    const auto held = [&table] {
        std::vector<Held> lines;
        for (int i = 0; i < table->Count(); ++i) {
            const TextLine* const line = table->madeLine(i);
            lines.push_back(
                {line != nullptr, line && line->segments().isCompact(), line ? line->segments().size() : 0});
        }
        return lines;
    };
    const std::vector<Held> before = held();
    ASSERT_TRUE(before.front().made && before.front().compact && before.front().segments > 0);
    ASSERT_FALSE(before.back().made);

    RecordingPrinter printer(A4);
    win->print(printer);
    ASSERT_GT(printer.pages.pageCount(), 30);
    EXPECT_TRUE(held() == before);
    EXPECT_EQ(everyCharacter(printer.pages), RecordedPages::nonBlank(QString::fromStdU32String(text)));

    // A line not made is printed as its object would print it, in its colours.
    for (int i = 0; i < table->Count(); ++i)
        ASSERT_TRUE(table->getLine(i));
    RecordingPrinter made(A4);
    win->print(made);
    EXPECT_EQ(pageTexts(made.pages), pageTexts(printer.pages));
}

// Grayscale, chosen in the print dialog for a PDF file, which has no colour mode of its own, prints
// the page in grey: the text in each style's grey, the line numbers, the frame. Color keeps the
// colours of the same page.
TEST_F(EditorWinPrintHighlightedTest, GrayscaleGivesAPdfFileGreyPagesAndColorKeepsTheirColours)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "the pages are seen through pdftoppm (poppler-utils), which is missing";
    field().setDisplayLineNumbers(true);
    expectColourOnlyInColourMode(
        [this](const QPageLayout& layout, QPrinter::ColorMode mode) {
            std::unique_ptr<QPrinter> printer = pdfPrinter(layout);
            printer->setColorMode(mode);
            return printer;
        },
        [this] { return renderedPages(pdfPath); });
}

} // namespace

#include "editor/view/CodeEditorPrinter.h"

#include "RecordedPages.h"

#include "platform/Color.h"
#include "platform/CriticalSection.h"
#include "textmodel/DataRange.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr Color White = 0xFFFFFF;
constexpr Color Ink = 0x102030;
constexpr Color NumberInk = 0x888888;
constexpr Color SeparatorInk = 0xCCCCCC;

// Pages are white images printed in a monospaced pixel font without antialiasing, so that every
// inked pixel has exactly the colour it was drawn in.
class CodeEditorPrinterTest : public ::testing::Test {
protected:
    static constexpr int PageWidth = 400;
    static constexpr int PageHeight = 300;
    static constexpr int Left = 10;
    static constexpr int Top = 8;

    void SetUp() override { MessageCenter::resetForTests(); }
    void TearDown() override
    {
        painter.reset();
        MessageCenter::resetForTests();
    }

    void load(const std::u32string& text)
    {
        storage->setText(text);
        lines->setText(storage->Length());
    }

    static std::u32string numberedLines(int count)
    {
        std::u32string text;
        for (int i = 0; i < count; ++i) {
            const std::string line = "line " + std::to_string(i) + "\n";
            text.append(line.begin(), line.end());
        }
        text.pop_back();
        return text;
    }

    // A fresh white page and a printer on it.
    CodeEditorPrinter& newPage(int width = PageWidth, int height = PageHeight)
    {
        painter.reset();
        page = QImage(width, height, QImage::Format_RGB32);
        page.fill(toQColor(White));
        painter = std::make_unique<QPainter>(&page);
        painter->setRenderHint(QPainter::TextAntialiasing, false);
        painter->setFont(pageFont());
        printer = std::make_unique<CodeEditorPrinter>(painter.get(), storage, lines, Ink, false, false);
        return *printer;
    }

    static QFont pageFont()
    {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(14);
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }
    static double widthOf(const std::u32string& text)
    {
        return QFontMetricsF(pageFont()).horizontalAdvance(QString::fromStdU32String(text));
    }
    static double textHeight() { return QFontMetricsF(pageFont()).height(); }
    int rowTop(int row) const { return static_cast<int>(Top + row * textHeight()); }

    Color at(int x, int y) const { return fromQColor(page.pixelColor(x, y)); }

    // The leftmost column in left <= x < right with a pixel of the colour in the rows top <= y < bottom.
    int firstColumnOf(Color colour, int top, int bottom, int left = 0, int right = 1 << 30) const
    {
        for (int x = std::max(left, 0); x < std::min(right, page.width()); ++x)
            for (int y = std::max(top, 0); y < std::min(bottom, page.height()); ++y)
                if (at(x, y) == colour)
                    return x;
        return -1;
    }
    bool rowHas(Color colour, int row) const { return firstColumnOf(colour, rowTop(row), rowTop(row + 1)) >= 0; }

    // Drives the pages as a caller does: from the line after the last one drawn until the last
    // line is printed, stopping on -1; answers the result of every call.
    std::vector<int> printAll(int pageHeight, bool wrap, bool numbers, int rectangleHeight = -1)
    {
        if (rectangleHeight < 0)
            rectangleHeight = pageHeight - 2 * Top;
        std::vector<int> results;
        const int last = lines->Count() - 1;
        DataRange range(0, last);
        for (int pages = 0; pages < 1000; ++pages) {
            CodeEditorPrinter& p = newPage(PageWidth, pageHeight);
            const int n = p.DrawBlock(Left, Top, PageWidth - 2 * Left, rectangleHeight, &range, wrap, numbers);
            results.push_back(n);
            if (n < 0 || n >= last)
                break;
            range = DataRange(n + 1, last - (n + 1));
        }
        return results;
    }

    std::shared_ptr<GapBuffer> storage = std::make_shared<GapBuffer>();
    std::shared_ptr<LineManager> lines = std::make_shared<LineManager>(*storage, 4);
    QImage page;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<CodeEditorPrinter> printer;
};

TEST_F(CodeEditorPrinterTest, WithoutAPainterNothingIsPrintedAndEveryPageLoopStops)
{
    load(numberedLines(5));
    CodeEditorPrinter none(nullptr, storage, lines, Ink, false, false);
    const DataRange all(0, 4);
    EXPECT_EQ(none.DrawBlock(0, 0, 100, 100, &all, true, true), -1);
    EXPECT_EQ(none.DrawBlock(0, 0, 100, 100, nullptr, false, false), -1);

    printer = std::make_unique<CodeEditorPrinter>(nullptr, storage, lines, Ink, false, false);
    int calls = 0;
    DataRange range(0, 4);
    for (int n = 0; n < 4 && calls < 10; ++calls) {
        n = printer->DrawBlock(0, 0, 100, 100, &range, true, false);
        if (n < 0)
            break;
        range = DataRange(n + 1, 4 - (n + 1));
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(CodeEditorPrinterTest, EachPageAnswersItsLastLineAndThePagesCoverTheDocument)
{
    const int rows = static_cast<int>(std::floor(textHeight()));
    // A page of height h takes lines while the next baseline stays within Top + (h - 2 Top).
    const struct {
        const char* what;
        int lines;
        int pageHeight;
        int rectangleHeight; // -1: the page less its margins
        std::vector<int> pages;
    } cases[] = {
        {"one line", 1, 200, -1, {0}},
        {"everything on one page", 5, 200, -1, {4}},
        {"a page too small for one line still takes one", 3, 2 * Top + 1, -1, {0, 1, 2}},
        {"three lines a page", 7, 2 * Top + 3 * rows + rows / 2, -1, {2, 5, 6}},
        {"a rectangle reaching below the page ends at the page", 7, Top + 3 * rows + rows / 2, 1000, {2, 5, 6}},
    };
    for (const auto& c : cases) {
        load(numberedLines(c.lines));
        EXPECT_EQ(printAll(c.pageHeight, true, true, c.rectangleHeight), c.pages) << c.what;
    }
}

TEST_F(CodeEditorPrinterTest, RangesIncludeBothEndsAndSkipLinesThatDoNotExist)
{
    load(numberedLines(6));
    const struct {
        const char* what;
        int offset;
        int length;
        int result;
        std::vector<bool> inkedRows;
    } cases[] = {
        {"a range of length 0 prints one line", 3, 0, 3, {true, false}},
        {"both ends included", 1, 2, 3, {true, true, true, false}},
        {"a last line before the first prints nothing", 4, -2, 2, {false}},
        {"lines past the end are skipped", 4, 10, 14, {true, true, false}},
        {"lines before the start are skipped", -2, 3, 1, {true, true, false}},
    };
    for (const auto& c : cases) {
        CodeEditorPrinter& p = newPage();
        const DataRange range(c.offset, c.length);
        EXPECT_EQ(p.DrawBlock(Left, Top, 300, 280, &range, true, false), c.result) << c.what;
        for (std::size_t row = 0; row < c.inkedRows.size(); ++row)
            EXPECT_EQ(rowHas(Ink, static_cast<int>(row)), c.inkedRows[row]) << c.what << ", row " << row;
    }
    // The line drawn first is the range's first line.
    CodeEditorPrinter& p = newPage();
    const DataRange third(3, 0);
    p.DrawBlock(Left, Top, 300, 280, &third, true, false);
    const QImage printed = page.copy(0, rowTop(0), PageWidth, rowTop(1) - rowTop(0));
    load(U"line 3");
    newPage().DrawBlock(Left, Top, 300, 280, nullptr, true, false);
    EXPECT_EQ(printed, page.copy(0, rowTop(0), PageWidth, rowTop(1) - rowTop(0)));
}

TEST_F(CodeEditorPrinterTest, LineNumbersStandRightAlignedInAColumnWideEnoughForTheLastNumber)
{
    load(numberedLines(100));
    CodeEditorPrinter& p = newPage(PageWidth, 2000);
    const DataRange range(97, 2); // lines 98 to 100
    EXPECT_EQ(p.DrawBlock(Left, Top, 300, 1900, &range, true, true), 99);

    const int column = static_cast<int>(widthOf(U"100.") + 4);
    const int textLeft = Left + column;
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const int top = rowTop(row);
        const int bottom = rowTop(row + 1);
        const int text = firstColumnOf(Ink, top, bottom);
        EXPECT_GE(text, textLeft);
        EXPECT_LE(text, textLeft + 2);
        // The numbers end a full stop's width and two pixels left of the text.
        const std::u32string number = row == 2 ? U"100" : (row == 0 ? U"98" : U"99");
        const int numberLeft = static_cast<int>(textLeft - widthOf(number + U".") - 2);
        const int inked = firstColumnOf(NumberInk, top, bottom);
        EXPECT_GE(inked, numberLeft);
        EXPECT_LE(inked, numberLeft + 2);
        EXPECT_LT(firstColumnOf(NumberInk, top, bottom, numberLeft + static_cast<int>(widthOf(number)) + 1), 0);
        // The separator spans the row.
        for (int y = top; y < bottom; ++y)
            ASSERT_EQ(at(textLeft - 2, y), SeparatorInk) << y;
    }
    EXPECT_NE(at(textLeft - 2, rowTop(3) + 1), SeparatorInk);
}

TEST_F(CodeEditorPrinterTest, WithoutNumbersTheTextHasTheWholeWidth)
{
    load(U"abcdefghij");
    CodeEditorPrinter& p = newPage();
    const int width = static_cast<int>(std::ceil(10 * widthOf(U"m"))) + 1;
    EXPECT_EQ(p.DrawBlock(Left, Top, width, 200, nullptr, true, false), 0);
    const int text = firstColumnOf(Ink, 0, PageHeight);
    EXPECT_GE(text, Left);
    EXPECT_LE(text, Left + 2);
    EXPECT_FALSE(rowHas(Ink, 1)) << "all ten characters fit on one row";
    EXPECT_EQ(firstColumnOf(NumberInk, 0, PageHeight), -1);
    EXPECT_EQ(firstColumnOf(SeparatorInk, 0, PageHeight), -1);
}

TEST_F(CodeEditorPrinterTest, AWrappedLineAdvancesByItsRowsAndItsSeparatorSpansThem)
{
    // Ten characters, rows of four: three rows, then the next line.
    load(U"abcdefghij\nnext");
    const double charWidth = widthOf(U"m");
    const int column = static_cast<int>(widthOf(U"2.") + 4);
    CodeEditorPrinter& p = newPage();
    EXPECT_EQ(p.DrawBlock(Left, Top, column + static_cast<int>(4.5 * charWidth), 280, nullptr, true, true), 1);
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(rowHas(Ink, row)) << row;
    EXPECT_FALSE(rowHas(Ink, 4));
    // The second number stands on the fourth row.
    EXPECT_FALSE(rowHas(NumberInk, 1));
    EXPECT_FALSE(rowHas(NumberInk, 2));
    EXPECT_TRUE(rowHas(NumberInk, 3));
    for (int y = rowTop(0); y < rowTop(4); ++y)
        ASSERT_EQ(at(Left + column - 2, y), SeparatorInk) << y;

    // Without wrap the long line keeps one row and is cut at the width.
    CodeEditorPrinter& cut = newPage();
    EXPECT_EQ(cut.DrawBlock(Left, Top, column + static_cast<int>(4.5 * charWidth), 280, nullptr, false, true), 1);
    EXPECT_TRUE(rowHas(Ink, 1));
    EXPECT_FALSE(rowHas(Ink, 2));
    EXPECT_TRUE(rowHas(NumberInk, 1));
    EXPECT_LT(firstColumnOf(Ink, rowTop(0), rowTop(1), Left + column + static_cast<int>(4.5 * charWidth)), 0);
}

TEST_F(CodeEditorPrinterTest, APageIsDrawnUnderTheLinesLockAndLeavesItFree)
{
    load(numberedLines(3));
    EXPECT_EQ(newPage().DrawBlock(Left, Top, 300, 280, nullptr, true, false), 2);
    ASSERT_TRUE(lines->linesLock);
    EXPECT_FALSE(lines->linesLock->isHeldByCurrentThread());

    // A section already held by this thread is entered again, as the paint's is.
    lines->linesLock->enter();
    EXPECT_EQ(newPage().DrawBlock(Left, Top, 300, 280, nullptr, true, false), 2);
    lines->linesLock->leave();
    EXPECT_FALSE(lines->linesLock->isHeldByCurrentThread());
}

TEST_F(CodeEditorPrinterTest, AMultiPageDocumentPrintsToAPdfPageByPage)
{
    load(numberedLines(150));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("printed.pdf"));
    QPrinter pdf(QPrinter::ScreenResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setResolution(72); // a point is a pixel
    pdf.setPageSize(QPageSize(QPageSize::A4));

    QPainter g(&pdf);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    g.setFont(font);
    CodeEditorPrinter p(&g, storage, lines, Ink, false, false);
    const QRect area(0, 0, pdf.width(), pdf.height());
    const int last = lines->Count() - 1;
    DataRange range(0, last);
    std::vector<int> ends;
    for (int pages = 0; pages < 100; ++pages) {
        const int n = p.DrawBlock(area.x(), area.y(), area.width(), area.height(), &range, true, true);
        ends.push_back(n);
        if (n < 0 || n >= last)
            break;
        pdf.newPage();
        range = DataRange(n + 1, last - (n + 1));
    }
    ASSERT_TRUE(g.end());

    ASSERT_GE(ends.size(), 2u) << "150 lines take more than one page";
    EXPECT_EQ(ends.back(), last);
    for (std::size_t i = 1; i < ends.size(); ++i)
        EXPECT_GT(ends[i], ends[i - 1]);
    // Every page but the last holds as many lines as fit: the page height over the row height.
    const int perPage = ends.front() + 1;
    EXPECT_NEAR(perPage, pdf.height() / QFontMetricsF(font, &pdf).height(), 1.0);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains(QByteArray("/Count ") + QByteArray::number(static_cast<int>(ends.size()))))
        << "one PDF page per call";
}

// A line that needs more rows than a page holds: the rows that do not fit continue at the top of
// the next page, each once and in order, and the number stands before the first row only. The
// pages are read back as the texts drawn on them.
TEST_F(CodeEditorPrinterTest, ALineTallerThanAPageGoesOnRowByRowOverTheNextPages)
{
    const struct {
        const char* what;
        std::u32string middle;
    } cases[] = {
        {"words wrapped between them", numberedWordsInAString(600)},
        {"a long line's head and its tail", numberedWordsInAString(1500)},
        {"one word wider than any row", [] {
             std::u32string digits;
             for (int i = 0; i < 3000; ++i)
                 digits += static_cast<char32_t>(U'0' + i % 10);
             return digits;
         }()},
    };
    const std::u32string topLine = U"Print \"top line\"";
    const int rectangleHeight = PageHeight - 2 * Top;
    const int rowsPerPage = static_cast<int>(rectangleHeight / textHeight());
    const QFontMetricsF metrics(pageFont());
    for (const auto& c : cases) {
        for (const bool numbers : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (numbers ? ", numbered" : ""));
            const std::u32string document = topLine + U"\n" + c.middle + U"\nPrint \"end line\"";
            load(document);
            RecordedPages pages(PageWidth, PageHeight);
            QPainter g(&pages);
            g.setFont(pageFont());
            CodeEditorPrinter p(&g, storage, lines, Ink, false, false);
            const DataRange all(0, 2);
            std::vector<PrintPosition> ends;
            PrintPosition next;
            for (int page = 0; page < 100; ++page) {
                const std::optional<PrintPosition> end =
                    p.DrawBlock(Left, Top, PageWidth - 2 * Left, rectangleHeight, &all, next, true, numbers);
                ASSERT_TRUE(end);
                ends.push_back(*end);
                if (end->line > 2)
                    break;
                ASSERT_LT(next, *end) << "every page takes a row";
                next = *end;
                pages.newPage();
            }
            g.end();

            // Each character once, in order, and every row within the page's rectangle.
            const QString expected = RecordedPages::nonBlank(QString::fromStdU32String(document));
            const QRgb ink = toQColor(Ink).rgb();
            EXPECT_EQ(pages.characters(ink).toStdString(), expected.toStdString());
            const auto outside = std::count_if(pages.drawn().begin(), pages.drawn().end(), [&](const auto& text) {
                const double top = text.at.y() - metrics.ascent();
                return top < Top - 0.5 || top + metrics.height() > Top + rectangleHeight + 0.5;
            });
            EXPECT_EQ(outside, 0) << "texts drawn past the rectangle";

            // The long line starts below the top line, since it would not fit a page of its own
            // either; then full pages of its rows; then its last rows and the end line.
            std::size_t page = 0;
            for (; page < ends.size() && ends[page].line == 1; ++page)
                EXPECT_EQ(ends[page].row, static_cast<int>(page + 1) * rowsPerPage - 1) << page;
            EXPECT_GE(page, 2u) << "pages that end inside the long line";
            EXPECT_GE(page + 2, ends.size()) << "then at most a page that ends with it";
            EXPECT_EQ(ends.back(), PrintPosition{3});
            EXPECT_EQ(pages.pageCount(), static_cast<int>(ends.size()));

            // The numbers stand on the first row of their lines, continued rows have none.
            const QRgb numberInk = toQColor(NumberInk).rgb();
            EXPECT_EQ(pages.characters(numberInk).toStdString(), numbers ? "123" : "");
            if (!numbers)
                continue;
            // Where each line's characters begin among all of them.
            const auto charactersOf = [](const std::u32string& text) {
                return static_cast<int>(RecordedPages::nonBlank(QString::fromStdU32String(text)).size());
            };
            const int starts[] = {0, charactersOf(topLine), charactersOf(topLine) + charactersOf(c.middle)};
            for (int line = 0; line < 3; ++line) {
                SCOPED_TRACE(line);
                const RecordedPages::DrawnText* number = pages.textStartingAt(numberInk, line);
                const RecordedPages::DrawnText* first = pages.textStartingAt(ink, starts[line]);
                ASSERT_TRUE(number && first);
                EXPECT_EQ(number->page, first->page);
                EXPECT_EQ(number->at.y(), first->at.y());
            }
        }
    }
}

} // namespace

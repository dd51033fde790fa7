// Page setup per window and printing page by page: frames, consecutive line ranges, numbers.

#include "tests/docwindow/EditorWinFixture.h"
#include "tests/editor/view/RecordedPages.h"

#include "app/PreferClass.h"
#include "platform/PageSetupDialog.h"
#include "platform/PixelFont.h"
#include "platform/PrintDialog.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cmath>
#include <list>

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb FrameInk = 0xFFCCCCCC;
constexpr QRgb TextInk = 0xFF000000;
constexpr QRgb NumberInk = 0xFF888888;

class EditorWinPrintTest : public EditorWinFixture {
protected:
    void SetUp() override
    {
        useDefinition = false;
        EditorWinFixture::SetUp();
        field().setTextFont(QStringLiteral("DejaVu Sans Mono"));
        field().setTextSize(12);
        field().setTextColor(0x000000);
    }
    void TearDown() override
    {
        PageSetupDialog::setHandler({});
        PrintDialog::setHandler({});
        EditorWinFixture::TearDown();
    }

    static std::u32string numberedLines(int count)
    {
        std::u32string text;
        for (int i = 0; i < count; ++i)
            text += TextConvert::toU32(QStringLiteral("line %1\n").arg(i));
        text.pop_back();
        return text;
    }

    // The last line each page ended in, whole or in part.
    static std::vector<int> lastLines(const std::vector<PrintPosition>& ends)
    {
        std::vector<int> last;
        for (const PrintPosition& end : ends)
            last.push_back(end.row == 0 ? end.line - 1 : end.line);
        return last;
    }

    // Prints onto white images of the size, one a page; answers where each page ended.
    std::vector<PrintPosition> printOnImages(QSize size)
    {
        pages.clear();
        const auto newImage = [this, size] {
            pages.emplace_back(size, QImage::Format_RGB32);
            pages.back().fill(White);
        };
        newImage();
        QPainter g(&pages.back());
        const std::vector<PrintPosition> ends = win->printPages(g, QSizeF(size), [&] {
            // The painter moves on to a fresh image with the font the control gave it.
            const QFont font = g.font();
            g.end();
            newImage();
            g.begin(&pages.back());
            g.setFont(font);
        });
        g.end();
        return ends;
    }

    static bool hasInk(const QImage& page, QRgb ink, QRect area)
    {
        area &= page.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (page.pixel(x, y) == ink)
                    return true;
        return false;
    }

    // A PDF printer the print dialog answers with; remembers the layout it was offered.
    std::unique_ptr<QPrinter> pdfPrinter(const QPageLayout& layout)
    {
        offered = layout;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfPath);
        printer->setPageLayout(layout);
        return printer;
    }
    int pdfPageCount() const
    {
        QFile file(pdfPath);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = file.readAll();
        const int at = bytes.indexOf("/Count ");
        return at < 0 ? -1 : bytes.mid(at + 7, 8).split('\n').front().split(' ').front().toInt();
    }

    std::list<QImage> pages;
    QTemporaryDir folder;
    QString pdfPath = folder.filePath(QStringLiteral("printed.pdf"));
    std::optional<QPageLayout> offered;
};

const QPageLayout A5Landscape(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(30, 20, 30, 20));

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

} // namespace

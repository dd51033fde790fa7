#pragma once

// Printing a document window onto pictures, recorded pages and printers: the fixtures of the
// window's printing tests.

#include "tests/docwindow/EditorWinFixture.h"
#include "tests/docwindow/RecordingPrinter.h"
#include "tests/docwindow/RenderedPages.h"
#include "tests/editor/view/RecordedPages.h"
#include "tests/platform/RestrictedRun.h"

#include "app/PreferClass.h"
#include "platform/PageSetupDialog.h"
#include "platform/PixelFont.h"
#include "platform/PrintDialog.h"
#include "platform/SimpleMessageBox.h"
#include "textmodel/LineManager.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <iostream>
#include <list>

// The control in a monospaced pixel font of 12 points, in black, without the syntax definition
// unless a test says otherwise.
class EditorWinPrintTest : public EditorWinFixture {
protected:
    static constexpr QRgb White = 0xFFFFFFFF;
    static constexpr QRgb FrameInk = 0xFFCCCCCC;
    static constexpr QRgb TextInk = 0xFF000000;
    static constexpr QRgb NumberInk = 0xFF888888;

    static inline const QPageLayout A5Landscape{QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                                QMarginsF(30, 20, 30, 20)};
    // An A4 sheet with margins of half an inch: a printable area of 523 by 770 points.
    static inline const QPageLayout A4{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36)};

    void SetUp() override
    {
        useDefinition = withDefinition;
        EditorWinFixture::SetUp();
        field().setTextFont(QStringLiteral("DejaVu Sans Mono"));
        field().setTextSize(12);
        field().setTextColor(0x000000);
        SimpleMessageBox::setHandler([this](const QString& text) { messages << text; });
    }
    void TearDown() override
    {
        PageSetupDialog::setHandler({});
        PrintDialog::setHandler({});
        SimpleMessageBox::setHandler({});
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

    // Prints onto white images of the size, one a page; answers where each page ended. The pages
    // may be larger than the area printed on, to show what is drawn outside it.
    std::vector<PrintPosition> printOnImages(QSize size, QSize pageSize = {})
    {
        if (pageSize.isEmpty())
            pageSize = size;
        pages.clear();
        const auto newImage = [this, pageSize] {
            pages.emplace_back(pageSize, QImage::Format_RGB32);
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
    // The document printed to a PDF file without line numbers and read back through pdftotext: the
    // words of its first row, and the text after that row. The marks poppler puts around right-to-left
    // letters are left out.
    std::pair<QStringList, QString> printedFirstRowAndRest()
    {
        field().setDisplayLineNumbers(false);
        PrintDialog::setHandler([this](const QPageLayout& layout) { return pdfPrinter(layout); });
        win->print();
        QString text = pdfText(pdfPath);
        text.removeIf([](QChar c) { return c.unicode() >= 0x202A && c.unicode() <= 0x202E; });
        const qsizetype firstRowEnd = std::max<qsizetype>(text.indexOf(u'\n'), 0);
        return {text.left(firstRowEnd).split(u' ', Qt::SkipEmptyParts), text.mid(firstRowEnd)};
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

    // Each page's texts in the order drawn, with their places and colours: pages printed alike
    // read alike.
    static std::vector<QString> pageTexts(const RecordedPages& recorded)
    {
        std::vector<QString> texts(recorded.begun() ? static_cast<std::size_t>(recorded.pageCount()) : 0);
        for (const RecordedPages::DrawnText& text : recorded.drawn())
            texts[static_cast<std::size_t>(text.page)] += QStringLiteral("%1,%2 %3 %4\n")
                                                              .arg(text.at.x())
                                                              .arg(text.at.y())
                                                              .arg(text.colour, 0, 16)
                                                              .arg(text.text);
        return texts;
    }
    // The first text drawn in the text's ink on each page.
    static std::vector<QString> firstTexts(const RecordedPages& recorded)
    {
        std::vector<QString> first(recorded.begun() ? static_cast<std::size_t>(recorded.pageCount()) : 0);
        for (const RecordedPages::DrawnText& text : recorded.drawn()) {
            QString& page = first[static_cast<std::size_t>(text.page)];
            if (page.isEmpty() && text.colour == TextInk)
                page = text.text;
        }
        return first;
    }

    // Every character of the text drawn, in any colour but the line numbers', without blanks.
    static QString everyCharacter(const RecordedPages& recorded)
    {
        QString all;
        for (const RecordedPages::DrawnText& text : recorded.drawn())
            if (text.colour != NumberInk)
                all += text.text;
        return RecordedPages::nonBlank(all);
    }

    // Whether anything but the frame is drawn outside the printable area, or text on the frame.
    static bool drawsOutside(const QImage& page, QSize area)
    {
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const bool onFrameOrOutside = x >= area.width() - 1 || y >= area.height() - 1;
                const QRgb pixel = page.pixel(x, y);
                if (onFrameOrOutside && pixel != White && pixel != FrameInk)
                    return true;
            }
        return false;
    }

    // Runs the test again over a small disk made at the folder's sub-folder name (its path handed over
    // as "folder", beside the values) and checks how that went. Answers true in that run, where the
    // test does its work, and false in the test run, which then ends.
    bool inSmallDiskRun(const QString& name, const char* what, QMap<QString, QString> values = {})
    {
        if (RestrictedRun::inChild())
            return true;
        const QString disk = folder.filePath(name);
        EXPECT_TRUE(QDir().mkpath(disk));
        values.insert(QStringLiteral("folder"), disk);
        const RestrictedRun::Outcome outcome = RestrictedRun::thisTest(QStringLiteral("small-disk:") + disk, values);
        if (outcome.unavailable) {
            [&] { GTEST_SKIP() << "no small disk nor a file-size limit here: " << outcome.output.toStdString(); }();
            return false;
        }
        std::cout << what << " through " << outcome.how.toStdString() << '\n';
        EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
        return false;
    }

    bool withDefinition = false;
    std::list<QImage> pages;
    QTemporaryDir folder;
    QString pdfPath = folder.filePath(QStringLiteral("printed.pdf"));
    std::optional<QPageLayout> offered;
    // What the program told the user.
    QStringList messages;

    // Until the lines are coloured and indented, where the fixture has the syntax definition.
    void waitForHighlighting()
    {
        ASSERT_TRUE(waitInEventLoop(
            [this] { return !field().HighLighterTaskBusy() && !field().IndentationPending(); }, 60000));
    }

    // Prints a coloured program once in colour and once in grey on the printers made by printerIn
    // (given the layout offered and the colour mode), and checks the one page that reaches the paper
    // each time (printedPages, after the print): ink on both, colour only on the colour print.
    void expectColourOnlyInColourMode(
        const std::function<std::unique_ptr<QPrinter>(const QPageLayout&, QPrinter::ColorMode)>& printerIn,
        const std::function<std::vector<QImage>()>& printedPages)
    {
        load(U"Sub Main()\n  Dim i As Integer ' a comment\n  Print \"a text\"\nEnd Sub");
        waitForHighlighting();
        for (const QPrinter::ColorMode mode : {QPrinter::Color, QPrinter::GrayScale}) {
            SCOPED_TRACE(mode == QPrinter::Color ? "Color" : "Grayscale");
            PrintDialog::setHandler([&](const QPageLayout& layout) { return printerIn(layout, mode); });
            win->print();
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
            const std::vector<QImage> pages = printedPages();
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_TRUE(hasAnyInk(pages.front()));
            EXPECT_EQ(hasColour(pages.front()), mode == QPrinter::Color);
        }
    }
};

// The program's syntax definition, so that blocks are marked and lines indented and coloured.
class EditorWinPrintHighlightedTest : public EditorWinPrintTest {
protected:
    EditorWinPrintHighlightedTest() { withDefinition = true; }
};

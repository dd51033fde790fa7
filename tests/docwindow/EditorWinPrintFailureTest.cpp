// A print that cannot be made as asked: a printer that fails, a disk that fills part-way through a
// PDF. The user is told, and no unreadable PDF is left under the chosen name.

#include "tests/docwindow/EditorWinPrintFixture.h"
#include "tests/platform/RestrictedRun.h"

#include <QDir>

namespace {

// A printer that takes no further page (its queue went away, say) stops the print there, and the
// user is told; a print that went well tells nothing.
TEST_F(EditorWinPrintTest, APrinterThatRefusesAPageStopsThePrintAndSaysSo)
{
    load(numberedLines(300));
    RecordingPrinter whole(A4);
    win->print(whole);
    ASSERT_GT(whole.pages.pageCount(), 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    RecordingPrinter failing(A4);
    failing.failAtPage(3);
    win->print(failing);
    EXPECT_EQ(failing.pages.pageCount(), 2);
    EXPECT_EQ(messages, QStringList{QStringLiteral("The document could not be printed.")});
}

// A PDF larger than the disk's room (a small disk, or a limit on a file's size): the print says
// so, with the file's name and the system's reason, and leaves nothing under the name, nor a
// file beside it. Over an earlier PDF, the earlier one stays as it was, and a print that fits
// then replaces it.
TEST_F(EditorWinPrintTest, APrintOntoADiskThatFillsSaysSoAndKeepsTheEarlierPdf)
{
    if (!inSmallDiskRun(QStringLiteral("full"), "full disk"))
        return;
    const QString disk = RestrictedRun::value(QStringLiteral("folder"));
    pdfPath = disk + QStringLiteral("/printed.pdf");
    PrintDialog::setHandler([this](const QPageLayout& layout) { return pdfPrinter(layout); });
    const auto entries = [&disk] {
        return QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    };
    const auto read = [this] {
        QFile file(pdfPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // What the folder holds while the user reads the message: the room the print took is back.
    std::string entriesAtMessage;
    SimpleMessageBox::setHandler([&](const QString& text) {
        messages << text;
        entriesAtMessage = entries().join(u' ').toStdString();
    });
    const QString failure = QStringLiteral("The document could not be printed to \u201C%1\u201D: ").arg(pdfPath);
    // Some 200 pages of numbered lines: several times the room there is.
    const std::u32string large = numberedLines(10000);

    load(large);
    win->print();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.back().startsWith(failure)) << messages.back().toStdString();
    EXPECT_GT(messages.back().size(), failure.size()) << "the message gives no reason";
    EXPECT_EQ(entriesAtMessage, "");
    EXPECT_EQ(entries(), QStringList{});

    load(U"Print 1");
    win->print();
    ASSERT_EQ(messages.size(), 1) << messages.back().toStdString();
    ASSERT_EQ(pdfPageCount(), 1);
    const QByteArray earlier = read();

    load(large);
    win->print();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.back().startsWith(failure)) << messages.back().toStdString();
    EXPECT_EQ(read(), earlier);
    EXPECT_EQ(entriesAtMessage, "printed.pdf");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("printed.pdf")});

    load(U"Print 1\nPrint 2");
    win->print();
    EXPECT_EQ(messages.size(), 2) << messages.back().toStdString();
    EXPECT_NE(read(), earlier);
    EXPECT_EQ(pdfPageCount(), 1);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("printed.pdf")});
}

} // namespace

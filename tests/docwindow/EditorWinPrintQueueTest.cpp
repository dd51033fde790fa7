// Printing to queues of the print system, on a print server of the test's own, through the real
// print dialog: what reaches the paper (pages, their order and sides, the paper), the job's name, a
// job the queue does not take and one whose hand-over is cut after the queue took it; and that no
// other user reaches the server.

#include "tests/docwindow/EditorWinPrintFixture.h"
#include "tests/platform/PrintServer.h"

#include "platform/CupsJob.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPrintDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <cups/cups.h>
#include <cups/ipp.h>
#include <stdexcept>

namespace {

class EditorWinPrintQueueTest : public EditorWinPrintTest {
protected:
    const QString queue = QStringLiteral("paper");

    void SetUp() override
    {
        EditorWinPrintTest::SetUp();
        if (RestrictedRun::inChild()) {
            server = std::make_unique<PrintServer>(RestrictedRun::value(QStringLiteral("server")));
            return;
        }
        server = std::make_unique<PrintServer>();
        if (!server->unavailable().isEmpty())
            GTEST_SKIP() << "no print server of the test's own: " << server->unavailable().toStdString();
        ASSERT_TRUE(server->addQueue(queue)) << server->lastError().toStdString();
    }
    void TearDown() override
    {
        CupsJob::setHandOverCutForTest({});
        server.reset();
        EditorWinPrintTest::TearDown();
    }

    // Runs the print command through the real print dialog, which is accepted as soon as it shows,
    // with the queue chosen and after set has changed its controls. A dialog that is still open after
    // a while is cancelled, so that a fault ends the print.
    void printThroughDialog(const QString& printer, const std::function<void(QPrintDialog&)>& set = {})
    {
        bool shown = false;
        int polls = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* const top : QApplication::topLevelWidgets()) {
                auto* const dialog = qobject_cast<QPrintDialog*>(top);
                if (!dialog || !dialog->isVisible())
                    continue;
                if (shown) {
                    if (++polls > TestTime::scaled(1500))
                        dialog->reject();
                    return;
                }
                shown = true;
                auto* const printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
                ASSERT_TRUE(printers);
                printers->setCurrentIndex(printers->findText(printer));
                ASSERT_EQ(printers->currentText(), printer);
                if (set)
                    set(*dialog);
                dialog->accept();
            }
        });
        poll.start();
        win->print();
        EXPECT_TRUE(shown);
    }

    // The document's pages as they reach the paper when every page goes out in order once.
    QStringList everyPage()
    {
        server->clearOutput(queue);
        printThroughDialog(queue);
        EXPECT_TRUE(server->waitForJobs(queue));
        return server->pages(queue);
    }

    // Numbered lines on as many pages of the window's layout (A5 across).
    void loadPages(int count)
    {
        PageSetupDialog::setHandler([](const QPageLayout&) { return A5Landscape; });
        win->_FilePageSetup_Action();
        const double rows = A5Landscape.paintRect(QPageLayout::Point).height() /
                            QFontMetricsF(PixelFont::make(field().TextFont(), 12)).height();
        load(numberedLines(static_cast<int>(rows) * (count - 1) + 1));
    }

    std::unique_ptr<PrintServer> server;
};

// The program's syntax definition, so that the lines are coloured.
class EditorWinPrintQueueHighlightedTest : public EditorWinPrintQueueTest {
protected:
    EditorWinPrintQueueHighlightedTest() { withDefinition = true; }
};

// Which of the document's pages each side of the paper shows: its number in every, 0 for a blank
// side, -1 for one that is no page of the document.
std::vector<int> documentPages(const QStringList& sides, const QStringList& every)
{
    std::vector<int> numbers;
    for (const QString& side : sides) {
        const auto at = static_cast<int>(every.indexOf(side));
        numbers.push_back(side.isEmpty() ? 0 : at < 0 ? -1 : at + 1);
    }
    return numbers;
}

template <typename Control>
Control& control(QPrintDialog& dialog, const char* name)
{
    auto* const found = dialog.findChild<Control*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("the print dialog has no ") + name);
    return *found;
}

// A queue that refuses jobs, and one removed while the dialog was open: the user is told, with the
// print system's reason, and no job exists.
TEST_F(EditorWinPrintQueueTest, AQueueThatTakesNoJobSaysSo)
{
    const QString refusing = QStringLiteral("refusing");
    const QString removed = QStringLiteral("removed");
    ASSERT_TRUE(server->addQueue(refusing, false)) << server->lastError().toStdString();
    ASSERT_TRUE(server->addQueue(removed)) << server->lastError().toStdString();
    load(U"Print 1");

    printThroughDialog(refusing);
    printThroughDialog(removed, [&](QPrintDialog&) { ASSERT_TRUE(server->removeQueue(removed)); });
    ASSERT_EQ(messages.size(), 2) << messages.join(u'\n').toStdString();
    for (int i = 0; i < 2; ++i) {
        const QString start = QStringLiteral("The document could not be printed on \u201C%1\u201D: ").arg(i ? removed : refusing);
        EXPECT_TRUE(messages[i].startsWith(start)) << messages[i].toStdString();
        EXPECT_GT(messages[i].size(), start.size()) << "the message gives no reason";
    }
    EXPECT_TRUE(server->jobs(refusing).empty());
}

// A hand-over cut after the queue took the job (libcups's connection to the server dropped once the
// document began): the user is told, and the job is cancelled at once, so that it never prints. The
// next print goes out whole, its job listed after the cancelled one.
TEST_F(EditorWinPrintQueueTest, AHandOverCutAfterTheQueueTookTheJobSaysSoAndLeavesNothingToPrint)
{
    load(U"Print 1");
    CupsJob::setHandOverCutForTest([this] {
        // libcups drops its connection when it is given its server again.
        cupsSetServer(QFile::encodeName(server->socket()).constData());
    });
    printThroughDialog(queue);
    CupsJob::setHandOverCutForTest({});
    ASSERT_EQ(messages.size(), 1) << "the user was not told";
    const QString start = QStringLiteral("The document could not be printed on \u201C%1\u201D: ").arg(queue);
    EXPECT_TRUE(messages.front().startsWith(start)) << messages.front().toStdString();
    EXPECT_GT(messages.front().size(), start.size()) << "the message gives no reason";
    const auto cancelled = [](const PrintServer::Job& job) {
        return job.state == IPP_JSTATE_CANCELED || job.state == IPP_JSTATE_ABORTED;
    };
    std::vector<PrintServer::Job> jobs = server->jobs(queue);
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_TRUE(cancelled(jobs.front())) << "the job the queue took can still print: state " << jobs.front().state;

    messages.clear();
    printThroughDialog(queue);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(server->waitForJobs(queue));
    jobs = server->jobs(queue);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(cancelled(jobs[0])) << "state " << jobs[0].state;
    EXPECT_EQ(jobs[1].state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(server->pages(queue), QStringList{QStringLiteral("1Print1")});
}

// While the queue tests' server runs as root, an ordinary user can neither add a queue that writes
// a file of root's, nor print there or on the test's queue, nor put a link where that queue writes
// its file: root's file stays as it was, and the queue has the test's own job alone.
TEST_F(EditorWinPrintQueueTest, AnotherUserCanNeitherAddNorUseAQueue)
{
    // In the test's own folder, which is root's alone.
    const QString rootsFile = folder.filePath(QStringLiteral("roots"));
    const QByteArray before = "root's alone\n";
    {
        QFile file(rootsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
    }
    const auto asNobody = [this](const QString& program, const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), server->socket());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QStringLiteral("/"));
        const QStringList asUser{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                 QStringLiteral("--clear-groups"), QStringLiteral("--"), program};
        process.start(QStringLiteral("setpriv"), asUser + arguments);
        if (!process.waitForFinished(TestTime::scaled(30000))) {
            process.kill();
            process.waitForFinished(TestTime::scaled(30000));
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    ASSERT_EQ(asNobody(QStringLiteral("true"), {}), 0) << "nothing runs as the user nobody here";
    const QString other = QStringLiteral("other");
    const struct {
        const char* what;
        QString program;
        QStringList arguments;
    } attempts[] = {
        {"a queue that writes root's file", QStringLiteral("lpadmin"),
         {QStringLiteral("-p"), other, QStringLiteral("-E"), QStringLiteral("-v"),
          QStringLiteral("file://") + rootsFile, QStringLiteral("-P"), PrintServer::pdfDriver()}},
        {"a job on that queue", QStringLiteral("lp"), {QStringLiteral("-d"), other, QStringLiteral("/etc/passwd")}},
        {"a job on the test's queue", QStringLiteral("lp"),
         {QStringLiteral("-d"), queue, QStringLiteral("/etc/passwd")}},
        {"a link to root's file where the queue writes", QStringLiteral("ln"),
         {QStringLiteral("-s"), rootsFile, server->outputOf(queue)}},
    };
    for (const auto& attempt : attempts)
        EXPECT_NE(asNobody(attempt.program, attempt.arguments), 0) << attempt.what << " was allowed";

    load(U"Print 1");
    printThroughDialog(queue);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(server->waitForJobs(queue));
    EXPECT_TRUE(server->waitForJobs(other));
    EXPECT_EQ(server->jobs(queue).size(), 1u);
    EXPECT_EQ(server->pages(queue), QStringList{QStringLiteral("1Print1")});
    QFile file(rootsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before) << "root's file was written";
}

// The print system takes the page set and orders the pages, so what reaches the paper is the
// document's odd or even pages, last first, and on two-sided sheets the pages a forward print pairs.
// The generic driver puts the sides of a reversed two-sided job in reverse one by one, the blank
// that ends the last sheet first: 5|blank, 3|4, 1|2 read backwards.
TEST_F(EditorWinPrintQueueTest, ThePrintSystemSelectsAndOrdersTheDocumentsPages)
{
    const struct {
        const char* what;
        int pages;
        const char* pageSet;
        bool twoSided;
        std::vector<int> paper; // 0 for a blank side
    } cases[] = {
        {"odd pages, reverse order", 4, "Odd Pages", false, {3, 1}},
        {"even pages, reverse order", 4, "Even Pages", false, {4, 2}},
        {"two-sided, reverse order", 5, nullptr, true, {0, 5, 4, 3, 2, 1}},
    };
    int loaded = 0;
    QStringList every;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pages != loaded) {
            loadPages(c.pages);
            loaded = c.pages;
            every = everyPage();
            ASSERT_EQ(every.size(), c.pages);
        }
        server->clearOutput(queue);
        printThroughDialog(queue, [&](QPrintDialog& dialog) {
            control<QCheckBox>(dialog, "reverse").setChecked(true);
            if (c.pageSet) {
                auto& pageSet = control<QComboBox>(dialog, "pageSetCombo");
                pageSet.setCurrentIndex(pageSet.findText(QString::fromLatin1(c.pageSet)));
            }
            if (c.twoSided)
                control<QRadioButton>(dialog, "duplexLong").setChecked(true);
        });
        ASSERT_TRUE(server->waitForJobs(queue));
        EXPECT_EQ(documentPages(server->pages(queue), every), c.paper);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    }
}

// After Page Setup chose A5 across, the print dialog accepted as it opens prints on A5, though it
// shows the queue's own paper; the job carries the window's title, and so does a PDF file's title.
TEST_F(EditorWinPrintQueueTest, TheJobHasThePageSetupsPaperAndTheDocumentsName)
{
    loadPages(2);
    const QStringList every = everyPage();
    EXPECT_EQ(every.size(), 2);
    EXPECT_EQ(server->paper(queue), QStringLiteral("A5"));
    const std::vector<PrintServer::Job> jobs = server->jobs(queue);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front().title, win->Title());
    EXPECT_FALSE(win->Title().isEmpty());
    EXPECT_EQ(jobs.front().state, IPP_JSTATE_COMPLETED);

    PrintDialog::setHandler([this](const QPageLayout& layout) { return pdfPrinter(layout); });
    win->print();
    EXPECT_EQ(PrintServer::pdfInfo(pdfPath, QStringLiteral("Title")), win->Title());
}

// With the temporary folder full, a print to a queue needs no room there: the whole job arrives.
TEST_F(EditorWinPrintQueueTest, AFullTemporaryFolderStillPrintsTheWholeJob)
{
    if (!inSmallDiskRun(QStringLiteral("tmp"), "full temporary folder", {{QStringLiteral("server"), server->folder()}}))
        return;
    loadPages(3);
    const QStringList every = everyPage();
    ASSERT_EQ(every.size(), 3);
    const QString disk = RestrictedRun::value(QStringLiteral("folder"));
    qputenv("TMPDIR", QFile::encodeName(disk));
    RestrictedRun::fillDisk(disk + QStringLiteral("/filler"));
    {
        QTemporaryFile probe;
        ASSERT_EQ(QDir::tempPath(), disk);
        const QByteArray block(64 * 1024, 'x');
        EXPECT_FALSE(probe.open() && probe.write(block) == block.size() && probe.flush())
            << "the temporary folder has room";
    }
    server->clearOutput(queue);
    printThroughDialog(queue);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(server->waitForJobs(queue));
    EXPECT_EQ(documentPages(server->pages(queue), every), (std::vector<int>{1, 2, 3}));
}

// Grayscale on a queue whose dialog offers it reaches the paper in grey, whatever the queue's driver
// makes of the job's colour mode (this one's writes the colours it is handed): the PDF the queue is
// handed has no colour mode, so the program paints it grey. Color keeps the colours. (This queue's
// dialog leaves colour to the driver's own settings, so the printer is set up here as a dialog that
// offers Grayscale leaves it.)
TEST_F(EditorWinPrintQueueHighlightedTest, GrayscaleReachesThePaperInGrey)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "the pages are seen through pdftoppm (poppler-utils), which is missing";
    expectColourOnlyInColourMode(
        [this](const QPageLayout& layout, QPrinter::ColorMode mode) {
            server->clearOutput(queue);
            auto printer = std::make_unique<QPrinter>();
            printer->setPrinterName(queue);
            printer->setPageLayout(layout);
            printer->setColorMode(mode);
            return printer;
        },
        [this] {
            EXPECT_TRUE(server->waitForJobs(queue));
            return renderedPages(server->outputOf(queue));
        });
}

} // namespace

// Printing to queues of the print system, on a print server of the test's own, through the real
// print and page setup dialogs: what reaches the paper (pages, their order and sides, the paper), the
// job's name and paper, a job the queue does not take and one whose hand-over is cut after the queue
// took it; and that no other user reaches the server.

#include "tests/docwindow/EditorWinPrintFixture.h"
#include "tests/platform/PrintServer.h"

#include "platform/CupsJob.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <cups/cups.h>
#include <cups/ipp.h>
#include <stdexcept>

namespace {

// Runs run, during which act takes the first shown dialog that find picks out as soon as it shows, and
// accepts or rejects it. A dialog still open a while later is rejected, so that a fault ends the run.
// Answers whether such a dialog showed.
bool whileShown(const std::function<void()>& run, const std::function<QDialog*(QWidget*)>& find,
                const std::function<void(QDialog&)>& act)
{
    QDialog* shown = nullptr;
    int polls = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* const top : QApplication::topLevelWidgets()) {
            QDialog* const dialog = top->isVisible() ? find(top) : nullptr;
            if (!dialog)
                continue;
            if (shown) {
                if (dialog == shown && ++polls > TestTime::scaled(1500))
                    dialog->reject();
                continue;
            }
            shown = dialog;
            act(*dialog);
            return;
        }
    });
    poll.start();
    run();
    return shown != nullptr;
}

template <typename Dialog>
bool whileShown(const std::function<void()>& run, const std::function<void(Dialog&)>& act)
{
    return whileShown(run, [](QWidget* top) -> QDialog* { return qobject_cast<Dialog*>(top); },
                      [&](QDialog& dialog) { act(static_cast<Dialog&>(dialog)); });
}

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
    // with the queue chosen and after set has changed its controls.
    void printThroughDialog(const QString& printer, const std::function<void(QPrintDialog&)>& set = {})
    {
        EXPECT_TRUE(whileShown<QPrintDialog>([this] { win->print(); }, [&](QPrintDialog& dialog) {
            auto* const printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_TRUE(printers);
            printers->setCurrentIndex(printers->findText(printer));
            ASSERT_EQ(printers->currentText(), printer);
            if (set)
                set(dialog);
            dialog.accept();
        })) << "no print dialog showed";
    }

    // Runs the page setup command through the real page setup dialog, which act accepts or rejects.
    void pageSetupThroughDialog(const std::function<void(QPageSetupDialog&)>& act)
    {
        EXPECT_TRUE(whileShown<QPageSetupDialog>([this] { win->_FilePageSetup_Action(); }, act))
            << "no page setup dialog showed";
    }

    // The document's pages as they reach the paper when every page goes out in order once.
    QStringList everyPage()
    {
        server->clearOutput(queue);
        printThroughDialog(queue);
        EXPECT_TRUE(server->waitForJobs(queue));
        return server->pages(queue);
    }

    // Numbered lines that fill as many pages of the window's layout (A5 across) whole: a page of
    // wider margins holds fewer of them.
    void loadPages(int count)
    {
        PageSetupDialog::setHandler([](const QPageLayout&) { return A5Landscape; });
        win->_FilePageSetup_Action();
        const double rows = A5Landscape.paintRect(QPageLayout::Point).height() /
                            QFontMetricsF(PixelFont::make(field().TextFont(), 12)).height();
        load(numberedLines(static_cast<int>(rows) * count));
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
Control& control(QWidget& dialog, const char* name)
{
    auto* const found = dialog.findChild<Control*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("the dialog has no ") + name);
    return *found;
}

// Chooses the queue's paper of the name in the print dialog's properties, as the user does.
void choosePaper(QPrintDialog& dialog, const QString& name)
{
    const auto properties = [&dialog](QWidget* top) -> QDialog* {
        auto* const found = qobject_cast<QDialog*>(top);
        return found && found != &dialog && found->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")) ? found
                                                                                                           : nullptr;
    };
    const bool shown = whileShown([&] { control<QPushButton>(dialog, "properties").click(); }, properties,
                                  [&](QDialog& shownProperties) {
                                      auto& papers = control<QComboBox>(shownProperties, "pageSizeCombo");
                                      for (int i = 0; i < papers.count(); ++i) {
                                          if (papers.itemData(i).value<QPageSize>().key() == name)
                                              papers.setCurrentIndex(i);
                                      }
                                      EXPECT_EQ(papers.currentData().value<QPageSize>().key(), name);
                                      shownProperties.accept();
                                  });
    EXPECT_TRUE(shown) << "no properties dialog showed";
}

// A queue that refuses jobs, one removed while the dialog was open, and a print system that cannot be
// reached once the dialog has chosen the queue: the user is told why, the refusal in the queue's own
// words, and no job exists.
TEST_F(EditorWinPrintQueueTest, AQueueThatTakesNoJobSaysSo)
{
    const QString refusing = QStringLiteral("refusing");
    const QString removed = QStringLiteral("removed");
    ASSERT_TRUE(server->addQueue(refusing, false)) << server->lastError().toStdString();
    ASSERT_TRUE(server->addQueue(removed)) << server->lastError().toStdString();
    load(U"Print 1");
    const QByteArray stopped = QFile::encodeName(server->folder() + QStringLiteral("/stopped.sock"));
    const struct {
        const QString& queue;
        std::function<void()> meanwhile;
        QString reason; // empty for the queue's own
    } cases[] = {
        {refusing, [] {}, {}},
        {removed, [&] { ASSERT_TRUE(server->removeQueue(removed)) << server->lastError().toStdString(); },
         QStringLiteral("The print system has no printer of that name: it may have been removed.")},
        {queue, [&] { cupsSetServer(stopped.constData()); },
         QStringLiteral("The print system cannot be reached: it may not be running.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue.toStdString());
        messages.clear();
        printThroughDialog(c.queue, [&](QPrintDialog&) { c.meanwhile(); });
        cupsSetServer(QFile::encodeName(server->socket()).constData());
        ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
        const QString start = QStringLiteral("The document could not be printed on \u201C%1\u201D: ").arg(c.queue);
        EXPECT_TRUE(messages[0].startsWith(start)) << messages[0].toStdString();
        if (c.reason.isEmpty())
            EXPECT_GT(messages[0].size(), start.size()) << "the message gives no reason";
        else
            EXPECT_EQ(messages[0].mid(start.size()).toStdString(), c.reason.toStdString());
    }
    EXPECT_TRUE(server->jobs(refusing).empty());
    EXPECT_TRUE(server->jobs(queue).empty());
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

// A queue without a driver hands the job to its device as it comes, so the program puts the last page
// first itself. Such a queue has no papers of its own, and the dialog keeps the printer's: the page
// setup's layout reaches its paper whole, though the queue the printer starts on (the first one)
// refuses its margins.
TEST_F(EditorWinPrintQueueTest, ARawQueueGetsTheLastPageFirst)
{
    const QString raw = QStringLiteral("raw");
    ASSERT_TRUE(server->addRawQueue(raw)) << server->lastError().toStdString();
    loadPages(3);
    QStringList every;
    for (const bool reverse : {false, true}) {
        server->clearOutput(raw);
        printThroughDialog(raw,
                           [&](QPrintDialog& dialog) { control<QCheckBox>(dialog, "reverse").setChecked(reverse); });
        ASSERT_TRUE(server->waitForJobs(raw));
        if (!reverse)
            every = server->pages(raw);
    }
    ASSERT_EQ(every.size(), 3);
    EXPECT_EQ(documentPages(server->pages(raw), every), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(server->paper(raw).toStdString(), "A5");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// A PDF file chosen in the print dialog, with the queue as the default printer, which refuses the page
// setup's margins, has the page setup's layout whole: its paper, and as many pages as its margins
// make.
TEST_F(EditorWinPrintQueueTest, APdfFileChosenInThePrintDialogHasThePageSetupsLayout)
{
    ASSERT_TRUE(server->makeDefault(queue)) << server->lastError().toStdString();
    loadPages(2);
    printThroughDialog(QStringLiteral("Print to File (PDF)"),
                       [&](QPrintDialog& dialog) { control<QLineEdit>(dialog, "filename").setText(pdfPath); });
    EXPECT_EQ(PrintServer::pdfInfo(pdfPath, QStringLiteral("Page size")).section(u' ', -1).toStdString(), "(A5)");
    EXPECT_EQ(pdfPageCount(), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// With the queue as the default printer, what the user chooses in the real Page Setup dialog (A5
// across with no margins, as the dialog used to show them) is kept: the window's right margin
// follows its width, the dialog opens on it again, and the print dialog accepted as it opens prints
// on it, though the queue's own margins are wider.
TEST_F(EditorWinPrintQueueTest, PageSetupOnADefaultQueueKeepsWhatWasChosen)
{
    ASSERT_TRUE(server->makeDefault(queue)) << server->lastError().toStdString();
    load(U"Print 1");
    const char* const margins[] = {"topMargin", "leftMargin", "rightMargin", "bottomMargin"};
    pageSetupThroughDialog([&](QPageSetupDialog& dialog) {
        auto& papers = control<QComboBox>(dialog, "pageSizeCombo");
        papers.setCurrentIndex(papers.findText(QStringLiteral("A5")));
        control<QRadioButton>(dialog, "landscape").click();
        for (const char* margin : margins)
            control<QDoubleSpinBox>(dialog, margin).setValue(0);
        dialog.accept();
    });
    ASSERT_TRUE(win->PrinterSetupString);
    EXPECT_TRUE(win->PrinterSetupString->pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
    EXPECT_EQ(win->PrinterSetupString->orientation(), QPageLayout::Landscape);
    EXPECT_EQ(field().RightMarginAtPixel(), QPageSize(QPageSize::A5).sizePoints().height());

    pageSetupThroughDialog([&](QPageSetupDialog& dialog) {
        EXPECT_EQ(control<QComboBox>(dialog, "pageSizeCombo").currentText().toStdString(), "A5");
        EXPECT_TRUE(control<QRadioButton>(dialog, "landscape").isChecked());
        for (const char* margin : margins)
            EXPECT_EQ(control<QDoubleSpinBox>(dialog, margin).value(), 0) << margin;
        dialog.reject();
    });

    server->clearOutput(queue);
    printThroughDialog(queue);
    ASSERT_TRUE(server->waitForJobs(queue));
    EXPECT_EQ(server->paper(queue).toStdString(), "A5");
    EXPECT_EQ(server->lastJobMedia(queue).toStdString(), "A5");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// A paper chosen in the print dialog's properties reaches the job by the queue's own name for it,
// though the queue has another paper of its size (the generic driver lists each paper also as printed
// to the edge), and though it has the size of the queue's default paper. The dialog's default paper
// left as it was gives the page setup's.
TEST_F(EditorWinPrintQueueTest, TheJobNamesThePaperChosenByTheQueuesNameForIt)
{
    loadPages(1);
    for (const char* chosen : {"", "A4", "A4.Fullbleed", "Letter.Fullbleed"}) {
        SCOPED_TRACE(chosen);
        const QString paper = QString::fromLatin1(chosen);
        printThroughDialog(queue, [&](QPrintDialog& dialog) {
            if (!paper.isEmpty())
                choosePaper(dialog, paper);
        });
        ASSERT_TRUE(server->waitForJobs(queue));
        EXPECT_EQ(server->lastJobMedia(queue).toStdString(), paper.isEmpty() ? "A5" : chosen);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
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

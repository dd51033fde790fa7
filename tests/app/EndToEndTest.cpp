// The built program on a virtual X display, driven by real key and mouse events: it opens a
// document given on its command line, shows its window with menu bar, toolbar and the control's
// colours, takes typed keys and an undo, and ends with code 0 when Ctrl+W closes its only window;
// started without a file, its untitled document takes two lines and saves them through the save
// dialog; the toolbar's Open gives a file a window of its own when the document was emptied by
// editing, which keeps its undo, and loads a file into the empty window it starts with, whose
// Window-menu entry then names the file; a file of one 5 MB line opens and takes keys; the
// toolbar's "References" brings an open help window to the front; a block copied and pasted folds
// with Fold All; Fold All and Unfold All chosen from the menu while the find field has the focus
// show their rows at once, and a key typed after a click on a row goes into the line that row
// shows; with the whole text kept indented, the first keys after start-up go in, and a paste undone
// and redone is saved as pasted and undone again as loaded; the last page of a large file shows its
// colours once the highlighter gets there; a join into a folded loop, undone, leaves the line below
// it shown, and a cut of the fold keeps that line; keys typed after Fold All at a caret the fold
// hid all go into the caret's line; a hit that Find Next opens in a folded block below the view is
// shown before a key replaces it; Replace All under Fold All of a term that runs into a fold's
// hidden lines replaces the hit alone; in a document of mixed line endings, Replace All of a term
// that begins with a line break replaces every hit whole, whatever ending it begins with;
// Shift+Left from a caret that Fold All hid selects the folded block, and a key replaces only it;
// where that block ends the text, Shift+Down selects only what it moves over; after Select All,
// Shift+Option+Right from such a caret moves only the selection's start; Unindent over a folded
// block whose first line ends in a lone CR leaves it folded; keys sent in one burst measure a line
// by the text a key before them left; and a file with a second hard link, saved with Ctrl+S, reads
// the saved text under both names; under a file-size limit, Ctrl+S of a text past it leaves the
// program running and the file as it was; on a nearly full btrfs disk, Ctrl+S of a longer text in a
// file of two links fails and both names keep the old text, and so does one past a btrfs quota, in
// a folder only root may write; on a nearly full ext3, Ctrl+S of a file with a hole larger than the
// room left fails and leaves the file and the disk's room as they were; in the block that ends the
// text, Shift+Right from a caret that Fold All hid selects only the character after it; started on
// a FIFO, a link to /dev/zero and a plain file, it shows the plain file's window; started on sparse
// files of 100 GiB and 3 GiB and a plain file, it reads neither of the first two and shows the
// plain file's window; the find window comes back to the corner it was moved to, closed and opened
// again and after a restart, under a window manager that frames it and under none; Replace & Find
// Next fires from Ctrl+Shift+= and from Ctrl with the keypad's plus key, and no press matches two
// shortcuts; a UTF-16 file cut off after one byte opens as its text and a typed key saves it as
// UTF-8; a line separator in a string hides nothing after it; a right-to-left override in a string
// changes no order; the o of a kerned To is selected where it is drawn; a click on the right half
// of an e with its accent after it puts a typed letter after the accent; a double click selects a
// word of letters with accents written after them, of accented Latin or of Greek letters whole;
// Alt+Backspace after a flag takes the flag whole, and Alt+Delete a Persian word with the
// non-joiner inside it; Shift+Alt+Right from between a flag's halves selects the flag whole with
// the word after it, and Alt+Backspace at the end of a line of 5,000 flags takes its last flag; the
// completion hint is drawn after the letters typed; dead keys pressed on a German and then a French
// layout type the letters they compose; the reference text takes no composed letters, which its
// search field takes; with a print queue as the default printer, A5 chosen in
// Page Setup is the paper Ctrl+P prints on; under a window manager, a document window maximized and
// then minimized comes back maximized and active when another window's Window menu chooses it, the
// find and reference windows minimized come back active with Ctrl+F and Ctrl+R, and a changed
// window minimized is shown again while a quit asks about it. Skipped where Xvfb or xdotool is
// missing (openbox, for the framed and minimized cases; xprop, for the minimized ones; setxkbmap,
// for the dead keys).
//
// The screen is read by this test program itself, run a second time on the same display
// (ScreenCheck below), since a test process here draws offscreen.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "app/vuveZIZED.h"
#include "tests/platform/PrintServer.h"
#include "tests/platform/LargeFiles.h"
#include "tests/platform/NotPlainFiles.h"
#include "platform/FileDescriptor.h"
#include "tests/platform/RestrictedRun.h"
#include "tests/platform/TestTime.h"

#include <algorithm>
#include <functional>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr int startMs = TestTime::scaled(20000);

// Runs a command to its end; its standard output, trimmed.
QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
            int* exitCode = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(startMs);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Asks again until the answer holds or the time is up.
bool eventually(const std::function<bool()>& holds)
{
    QElapsedTimer clock;
    clock.start();
    while (!holds()) {
        if (clock.elapsed() > startMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

class VirtualDisplay {
public:
    VirtualDisplay()
    {
        mServer.setProgram(QStringLiteral("Xvfb"));
        mServer.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        mServer.start();
        if (mServer.waitForReadyRead(startMs))
            mDisplay = QStringLiteral(":") + QString::fromLatin1(mServer.readLine()).trimmed();
    }
    ~VirtualDisplay()
    {
        mServer.terminate();
        mServer.waitForFinished(startMs);
    }
    QString display() const { return mDisplay; }

private:
    QProcess mServer;
    QString mDisplay;
};

// Where a document window's toolbar has its "References" button, from the window's right edge,
// and where its text area begins.
constexpr int referencesFromRight = 46;
constexpr int toolbarMiddle = 45;
constexpr int newToolX = 24;
constexpr int openToolX = 72;
constexpr QPoint intoTheText(60, 125);
// The text's rows: the top of the first, their height, and an x left of the first character of a
// line; the x of the menu bar's "Foldings" and the menu bar's middle.
constexpr int firstRowTop = 124;
constexpr int rowHeight = 14;
constexpr int lineStartX = 40;
constexpr int foldingsMenuX = 108;
constexpr int menuBarMiddle = 10;
// The menu bar's "Window", and the entries of the menu it opens: their text's left, the first one's
// top and their height, all from the window's top left.
constexpr int windowMenuX = 170;
constexpr int windowMenuTextX = 150;
constexpr int windowMenuFirstEntryTop = 21;
constexpr int windowMenuEntryHeight = 21;
// In the help window, with the menu bar above its design: the first row of its list, the entry's
// text area within its frame and a point in it, and the search field.
constexpr QPoint helpFirstRow(50, 88);
constexpr QRect referenceArea(185, 82, 312, 314);
constexpr QPoint intoTheReference(300, 200);
constexpr QPoint helpSearchField(395, 39);
// The whole rows of text in a document window of its first size.
constexpr int wholeRows = 37;

// The y of a row's middle, counted from the first row shown.
constexpr int rowMiddle(int row)
{
    return firstRowTop + row * rowHeight + rowHeight / 2;
}

// Runs of columns, [first, last], apart where more than `gap` columns hold no ink.
std::vector<std::pair<int, int>> runsOf(const std::vector<int>& columns, int gap)
{
    std::vector<std::pair<int, int>> runs;
    for (const int x : columns) {
        if (runs.empty() || x > runs.back().second + gap)
            runs.emplace_back(x, x);
        else
            runs.back().second = x;
    }
    return runs;
}

// The program on a display of its own, with a configuration folder of its own.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(QFileInfo::exists(program()));
        server = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(server->display().isEmpty());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), server->display());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("XAUTHORITY"));
    }

    void TearDown() override
    {
        if (editor.state() != QProcess::NotRunning) {
            editor.kill();
            editor.waitForFinished(startMs);
        }
        if (manager.state() != QProcess::NotRunning) {
            manager.terminate();
            manager.waitForFinished(startMs);
        }
    }

    static QString binFolder() { return QCoreApplication::applicationDirPath(); }
    static QString program() { return binFolder() + QStringLiteral("/quorvel"); }

    void start(const QStringList& files)
    {
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(keepErrors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        editor.start(program(), files);
        ASSERT_TRUE(editor.waitForStarted(startMs));
    }

    QString xdotool(const QStringList& arguments) const
    {
        return run(QStringLiteral("xdotool"), arguments, environment);
    }

    // The first shown window whose title matches the pattern; empty when none comes. Asked again
    // when a search ends empty: one that meets a window going away (the completion pop-up, say)
    // gives up at once, on a loaded machine now and then.
    QString windowNamed(const QString& pattern) const
    {
        QString found;
        eventually([&] {
            found = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), pattern})
                        .section(QLatin1Char('\n'), 0, 0);
            return !found.isEmpty();
        });
        return found;
    }

    // The shown windows, bottom to top as the server stacks them.
    QStringList stacking() const
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                        QStringLiteral(".")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void type(const QString& text) const
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text});
    }
    void key(const QString& name) const { xdotool({QStringLiteral("key"), name}); }
    // Keys by their names (X keysyms), pressed where the layout has them, Shift or AltGr included.
    void keys(std::initializer_list<const char*> names) const
    {
        QStringList arguments = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")};
        for (const char* name : names)
            arguments << QLatin1String(name);
        xdotool(arguments);
    }
    // The display's keyboard layout, with its variant and options where given; a program running
    // takes it at once.
    void setLayout(const QString& layout, const QStringList& more = {}) const
    {
        int exitCode = -1;
        run(QStringLiteral("setxkbmap"), QStringList{layout} + more, environment, &exitCode);
        ASSERT_EQ(exitCode, 0) << "setxkbmap " << layout.toStdString();
    }
    // A UTF-8 locale's compose rules, as a desktop has them, and no input method of the machine's.
    void composeAsADesktopDoes()
    {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "QT_IM_MODULE", "QT_IM_MODULES", "XMODIFIERS"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    }
    // A US international layout with the compose key on right Alt, composed as a desktop does.
    void composeOnUsInternational()
    {
        composeAsADesktopDoes();
        setLayout(QStringLiteral("us"), {QStringLiteral("-variant"), QStringLiteral("intl"), QStringLiteral("-option"),
                                         QStringLiteral("compose:ralt")});
    }
    void click(const QString& window, int x, int y, int count = 1) const
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
                 QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"),
                 QStringLiteral("80"), QStringLiteral("1")});
    }
    // The window's place on the screen.
    QRect geometryOf(const QString& window) const
    {
        std::map<QString, int> values;
        for (const QString& line :
             xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split(QLatin1Char('\n')))
            values[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1).toInt();
        return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
    }

    // How many dark pixels the screen shows in a rectangle of the window (ScreenCheck below).
    int darkPixelsIn(const QString& window, const QRect& area) const { return pixelsIn(window, area, "dark"); }
    // How many pixels of the keywords' blue.
    int bluePixelsIn(const QString& window, const QRect& area) const { return pixelsIn(window, area, "blue"); }
    // How many pixels of the selection's colour.
    int selectedPixelsIn(const QString& window, const QRect& area) const
    {
        return pixelsIn(window, area, "selection");
    }

    // The columns of the area, counted from its left, that hold a dark pixel.
    std::vector<int> darkColumnsIn(const QString& window, const QRect& area) const
    {
        return columnsOf(screenReport(window, area), "dark");
    }
    // The columns of a kind that a screen report lists: read from one report, columns of two kinds
    // come from the same picture.
    static std::vector<int> columnsOf(const QString& report, const char* kind)
    {
        std::vector<int> columns;
        for (const QString& x : report.section(QLatin1String(kind) + QStringLiteral(" columns:"), 1)
                                    .section(QLatin1Char('\n'), 0, 0)
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts))
            columns.push_back(x.toInt());
        return columns;
    }

    // The first row's words, as runs of columns with ink counted from the line's start, apart where
    // more than `gap` columns hold none, once a click on the third row has taken the caret and its
    // row's background away from the first.
    std::vector<std::pair<int, int>> firstRowWords(const QString& window, int gap = 2)
    {
        click(window, lineStartX, rowMiddle(2));
        QThread::msleep(500);
        return runsOf(darkColumnsIn(window, QRect(lineStartX, firstRowTop, 300, rowHeight)), gap);
    }

    // Clicks count times on the first row at x, counted from the line's start, types a Z and
    // answers what Ctrl+S then saves at path, once it is expected.
    std::string savedAfterClicksAndAZ(const QString& window, int x, int count, const QString& path,
                                      const QByteArray& expected)
    {
        click(window, lineStartX + x, rowMiddle(0), count);
        QThread::msleep(500);
        type(QStringLiteral("Z"));
        return savedAs(path, expected);
    }

    // How many pixels of the area differ from those of the same size at other's top left.
    int pixelsDifferingIn(const QString& window, const QRect& area, const QPoint& other) const
    {
        return pixelsIn(window, area, "differing", other);
    }

    int pixelsIn(const QString& window, const QRect& area, const char* kind, const QPoint& other = {}) const
    {
        const QString label = QLatin1String(kind) + QStringLiteral(" pixels: ");
        return screenReport(window, area, other).section(label, 1).section(QLatin1Char('\n'), 0, 0).toInt();
    }

    // What ScreenCheck.DarkPixels reports of the area.
    QString screenReport(const QString& window, const QRect& area, const QPoint& other = {}) const
    {
        const QRect onScreen = area.translated(geometryOf(window).topLeft());
        const QPoint otherOnScreen = other + geometryOf(window).topLeft();
        QProcessEnvironment checking = environment;
        checking.insert(QStringLiteral("QUORVEL_COMPARE_WITH"),
                        QStringLiteral("%1,%2").arg(otherOnScreen.x()).arg(otherOnScreen.y()));
        checking.insert(QStringLiteral("QUORVEL_DARK_CHECK"), QStringLiteral("%1,%2,%3,%4")
                                                                  .arg(onScreen.x())
                                                                  .arg(onScreen.y())
                                                                  .arg(onScreen.width())
                                                                  .arg(onScreen.height()));
        return run(binFolder() + QStringLiteral("/quorvel_tests"),
                   {QStringLiteral("--gtest_filter=ScreenCheck.DarkPixels")}, checking);
    }

    // The program's shown windows, counted by their class: a message box has no title.
    qsizetype shownWindows() const
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                        QStringLiteral(".")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .size();
    }

    void bringForward(const QString& window) const
    {
        xdotool({QStringLiteral("windowraise"), window});
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    }

    // Writes the text to a file of the configuration folder and starts the program on it; the
    // document's window, shown and in front, or empty when none came.
    QString startOnFile(const QString& name, const QByteArray& text)
    {
        const QString path = config.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return {};
        file.close();
        return startOn(path);
    }

    // Starts the program on a file; its document's window, shown and in front, or empty when none
    // came.
    QString startOn(const QString& path)
    {
        start({path});
        const QString window = windowNamed(QLatin1Char('^') + QRegularExpression::escape(QFileInfo(path).fileName()));
        if (window.isEmpty())
            return {};
        QThread::msleep(1000);
        bringForward(window);
        return window;
    }

    // In the test run: runs this test again on a new disk of a kind ("btrfs", "ext4") over a folder
    // of the configuration folder's, which an unprivileged user may reach, and answers false. True
    // in that restricted run, which makes its files on the disk, in diskFolder(), and checks.
    bool onDiskOfItsOwn(const QString& kind)
    {
        if (RestrictedRun::inChild())
            return true;
        const QString folder = config.filePath(kind);
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(::chmod(QFile::encodeName(config.path()).constData(), 0755), 0);
        const RestrictedRun::Outcome outcome =
            RestrictedRun::thisTest(kind + QLatin1Char(':') + folder, {{QStringLiteral("folder"), folder}});
        // A skip returns from the function it is written in.
        const auto skip = [&] {
            GTEST_SKIP() << "a new " << kind.toStdString() << " disk needs root, a loop device and mkfs." << kind.toStdString();
        };
        if (outcome.unavailable)
            skip();
        else
            EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
        return false;
    }
    static QString diskFolder() { return RestrictedRun::value(QStringLiteral("folder")); }

    // In a restricted run as root: the program starts as the ordinary user `nobody`, whose its
    // settings become, and the files named.
    void startsAsOrdinaryUser(const QStringList& files)
    {
        for (const QString& name : files + QStringList{config.path()})
            EXPECT_EQ(::chown(QFile::encodeName(name).constData(), nobody, nobody), 0) << name.toStdString();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        editor.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(RestrictedRun::unavailableExitCode);
        });
    }
    static constexpr uid_t nobody = 65534;

    // Starts the program on a file of two names, types the text at its start and presses Ctrl+S:
    // the save is refused with a message, the program goes on, and both names keep the old text.
    void expectATypedLineRefused(const QString& path, const QString& otherName, const QByteArray& old,
                                 const QString& typed)
    {
        const QString window = startOn(path);
        ASSERT_FALSE(window.isEmpty()) << "no window for " << path.toStdString();
        const qsizetype shown = shownWindows();
        click(window, lineStartX, rowMiddle(0));
        key(QStringLiteral("ctrl+Left"));
        type(typed);
        key(QStringLiteral("ctrl+s"));
        EXPECT_TRUE(eventually([&] { return shownWindows() > shown; })) << "no message came up";
        EXPECT_EQ(editor.state(), QProcess::Running) << "the program ended";
        EXPECT_TRUE(contentOf(path) == old) << "real.bas changed";
        EXPECT_TRUE(contentOf(otherName) == old) << "other.bas changed";
    }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A file of 1 MiB of comment lines, with a second name; its text, or none where it could not be
    // made.
    static QByteArray writeLinkedFile(const QString& path, const QString& otherName)
    {
        const QByteArray line = "' a line of the old text\n";
        const QByteArray old = line.repeated(1024 * 1024 / line.size());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(old) != old.size())
            return {};
        file.close();
        return ::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()) == 0 ? old : QByteArray();
    }

    // The first shown window whose title matches the pattern, once it has the keyboard focus: keys
    // typed before would go to the window behind it on a loaded machine. Empty when none came or it
    // did not take the focus.
    QString focusedWindowNamed(const QString& pattern) const
    {
        const QString found = windowNamed(pattern);
        if (found.isEmpty() || !eventually([&] { return xdotool({QStringLiteral("getwindowfocus")}) == found; }))
            return {};
        return found;
    }

    // Ctrl+F, then the find window once it has the keyboard focus; empty when none came or it did
    // not take the focus.
    QString openFindWindow() const
    {
        key(QStringLiteral("ctrl+f"));
        return focusedWindowNamed(QStringLiteral("^Find$"));
    }

    // From the find window's replacement box: Replace All, the next button in the order of the
    // keyboard focus after the two option boxes.
    void replaceAllFromTheReplacementBox() const
    {
        for (int i = 0; i < 3; ++i)
            key(QStringLiteral("Tab"));
        key(QStringLiteral("space"));
        QThread::msleep(500);
    }

    // The toolbar's Open in the window, its dialog answered with the path.
    void openWithTheToolbar(const QString& window, const QString& path) const
    {
        click(window, openToolX, toolbarMiddle);
        ASSERT_FALSE(focusedWindowNamed(QStringLiteral("^Open$")).isEmpty())
            << "the toolbar's Open showed no dialog, or it did not take the focus";
        QThread::msleep(300);
        key(QStringLiteral("ctrl+a"));
        type(path);
        key(QStringLiteral("Return"));
    }

    // Foldings > Fold All Lines, from the window's menu bar.
    void foldAll(const QString& window) const
    {
        click(window, foldingsMenuX, menuBarMiddle);
        QThread::msleep(300);
        key(QStringLiteral("Down"));
        key(QStringLiteral("Down"));
        key(QStringLiteral("Return"));
        QThread::msleep(500);
    }

    // Preferences in the configuration folder, read when the program starts.
    void writePreferences(const QByteArray& lines) const
    {
        const QString folder = config.filePath(QStringLiteral("Ardwen Utilities/Tavimo"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile preferences(folder + QStringLiteral("/QuorvelPrefer.txt"));
        ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
        ASSERT_EQ(preferences.write(lines), lines.size());
    }

    // Ctrl+S, then the file as saved once it holds the expected bytes (or as it is when the time is
    // up), as text that a failure shows readably.
    std::string savedAs(const QString& path, const QByteArray& expected) const
    {
        key(QStringLiteral("ctrl+s"));
        QByteArray saved;
        eventually([&] {
            QFile file(path);
            saved = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return saved == expected;
        });
        return saved.toStdString();
    }

    // Openbox on the display: it frames, stacks and minimizes the windows shown from now on. Skips
    // the test where it is missing; the caller looks at IsSkipped().
    void startWindowManager()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            GTEST_SKIP() << "openbox is not installed";
        // Openbox runs its start-up command once it manages the display's windows.
        const QString ready = config.filePath(QStringLiteral("window-manager-ready"));
        manager.setProcessEnvironment(environment);
        manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                                   QStringLiteral("touch '%1'").arg(ready)});
        ASSERT_TRUE(manager.waitForStarted(startMs));
        ASSERT_TRUE(eventually([&] { return QFileInfo::exists(ready); })) << "openbox did not start";
    }

    // Ctrl+W on the only window ends the program with code 0.
    void expectCtrlWEndsTheProgram()
    {
        key(QStringLiteral("ctrl+w"));
        const bool ended = editor.waitForFinished(startMs);
        ASSERT_TRUE(ended) << "the program did not end after Ctrl+W";
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.exitCode(), 0);
    }

    std::unique_ptr<VirtualDisplay> server;
    QTemporaryDir config;
    QProcessEnvironment environment;
    QProcess editor;
    // The window manager, where a test starts one.
    QProcess manager;
    // The program's standard error kept for the test to read, rather than shown.
    bool keepErrors = false;
};

TEST_F(EndToEndTest, TheProgramOpensItsDocumentTakesKeysAndEndsWithCodeZeroOnClose)
{
    start({QStringLiteral(QUORVEL_SOURCE_DIR "/tests/app/fixtures/e2e.bas")});
    const QString window = windowNamed(QStringLiteral("^e2e\\.bas"));
    ASSERT_FALSE(window.isEmpty()) << "no window titled e2e.bas";
    // The window gets its first paint and highlighting before the screen is read.
    QThread::msleep(1500);

    const QRect geometry = geometryOf(window);
    const QString rectangle = QStringLiteral("%1,%2,%3,%4")
                                  .arg(geometry.x())
                                  .arg(geometry.y())
                                  .arg(geometry.width())
                                  .arg(geometry.height());

    QProcessEnvironment checking = environment;
    checking.insert(QStringLiteral("QUORVEL_SCREEN_CHECK"), rectangle);
    int checkCode = -1;
    const QString report = run(binFolder() + QStringLiteral("/quorvel_tests"),
                               {QStringLiteral("--gtest_filter=ScreenCheck.*")}, checking, &checkCode);
    EXPECT_EQ(checkCode, 0) << report.toStdString();

    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    type(QStringLiteral("Quorvel"));
    QThread::msleep(500);
    // The typing is one undo group: one undo leaves the document as loaded, so the close asks nothing.
    key(QStringLiteral("ctrl+z"));
    QThread::msleep(500);
    expectCtrlWEndsTheProgram();
}

TEST_F(EndToEndTest, ANewDocumentTakesTwoLinesAndCtrlSSavesThemWhereTheDialogSays)
{
    start({});
    const QString window = windowNamed(QStringLiteral("^Quorvel 001\\.BAS"));
    ASSERT_FALSE(window.isEmpty()) << "no untitled window";
    QThread::msleep(1000);
    const QRect firstTwoRows(intoTheText.x() - 30, intoTheText.y() - 8, 250, 30);
    const int before = darkPixelsIn(window, firstTwoRows);
    click(window, 300, 400);
    type(QStringLiteral("abc"));
    key(QStringLiteral("Return"));
    type(QStringLiteral("def"));
    // Six letters and a line number, beyond what a caret blink changes.
    EXPECT_TRUE(eventually([&] { return darkPixelsIn(window, firstTwoRows) > before + 60; }))
        << "the typed lines are not drawn";
    key(QStringLiteral("Return"));
    // Tab after a prefix shows the completion pop-up; Ctrl+S still reaches the window.
    type(QStringLiteral("Pr"));
    key(QStringLiteral("Tab"));
    QThread::msleep(500);
    key(QStringLiteral("ctrl+s"));
    ASSERT_FALSE(focusedWindowNamed(QStringLiteral("^Save")).isEmpty())
        << "Ctrl+S opened no save dialog, or it did not take the focus";
    QThread::msleep(300);

    const QString path = config.filePath(QStringLiteral("typed.bas"));
    key(QStringLiteral("ctrl+a"));
    type(path);
    key(QStringLiteral("Return"));
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(path); })) << "nothing was saved";
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("abc\ndef\nPr"));
    EXPECT_FALSE(windowNamed(QStringLiteral("^typed\\.bas")).isEmpty()) << "the window did not take the file's name";

    bringForward(window);
    expectCtrlWEndsTheProgram();
}

// The toolbar's Open in the untitled window the program starts with loads the file there: the
// window's Window-menu entry then names the file, as its title does. Under an untitled window made
// after it, whose entry reads "Quorvel 002.BAS", the file's entry is a much shorter row of ink; an
// entry still named "Quorvel 001.BAS" would be as wide.
TEST_F(EndToEndTest, AFileTheToolbarsOpenLoadsIntoTheEmptyWindowNamesItsWindowMenuEntry)
{
    const QString path = config.filePath(QStringLiteral("crlf.bas"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("Print \"a\"\r\nPrint \"b\"\r\n") == 22);
    file.close();
    start({});
    const QString window = focusedWindowNamed(QStringLiteral("^Quorvel 001\\.BAS"));
    ASSERT_FALSE(window.isEmpty()) << "no untitled window, or it did not take the focus";
    ASSERT_NO_FATAL_FAILURE(openWithTheToolbar(window, path));
    ASSERT_EQ(windowNamed(QStringLiteral("^crlf\\.bas")), window) << "the empty window did not take the file";

    bringForward(window);
    click(window, newToolX, toolbarMiddle);
    const QString second = focusedWindowNamed(QStringLiteral("^Quorvel 002\\.BAS"));
    ASSERT_FALSE(second.isEmpty()) << "the toolbar's New showed no window, or it did not take the focus";
    click(second, windowMenuX, menuBarMiddle);
    QThread::msleep(500);
    const auto inkWidthOfEntry = [&](int entry) {
        const std::vector<int> columns = darkColumnsIn(
            second, QRect(windowMenuTextX, windowMenuFirstEntryTop + entry * windowMenuEntryHeight, 135, 16));
        return columns.empty() ? 0 : columns.back() - columns.front() + 1;
    };
    const int fileEntry = inkWidthOfEntry(0);
    const int untitledEntry = inkWidthOfEntry(1);
    key(QStringLiteral("Escape"));
    EXPECT_GT(fileEntry, 0) << "the Window menu shows no first entry";
    EXPECT_LT(fileEntry * 3, untitledEntry * 2)
        << "the file's entry is " << fileEntry << " pixels wide, the untitled one's " << untitledEntry;
}

// Ctrl+P on a printer whose queue refuses jobs: the print dialog's Print brings a message, and the
// queue has no job.
TEST_F(EndToEndTest, CtrlPOnAQueueThatRefusesJobsSaysSo)
{
    PrintServer printers;
    if (!printers.unavailable().isEmpty())
        GTEST_SKIP() << "no print server of the test's own: " << printers.unavailable().toStdString();
    const QString queue = QStringLiteral("refusing");
    ASSERT_TRUE(printers.addQueue(queue, false) && printers.makeDefault(queue)) << printers.lastError().toStdString();
    environment.insert(QStringLiteral("CUPS_SERVER"), printers.socket());
    start({});
    const QString window = windowNamed(QStringLiteral("^Quorvel 001\\.BAS"));
    ASSERT_FALSE(window.isEmpty()) << "no untitled window";
    // The message has no title: the program's windows are found by their class.
    const auto shown = [this] {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                        QStringLiteral(".")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    QThread::msleep(500);
    const QStringList before = shown();
    key(QStringLiteral("ctrl+p"));
    const QString dialog = focusedWindowNamed(QStringLiteral("^Print"));
    ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+P opened no print dialog, or it did not take the focus";
    QThread::msleep(300);
    key(QStringLiteral("Return"));
    // The message is the one window shown besides the document's once the dialog has gone.
    EXPECT_TRUE(eventually([&] {
        const QStringList now = shown();
        return !now.contains(dialog) && now.size() == before.size() + 1;
    })) << "no message came";
    EXPECT_TRUE(printers.jobs(queue).empty());
    key(QStringLiteral("Return"));
    ASSERT_TRUE(eventually([&] { return shown() == before; })) << "the message did not close";
    bringForward(window);
    expectCtrlWEndsTheProgram();
}

// With a queue as the default printer, A5 chosen in Page Setup through its keys alone is the paper
// that Ctrl+P prints on.
TEST_F(EndToEndTest, APaperChosenInPageSetupWithAQueueAsTheDefaultPrinterIsPrinted)
{
    PrintServer printers;
    if (!printers.unavailable().isEmpty())
        GTEST_SKIP() << "no print server of the test's own: " << printers.unavailable().toStdString();
    const QString queue = QStringLiteral("paper");
    ASSERT_TRUE(printers.addQueue(queue) && printers.makeDefault(queue)) << printers.lastError().toStdString();
    environment.insert(QStringLiteral("CUPS_SERVER"), printers.socket());
    start({});
    const QString window = windowNamed(QStringLiteral("^Quorvel 001\\.BAS"));
    ASSERT_FALSE(window.isEmpty()) << "no untitled window";
    QThread::msleep(500);
    const auto pageSetup = [this] {
        key(QStringLiteral("ctrl+shift+p"));
        return focusedWindowNamed(QStringLiteral("^Page Setup"));
    };
    ASSERT_FALSE(pageSetup().isEmpty()) << "Ctrl+Shift+P opened no page setup dialog, or it did not take the focus";
    QThread::msleep(300);
    // The list of papers has the focus: typed letters pick a paper by its name.
    type(QStringLiteral("A5"));
    key(QStringLiteral("Return"));
    bringForward(window);
    key(QStringLiteral("ctrl+p"));
    ASSERT_FALSE(focusedWindowNamed(QStringLiteral("^Print")).isEmpty())
        << "Ctrl+P opened no print dialog, or it did not take the focus";
    QThread::msleep(300);
    key(QStringLiteral("Return"));
    EXPECT_TRUE(eventually([&] { return !printers.jobs(queue).empty(); })) << "no job reached the queue";
    ASSERT_TRUE(printers.waitForJobs(queue));
    EXPECT_EQ(printers.paper(queue).toStdString(), "A5");
    bringForward(window);
    expectCtrlWEndsTheProgram();
}

// A document emptied by editing is changed work: the toolbar's Open gives the chosen file a window
// of its own, and the emptied one keeps its text's history, so an undo and Ctrl+S save the typed line.
TEST_F(EndToEndTest, TheToolbarsOpenLeavesADocumentEmptiedByEditingWithItsUndo)
{
    const QString path = config.filePath(QStringLiteral("a.bas"));
    const QString other = config.filePath(QStringLiteral("b.bas"));
    QFile second(other);
    ASSERT_TRUE(second.open(QIODevice::WriteOnly) && second.write("Print 2\n") == 8);
    second.close();
    const QString window = startOnFile(QStringLiteral("a.bas"), "Print 1\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for a.bas";
    // Below the text: the caret goes to its end.
    click(window, 300, 400);
    key(QStringLiteral("Return"));
    type(QStringLiteral("Print 42"));
    // A pause: the deletion is an undo step of its own, not the typing's.
    QThread::msleep(200);
    key(QStringLiteral("ctrl+a"));
    key(QStringLiteral("Delete"));
    QThread::msleep(300);

    ASSERT_NO_FATAL_FAILURE(openWithTheToolbar(window, other));
    EXPECT_FALSE(windowNamed(QStringLiteral("^b\\.bas")).isEmpty()) << "b.bas got no window";

    const QString emptied = windowNamed(QStringLiteral("^a\\.bas"));
    ASSERT_FALSE(emptied.isEmpty()) << "the emptied document's window is gone";
    bringForward(emptied);
    key(QStringLiteral("ctrl+z"));
    const QByteArray expected = "Print 1\n\nPrint 42";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

TEST_F(EndToEndTest, AFileOfOneLongLineOpensAndTakesKeys)
{
    // A generated file of 5 MB on one line, no line end.
    const QString path = config.filePath(QStringLiteral("oneline.bas"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray piece = "x = 1 + ";
        for (int i = 0; i < 5 * 1024 * 1024 / piece.size(); ++i)
            file.write(piece);
    }
    start({path});
    const QString window = windowNamed(QStringLiteral("^oneline\\.bas"));
    ASSERT_FALSE(window.isEmpty()) << "no window for the one-line file";
    QThread::msleep(500);
    click(window, intoTheText.x(), intoTheText.y());
    key(QStringLiteral("End"));
    type(QStringLiteral("y"));
    key(QStringLiteral("ctrl+z"));
    QThread::msleep(500);
    expectCtrlWEndsTheProgram();
}

TEST_F(EndToEndTest, ReferencesBringAnOpenHelpWindowToTheFront)
{
    start({QStringLiteral(QUORVEL_SOURCE_DIR "/tests/app/fixtures/e2e.bas")});
    const QString document = windowNamed(QStringLiteral("^e2e\\.bas"));
    ASSERT_FALSE(document.isEmpty());
    QThread::msleep(1000);
    const int width = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), document})
                          .section(QStringLiteral("WIDTH="), 1)
                          .section(QLatin1Char('\n'), 0, 0)
                          .toInt();
    ASSERT_GT(width, referencesFromRight);

    // The first click opens the help window; then the document comes forward over it.
    click(document, width - referencesFromRight, toolbarMiddle);
    const QString help = windowNamed(QStringLiteral("^References$"));
    ASSERT_FALSE(help.isEmpty()) << "References opened no help window";
    bringForward(document);
    ASSERT_TRUE(eventually([&] { return stacking().endsWith(document); }));

    // A word selected with a double-click, then References again.
    click(document, intoTheText.x(), intoTheText.y(), 2);
    QThread::msleep(300);
    click(document, width - referencesFromRight, toolbarMiddle);
    EXPECT_TRUE(eventually([&] { return stacking().endsWith(help); }))
        << "the help window stays behind: " << stacking().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(xdotool({QStringLiteral("getwindowfocus")}), help);
}

TEST_F(EndToEndTest, APastedBlockFoldsWithFoldAllAndSoDoesTheBlockItWasPastedBefore)
{
    // A sub holding a loop and a two-way branch, and a function below it.
    const QString window =
        startOnFile(QStringLiteral("blocks.bas"),
                    "Sub Main()\n\tFor i = 1 To 3\n\t\tIf i > 1 Then\n\t\t\tPrint i\n\t\tElse\n\t\t\tPrint 0\n"
                    "\t\tEnd If\n\tNext\nEnd Sub\nFunction Square(x)\n\tReturn x * x\nEnd Function\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for blocks.bas";

    // The sub's nine lines copied and pasted at the start of the function's first line.
    constexpr int subLines = 9;
    click(window, lineStartX, rowMiddle(0));
    for (int i = 0; i < subLines; ++i)
        key(QStringLiteral("shift+Down"));
    key(QStringLiteral("ctrl+c"));
    click(window, lineStartX, rowMiddle(subLines));
    key(QStringLiteral("ctrl+v"));
    QThread::msleep(500);

    foldAll(window);

    // Three folded blocks: the sub, the pasted sub and the function, one row each, and below them
    // the empty last line. Unfolded or folded too far, the third row would show no text or other text.
    const auto row = [](int index, int count) {
        return QRect(lineStartX, firstRowTop + index * rowHeight + 2, 250, count * rowHeight - 4);
    };
    EXPECT_GT(darkPixelsIn(window, row(0, 1)), 60) << "Sub Main() on the first row";
    EXPECT_GT(darkPixelsIn(window, row(1, 1)), 60) << "the pasted Sub Main() on the second row";
    EXPECT_GT(darkPixelsIn(window, row(2, 1)), 60) << "Function Square(x) on the third row";
    EXPECT_LT(darkPixelsIn(window, row(3, 8)), 20) << "nothing below the folded blocks";
}

// Folding commands chosen from the menu while the find field holds the focus, on a program of
// three blocks without indentation that Fold All leaves in four rows.
class EndToEndFoldingTest : public EndToEndTest {
protected:
    static constexpr const char* program =
        "Sub Main()\nDim i As Integer\nFor i = 1 To 3\nIf i > 1 Then\nPrint \"big\"\nElse\nPrint \"small\"\n"
        "End If\nNext\nWhile i > 0\ni = i - 1\nWend\nEnd Sub\nFunction F(x As Integer) As Integer\n"
        "Select Case x\nCase 1\nF = 10\nCase 2\nF = 20\nEnd Select\nEnd Function\nSub Tail()\nPrint \"t\"\n"
        "End Sub\n";
    // The find field, at the right of the row of small buttons above the text.
    static constexpr QPoint findField{530, 96};

    // A click into the text, then a word typed into the find field, which keeps the focus.
    void focusFindFieldAfterAClickInTheText(const QString& window) const
    {
        click(window, lineStartX, rowMiddle(0));
        click(window, findField.x(), findField.y());
        type(QStringLiteral("Print"));
        QThread::msleep(300);
    }

    // Foldings > Unfold All Lines, from the window's menu bar.
    void unfoldAll(const QString& window) const
    {
        click(window, foldingsMenuX, menuBarMiddle);
        QThread::msleep(300);
        for (int i = 0; i < 3; ++i)
            key(QStringLiteral("Down"));
        key(QStringLiteral("Return"));
        QThread::msleep(500);
    }

    // Whether the screen shows a long line on the row: ink beyond the end of "Dim i As Integer",
    // where "Function F(x As Integer) As Integer" still has some.
    bool showsALongLine(const QString& window, int row) const
    {
        return darkPixelsIn(window, QRect(lineStartX + 150, firstRowTop + row * rowHeight + 2, 80, rowHeight - 4))
               > 20;
    }
    bool showsText(const QString& window, int row) const
    {
        return darkPixelsIn(window, QRect(lineStartX, firstRowTop + row * rowHeight + 2, 250, rowHeight - 4)) > 20;
    }
};

TEST_F(EndToEndFoldingTest, FoldAllFromTheMenuShowsTheFoldedRowsAndAKeyGoesIntoTheLineAClickedRowShows)
{
    const QString path = config.filePath(QStringLiteral("blocks.bas"));
    const QString window = startOnFile(QStringLiteral("blocks.bas"), program);
    ASSERT_FALSE(window.isEmpty()) << "no window for blocks.bas";

    focusFindFieldAfterAClickInTheText(window);
    foldAll(window);

    // The function's first line on the second row, and nothing below the fourth row, the empty
    // last line: as drawn before the fold, the second row would show "Dim i As Integer".
    EXPECT_TRUE(showsALongLine(window, 1)) << "the second row does not show the function";
    EXPECT_FALSE(showsText(window, 4)) << "lines below the folded blocks are still shown";

    click(window, lineStartX, rowMiddle(1));
    type(QStringLiteral("Q"));
    QThread::msleep(300);
    const QByteArray expected = QByteArray(program).replace("Function F(", "QFunction F(");
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

TEST_F(EndToEndFoldingTest, UnfoldAllFromTheMenuShowsEveryRowAndAKeyGoesIntoTheLineAClickedRowShows)
{
    const QString path = config.filePath(QStringLiteral("blocks.bas"));
    const QString window = startOnFile(QStringLiteral("blocks.bas"), program);
    ASSERT_FALSE(window.isEmpty()) << "no window for blocks.bas";
    click(window, lineStartX, rowMiddle(0));
    foldAll(window);
    ASSERT_TRUE(eventually([&] { return showsALongLine(window, 1); })) << "Fold All folded nothing";

    focusFindFieldAfterAClickInTheText(window);
    unfoldAll(window);

    // "Dim i As Integer" on the second row and the branch's "Print \"big\"" on the fifth: as
    // drawn before, they would show the function's first line and nothing.
    EXPECT_FALSE(showsALongLine(window, 1)) << "the second row still shows the function";
    EXPECT_TRUE(showsText(window, 4)) << "the fifth row shows no line";

    click(window, lineStartX, rowMiddle(1));
    type(QStringLiteral("W"));
    QThread::msleep(300);
    const QByteArray expected = QByteArray(program).replace("Dim i", "WDim i");
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

TEST_F(EndToEndTest, WithTheWholeTextKeptIndentedTheFirstKeysAfterStartUpGoIn)
{
    writePreferences("Version\t4\nKeepEntireTextIndented\t1\nIndentVisually\t0\n");
    const QString path = config.filePath(QStringLiteral("reading.bas"));
    const QString window =
        startOnFile(QStringLiteral("reading.bas"), "Type Reading\n  value As Double\n  stamp As Long\nEnd Type\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for reading.bas";

    key(QStringLiteral("Down"));
    type(QStringLiteral("x"));
    key(QStringLiteral("Return"));
    ASSERT_FALSE(editor.waitForFinished(1000)) << "the program ended while keys were typed";

    // Saved, the text holds the keys where they were typed, whatever indentation it was given.
    key(QStringLiteral("ctrl+s"));
    const auto withoutBlanks = [&] {
        QFile saved(path);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll().replace(' ', "").replace('\t', "") : QByteArray();
    };
    EXPECT_TRUE(eventually([&] { return withoutBlanks() == "TypeReading\nx\nvalueAsDouble\nstampAsLong\nEndType\n"; }))
        << withoutBlanks().toStdString();
    expectCtrlWEndsTheProgram();
}

TEST_F(EndToEndTest, WithTheWholeTextKeptIndentedAPasteUndoneAndRedoneIsSavedAsPasted)
{
    writePreferences("Version\t4\nKeepEntireTextIndented\t1\nIndentVisually\t0\n");
    const QString path = config.filePath(QStringLiteral("pasted.bas"));
    const QByteArray loaded = "Sub Main()\n    x = 1\n    y = 2\nEnd Sub\n";
    const QString window = startOnFile(QStringLiteral("pasted.bas"), loaded);
    ASSERT_FALSE(window.isEmpty()) << "no window for pasted.bas";

    // The sub's body copied and pasted before its second line; the lines from there on become tabs.
    click(window, lineStartX, rowMiddle(1));
    key(QStringLiteral("shift+Down"));
    key(QStringLiteral("shift+Down"));
    key(QStringLiteral("ctrl+c"));
    click(window, lineStartX, rowMiddle(2));
    key(QStringLiteral("ctrl+v"));
    QThread::msleep(500);
    key(QStringLiteral("ctrl+z"));
    QThread::msleep(500);
    key(QStringLiteral("ctrl+shift+z"));
    QThread::msleep(500);
    const QByteArray pasted = "Sub Main()\n    x = 1\n\tx = 1\n\ty = 2\n\ty = 2\nEnd Sub\n";
    EXPECT_EQ(savedAs(path, pasted), pasted.toStdString());

    key(QStringLiteral("ctrl+z"));
    QThread::msleep(500);
    EXPECT_EQ(savedAs(path, loaded), loaded.toStdString());
    expectCtrlWEndsTheProgram();
}

// With a block comment in the definition, the start of the last page cannot be worked out ahead of
// the highlighter's pass: the pass colours it in its turn, long after the page was first painted,
// and the page must then show the colours without anything else painting it.
TEST_F(EndToEndTest, TheLastPageShowsItsColoursOnceTheHighlighterGetsThere)
{
    QFile shipped(QStringLiteral(QUORVEL_SOURCE_DIR "/resources/vuveZIZED.txt"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray definition = shipped.readAll();
    const QByteArray contexts = "<contexts defaultColor=\"#000000\" caseSensitive=\"no\">";
    ASSERT_TRUE(definition.contains(contexts));
    definition.replace(contexts, contexts + "<highlightContext name=\"Block comment\" highlightColor=\"#00AA00\">"
                                             "<startRegEx>/\\*</startRegEx><endRegEx>\\*/</endRegEx>"
                                             "</highlightContext>");
    const QDir folder(config.filePath(QStringLiteral("Ardwen Utilities/Tavimo")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    QFile written(folder.filePath(QStringLiteral("vuveZIZED.xml")));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(definition);
    written.close();

    const QString path = config.filePath(QStringLiteral("plain.bas"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 200000; ++i)
            file.write("Dim a" + QByteArray::number(i) + " As Integer\n");
    }
    start({path});
    const QString window = windowNamed(QStringLiteral("^plain\\.bas"));
    ASSERT_FALSE(window.isEmpty()) << "no window for the file";
    // Sent to the window without giving it the focus: a caret that blinks would paint the page.
    xdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+End")});
    const QRect page(lineStartX, firstRowTop, 250, 10 * rowHeight);
    EXPECT_TRUE(eventually([&] { return bluePixelsIn(window, page) > 200; })) << "the last page stays uncoloured";
}

TEST_F(EndToEndTest, AJoinIntoAFoldedBlockUndoneLeavesTheLineBelowShownAndACutOfTheFoldKeepsIt)
{
    // A loop that Fold All folds into its first row, and two lines below it.
    const QString path = config.filePath(QStringLiteral("loop.bas"));
    const QString window =
        startOnFile(QStringLiteral("loop.bas"), "For i = 1 To 10\n\ttotal = total + i\nNext i\nPrint total\nEnd\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for loop.bas";

    foldAll(window);

    // Backspace at the start of "Print total" joins it to the hidden "Next i", which shows first;
    // Ctrl+Z takes the join back, and the loop is folded again.
    click(window, lineStartX, rowMiddle(1));
    key(QStringLiteral("ctrl+Left"));
    key(QStringLiteral("BackSpace"));
    QThread::msleep(300);
    key(QStringLiteral("ctrl+z"));
    QThread::msleep(500);
    foldAll(window);

    // The folded row selected down to the next shown row and cut: the loop goes, "Print total" stays.
    click(window, lineStartX, rowMiddle(0));
    key(QStringLiteral("ctrl+Left"));
    key(QStringLiteral("shift+Down"));
    key(QStringLiteral("ctrl+x"));
    QThread::msleep(300);
    EXPECT_EQ(savedAs(path, "Print total\nEnd\n"), "Print total\nEnd\n");
}

TEST_F(EndToEndTest, KeysTypedAfterFoldAllAtAHiddenCaretAllGoIntoTheCaretsLine)
{
    const QString path = config.filePath(QStringLiteral("subs.bas"));
    const QString window = startOnFile(QStringLiteral("subs.bas"),
                                       "Sub Main()\n  Dim i As Integer\n  Print i\nEnd Sub\nSub B()\n  Print 2\nEnd Sub\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for subs.bas";

    // The caret at the end of "  Dim i As Integer", which Fold All then hides under "Sub Main()".
    click(window, lineStartX, rowMiddle(1));
    key(QStringLiteral("ctrl+Right"));
    foldAll(window);

    // The new line and both letters in the sub, not the letters in "Sub B()".
    key(QStringLiteral("Return"));
    type(QStringLiteral("ab"));
    QThread::msleep(300);
    key(QStringLiteral("ctrl+s"));
    const QByteArray expected =
        "Sub Main()\n  Dim i As Integer\n\tab\n  Print i\nEnd Sub\nSub B()\n  Print 2\nEnd Sub\n";
    QByteArray saved;
    EXPECT_TRUE(eventually([&] {
        QFile file(path);
        saved = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return saved == expected;
    })) << "saved: " << saved.toStdString();
}

TEST_F(EndToEndTest, FindNextShowsAHitItOpensInAFoldedBlockBelowTheViewBeforeAKeyReplacesIt)
{
    QByteArray text;
    for (int i = 1; i <= 40; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "Sub S" + n + "()\n  v = " + n + "\n  x = 1\nEnd Sub\n\n";
    }
    const QString path = config.filePath(QStringLiteral("forty.bas"));
    const QString window = startOnFile(QStringLiteral("forty.bas"), text);
    ASSERT_FALSE(window.isEmpty()) << "no window for forty.bas";

    // Folded, every sub is one row with its empty line below it. Five notches of the wheel scroll
    // fifteen rows: the last whole row is then the empty line below the folded "Sub S26()", and
    // the empty row above that sub takes the caret.
    foldAll(window);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(intoTheText.x()),
             QString::number(rowMiddle(5)), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("5"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("5")});
    QThread::msleep(300);
    click(window, intoTheText.x(), rowMiddle(wholeRows - 3));

    // The find window's Next, by Return in its box, opens "Sub S26()" and selects its End Sub, three
    // rows below the last whole row.
    const QString find = openFindWindow();
    ASSERT_FALSE(find.isEmpty()) << "Ctrl+F opened no find window, or it did not take the focus";
    type(QStringLiteral("End Sub"));
    key(QStringLiteral("Return"));
    QThread::msleep(500);

    // The selection is on one of the whole rows before the key is typed into it.
    bringForward(window);
    const QRect wholeRowsArea(lineStartX, firstRowTop, 250, wholeRows * rowHeight);
    EXPECT_TRUE(eventually([&] { return selectedPixelsIn(window, wholeRowsArea) > 100; }))
        << "the selected End Sub is out of view";
    type(QStringLiteral("z"));
    QThread::msleep(300);
    QByteArray expected = text;
    const QByteArray hit = "  x = 1\nEnd Sub\n\nSub S27()";
    expected.replace(expected.indexOf(hit), hit.size(), "  x = 1\nz\n\nSub S27()");
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// Replace All through the find window, under Fold All, of a term that runs from a folded line into
// the lines its fold hides: the hit alone is replaced, not the lines the fold hid after it.
TEST_F(EndToEndTest, ReplaceAllUnderFoldAllOfATermRunningIntoAFoldReplacesTheHitAlone)
{
    const QByteArray text = "Sub A()\nxq = 1\nyq = 2\nEnd Sub\nSub B()\nPrint 1\nEnd Sub\n";
    const QString path = config.filePath(QStringLiteral("folded.bas"));
    const QString window = startOnFile(QStringLiteral("folded.bas"), text);
    ASSERT_FALSE(window.isEmpty()) << "no window for folded.bas";

    // "A()", its line end and "xq" selected: Ctrl+F takes them as the term. Under Fold All the term
    // runs from the folded "Sub A()" into the first line its fold hides.
    click(window, lineStartX, rowMiddle(0));
    key(QStringLiteral("ctrl+Left"));
    for (int i = 0; i < 4; ++i)
        key(QStringLiteral("Right"));
    for (int i = 0; i < 6; ++i)
        key(QStringLiteral("shift+Right"));
    const QString find = openFindWindow();
    ASSERT_FALSE(find.isEmpty()) << "Ctrl+F opened no find window, or it did not take the focus";
    // Back in the document, the selection given up (a search for what is selected already changes
    // nothing), then Fold All, then the find window again.
    bringForward(window);
    key(QStringLiteral("Left"));
    foldAll(window);
    bringForward(find);
    QThread::msleep(300);
    // The replacement box, then Replace All.
    key(QStringLiteral("Tab"));
    type(QStringLiteral("A() zq"));
    replaceAllFromTheReplacementBox();

    bringForward(window);
    QByteArray expected = text;
    expected.replace("A()\nxq", "A() zq");
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// A term taken from a selection in a document of mixed line endings: its line break matches each
// line ending whole, a CR+LF too, and Replace All replaces exactly those hits.
TEST_F(EndToEndTest, ReplaceAllOfATermBeginningWithALineBreakReplacesEachHitWholeInMixedEndings)
{
    const QByteArray text = "a\nNext\r\nb\r\nNext\r\n";
    const QString path = config.filePath(QStringLiteral("mixed.bas"));
    const QString window = startOnFile(QStringLiteral("mixed.bas"), text);
    ASSERT_FALSE(window.isEmpty()) << "no window for mixed.bas";

    // The line break after "a" and the "N" selected: Ctrl+F takes them as the term.
    click(window, lineStartX, rowMiddle(0));
    key(QStringLiteral("ctrl+Left"));
    key(QStringLiteral("Right"));
    key(QStringLiteral("shift+Right"));
    key(QStringLiteral("shift+Right"));
    const QString find = openFindWindow();
    ASSERT_FALSE(find.isEmpty()) << "Ctrl+F opened no find window, or it did not take the focus";
    // The replacement box left empty, then Replace All.
    key(QStringLiteral("Tab"));
    replaceAllFromTheReplacementBox();

    // A save writes every ending as LF.
    bringForward(window);
    const QByteArray expected = "aext\nbext\n";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// A file of mixed line endings, whose first one is a CR: Shift with the arrows takes a CR+LF whole,
// and Return, which types a CR, put before an LF keeps both line breaks.
TEST_F(EndToEndTest, KeysTakeACrLfWholeAndReturnBeforeAnotherKindOfEndingKeepsBothBreaks)
{
    const QByteArray text = "Sub A()\r    x = 1\r\nEnd Sub\n\nSub B()\nEnd Sub\n";
    const QString path = config.filePath(QStringLiteral("endings.bas"));
    const QString window = startOnFile(QStringLiteral("endings.bas"), text);
    ASSERT_FALSE(window.isEmpty()) << "no window for endings.bas";

    // At the end of "    x = 1", over its CR+LF and back, then a key.
    click(window, lineStartX, rowMiddle(1));
    key(QStringLiteral("ctrl+Right"));
    key(QStringLiteral("shift+Right"));
    key(QStringLiteral("shift+Left"));
    type(QStringLiteral("2"));
    // Return at the end of the first "End Sub", whose ending is an LF, then a key.
    click(window, lineStartX, rowMiddle(2));
    key(QStringLiteral("ctrl+Right"));
    key(QStringLiteral("Return"));
    type(QStringLiteral("y"));

    const QByteArray expected = "Sub A()\n    x = 12\nEnd Sub\ny\n\nSub B()\nEnd Sub\n";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

TEST_F(EndToEndTest, ShiftLeftFromACaretThatFoldAllHidSelectsTheFoldedBlockAndAKeyReplacesOnlyIt)
{
    const QByteArray text = "Dim a\r\nSub One()\r\n  x = 1\r\nEnd Sub\r\ntail = 2\r\n";
    const QString path = config.filePath(QStringLiteral("hidden.bas"));
    const QString window = startOnFile(QStringLiteral("hidden.bas"), text);
    ASSERT_FALSE(window.isEmpty()) << "no window for hidden.bas";

    // The caret at "  x = |1", which Fold All then hides under "Sub One()".
    click(window, lineStartX, rowMiddle(2));
    key(QStringLiteral("ctrl+Right"));
    key(QStringLiteral("Left"));
    foldAll(window);
    key(QStringLiteral("shift+Left"));
    type(QStringLiteral("y"));

    const QByteArray expected = "Dim a\nSub One()ytail = 2\n";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// The text ends in the folded block, with no line break after it: Shift+Down opens the fold and
// selects what it moves over, from the caret.
TEST_F(EndToEndTest, ShiftDownFromACaretThatFoldAllHidInTheBlockEndingTheTextSelectsOnlyTheLineItPasses)
{
    const QByteArray text = "Sub A()\r\n  x = 1\r\nEnd Sub\r\nSub B()\r\n  z = 3\r\nEnd Sub";
    const QString path = config.filePath(QStringLiteral("lastblock.bas"));
    const QString window = startOnFile(QStringLiteral("lastblock.bas"), text);
    ASSERT_FALSE(window.isEmpty()) << "no window for lastblock.bas";

    // The caret at "|  z = 3", which Fold All then hides under "Sub B()".
    click(window, lineStartX, rowMiddle(4));
    key(QStringLiteral("ctrl+Left"));
    foldAll(window);
    key(QStringLiteral("shift+Down"));
    type(QStringLiteral("#"));

    const QByteArray expected = "Sub A()\n  x = 1\nEnd Sub\nSub B()\n#End Sub";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// Select All keeps the caret where Fold All hid it, inside the selection: a move with Shift keeps it
// as the anchor, at the far edge of its fold, and moves the other end, here a word on from the start.
TEST_F(EndToEndTest, ShiftOptionRightAfterSelectAllFromACaretThatFoldAllHidMovesTheStartAWordOn)
{
    const QByteArray text = "Dim a\r\nSub One()\r\n  x = 1\r\n  y = 2\r\nEnd Sub\r\ntail = 2\r\n";
    const QString path = config.filePath(QStringLiteral("selectall.bas"));
    const QString window = startOnFile(QStringLiteral("selectall.bas"), text);
    ASSERT_FALSE(window.isEmpty()) << "no window for selectall.bas";

    // The caret at "  x = |1", which Fold All then hides under "Sub One()".
    click(window, lineStartX, rowMiddle(2));
    key(QStringLiteral("ctrl+Right"));
    key(QStringLiteral("Left"));
    foldAll(window);
    key(QStringLiteral("ctrl+a"));
    key(QStringLiteral("shift+alt+Right"));
    type(QStringLiteral("#"));

    const QByteArray expected = "Dim#tail = 2\n";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

TEST_F(EndToEndTest, UnindentOverAFoldedBlockWhoseFirstLineEndsInALoneCrKeepsItFolded)
{
    const QByteArray text = "Dim a\nSub A()\r\t\nx = 1\nEnd Sub\ntail\n";
    const QString path = config.filePath(QStringLiteral("lonecr.bas"));
    const QString window = startOnFile(QStringLiteral("lonecr.bas"), text);
    ASSERT_FALSE(window.isEmpty()) << "no window for lonecr.bas";

    foldAll(window);
    key(QStringLiteral("ctrl+a"));
    key(QStringLiteral("ctrl+bracketleft"));
    QThread::msleep(300);
    // Still folded, the third row shows "tail".
    click(window, lineStartX, rowMiddle(2));
    key(QStringLiteral("ctrl+Left"));
    type(QStringLiteral("Z"));

    const QByteArray expected = "Dim a\nSub A()\n\nx = 1\nEnd Sub\nZtail\n";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

TEST_F(EndToEndTest, KeysSentInOneBurstMeasureTheLineByItsNewText)
{
    const QString path = config.filePath(QStringLiteral("burst.bas"));
    const QString window = startOnFile(QStringLiteral("burst.bas"), "ab");
    ASSERT_FALSE(window.isEmpty()) << "no window for burst.bas";
    click(window, lineStartX, rowMiddle(0));
    key(QStringLiteral("ctrl+Right"));
    QThread::msleep(500);
    // A typed key, Command+Down to the end of the text and another key, in one burst.
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("c"),
             QStringLiteral("ctrl+Down"), QStringLiteral("shift+x")});

    const QByteArray expected = "abcX";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// A file with a second hard link: a line typed and Ctrl+S write the file in place, so both names
// read the saved text.
TEST_F(EndToEndTest, CtrlSOnAFileWithASecondHardLinkSavesTheTextUnderBothNames)
{
    const QString path = config.filePath(QStringLiteral("real.bas"));
    const QString otherName = config.filePath(QStringLiteral("other.bas"));
    const QString window = startOnFile(QStringLiteral("real.bas"), "Print \"a\"\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for real.bas";
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()), 0);

    click(window, lineStartX, rowMiddle(0));
    key(QStringLiteral("ctrl+Left"));
    type(QStringLiteral("x = 1"));
    key(QStringLiteral("Return"));

    const QByteArray expected = "x = 1\nPrint \"a\"\n";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
    QFile other(otherName);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll().toStdString(), expected.toStdString());
}

// Under a file-size limit, Ctrl+S of a text that passes it fails with its reason: the program goes
// on, with a message on the screen, the file keeps its text and nothing is left beside it.
TEST_F(EndToEndTest, CtrlSOfATextPastTheFileSizeLimitLeavesTheProgramRunningAndTheFileAsItWas)
{
    constexpr rlim_t limit = 8192;
    // Where its first start under the limit could not write it, the program would stop: the
    // syntax definition is there already, as after any earlier start.
    const QString settings = config.filePath(QStringLiteral("Ardwen Utilities/Tavimo"));
    ASSERT_TRUE(QDir().mkpath(settings));
    QFile definition(settings + QStringLiteral("/vuveZIZED.xml"));
    ASSERT_TRUE(definition.open(QIODevice::WriteOnly));
    ASSERT_EQ(definition.write(vuveZIZED()), vuveZIZED().size());
    definition.close();
    editor.setChildProcessModifier([] {
        const rlimit fileSize{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
    });
    // A comment a few characters short of the limit.
    const QByteArray old = "' " + QByteArray(int(limit) - 8, 'x') + '\n';
    const QString window = startOnFile(QStringLiteral("big.bas"), old);
    ASSERT_FALSE(window.isEmpty()) << "no window for big.bas";
    const auto entries = [this] {
        return QDir(config.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
            .join(QStringLiteral(", "))
            .toStdString();
    };
    const std::string before = entries();
    const qsizetype shown = shownWindows();

    click(window, lineStartX, rowMiddle(0));
    key(QStringLiteral("ctrl+Left"));
    type(QStringLiteral("abcdefghij"));
    key(QStringLiteral("ctrl+s"));
    // The message about the failed save comes up as a window of its own.
    EXPECT_TRUE(eventually([&] { return shownWindows() > shown; })) << "no message came up";
    EXPECT_EQ(editor.state(), QProcess::Running) << "the program ended";
    QFile file(config.filePath(QStringLiteral("big.bas")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == old) << "the file changed";
    EXPECT_EQ(entries(), before) << "something was left beside the file";
}

// Started on a FIFO that no program writes to, a link to /dev/zero and a plain file: the start
// reads neither of the first two, the plain file's window shows with a message in front of it, the
// program goes on, and the FIFO and the link stay as they were.
TEST_F(EndToEndTest, StartedOnAFifoAnEndlessDeviceAndAPlainFileThePlainFilesWindowShows)
{
    const QString pipe = config.filePath(QStringLiteral("pipe.bas"));
    ASSERT_TRUE(NotPlainFiles::makeFifo(pipe));
    const QString zero = config.filePath(QStringLiteral("zero.bas"));
    ASSERT_TRUE(NotPlainFiles::makeLinkToEndlessDevice(zero));
    const QString plain = config.filePath(QStringLiteral("plain.bas"));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("Print 1\n"), 8);
    }
    start({pipe, zero, plain});
    EXPECT_FALSE(windowNamed(QStringLiteral("^plain\\.bas")).isEmpty()) << "no window for plain.bas";
    EXPECT_TRUE(eventually([&] { return shownWindows() >= 2; })) << "no message came up";
    EXPECT_EQ(editor.state(), QProcess::Running) << "the program ended";
    EXPECT_TRUE(NotPlainFiles::isFifo(pipe));
    EXPECT_TRUE(NotPlainFiles::isLinkToEndlessDevice(zero));
}

// Started on sparse files of 100 GiB and 3 GiB, both longer than a document can hold, and a plain
// file: the start reads neither of the first two, the plain file's window shows with a message in
// front of it, and the program goes on, having taken in far less than either file.
TEST_F(EndToEndTest, StartedOnFilesTooLongForADocumentAndAPlainFileThePlainFilesWindowShows)
{
    const QString huge = config.filePath(QStringLiteral("huge.bas"));
    ASSERT_TRUE(LargeFiles::makeSparse(huge, qint64(100) << 30, "Print 1\n"));
    const QString longer = config.filePath(QStringLiteral("long.bas"));
    ASSERT_TRUE(LargeFiles::makeSparse(longer, qint64(3) << 30, "Print 1\n"));
    const QString plain = config.filePath(QStringLiteral("plain.bas"));
    ASSERT_TRUE(LargeFiles::makeSparse(plain, 8, "Print 1\n"));
    start({huge, longer, plain});
    EXPECT_FALSE(windowNamed(QStringLiteral("^plain\\.bas")).isEmpty()) << "no window for plain.bas";
    EXPECT_TRUE(eventually([&] { return shownWindows() >= 2; })) << "no message came up";
    EXPECT_EQ(editor.state(), QProcess::Running) << "the program ended";
    if (const std::optional<qint64> read = LargeFiles::bytesRead(editor.processId())) {
        EXPECT_LT(*read, qint64(256) << 20) << "the program read " << *read << " bytes";
    }
}

// On a nearly full btrfs disk, where rewriting a block takes new room, fifteen characters typed at
// the start of a file of 1 MiB with a second link, and Ctrl+S: the save fails with its message, the
// program goes on, and both names keep the old text whole. The disk is the restricted run's own.
TEST_F(EndToEndTest, CtrlSOnANearlyFullBtrfsDiskLeavesBothNamesOfAFileWithTheOldText)
{
    if (!onDiskOfItsOwn(QStringLiteral("btrfs")))
        return;
    const QString path = diskFolder() + QStringLiteral("/real.bas");
    const QString otherName = diskFolder() + QStringLiteral("/other.bas");
    const QByteArray old = writeLinkedFile(path, otherName);
    ASSERT_FALSE(old.isEmpty()) << "the file and its second name could not be made";
    RestrictedRun::fillDisk(diskFolder() + QStringLiteral("/filler"), 300 * 1024);

    expectATypedLineRefused(path, otherName, old, QStringLiteral("Print \"typed\"  "));
}

// On a nearly full ext4 disk, a file of an ordinary user's with a second link, in a folder only root
// may write, where nothing can be staged beside it: fifteen characters typed at its start and Ctrl+S
// save it in place, under both names, with no message. ext4 rewrites the file's own blocks where
// they lie, and the disk has room for the growth. The disk is the restricted run's own.
TEST_F(EndToEndTest, CtrlSOfAUsersFileInAFolderOnlyRootMayWriteOnANearlyFullExt4SavesItUnderBothNames)
{
    if (!onDiskOfItsOwn(QStringLiteral("ext4")))
        return;
    const QString path = diskFolder() + QStringLiteral("/locked/real.bas");
    const QString otherName = diskFolder() + QStringLiteral("/locked/other.bas");
    ASSERT_TRUE(QDir().mkpath(diskFolder() + QStringLiteral("/locked")));
    const QByteArray old = writeLinkedFile(path, otherName);
    ASSERT_FALSE(old.isEmpty()) << "the file and its second name could not be made";
    // The folder stays root's.
    startsAsOrdinaryUser({path});
    RestrictedRun::fillDisk(diskFolder() + QStringLiteral("/filler"), 64 * 1024);

    const QString window = startOn(path);
    ASSERT_FALSE(window.isEmpty()) << "no window for real.bas";
    const qsizetype shown = shownWindows();
    click(window, lineStartX, rowMiddle(0));
    key(QStringLiteral("ctrl+Left"));
    type(QStringLiteral("Print \"typed\"  "));
    const QByteArray expected = "Print \"typed\"  " + old;
    const std::string saved = savedAs(path, expected);
    EXPECT_TRUE(saved == expected.toStdString()) << "real.bas begins: " << saved.substr(0, 64);
    QFile other(otherName);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_TRUE(other.readAll() == expected) << "other.bas does not hold the saved text";
    QThread::msleep(500);
    EXPECT_EQ(shownWindows(), shown) << "a message came up";
    EXPECT_EQ(editor.state(), QProcess::Running) << "the program ended";
}

// On a btrfs whose quota group limit leaves less room than the text takes again, a file of an
// ordinary user's with a second link, in a folder only root may write on the disk's top folder,
// which is the user's: a note typed at its top and Ctrl+S bring the save's message, the program goes
// on, and both names keep the old text whole. No free-room check sees the quota. The disk is the
// restricted run's own.
TEST_F(EndToEndTest, CtrlSOfAFileInAFolderOnlyRootMayWritePastABtrfsQuotaLeavesBothNamesWhole)
{
    if (!onDiskOfItsOwn(QStringLiteral("btrfs")))
        return;
    const QString path = diskFolder() + QStringLiteral("/locked/real.bas");
    const QString otherName = diskFolder() + QStringLiteral("/locked/other.bas");
    ASSERT_TRUE(QDir().mkpath(diskFolder() + QStringLiteral("/locked")));
    const QByteArray old = writeLinkedFile(path, otherName);
    ASSERT_FALSE(old.isEmpty()) << "the file and its second name could not be made";
    // The locked folder stays root's.
    startsAsOrdinaryUser({path, diskFolder()});
    if (!RestrictedRun::limitQuotaGroup(diskFolder(), quint64(old.size() * 3 / 2)))
        GTEST_SKIP() << "this btrfs takes no quota group limit";

    expectATypedLineRefused(path, otherName, old, QStringLiteral("' note "));
}

// On a nearly full ext3 disk, which reserves no room ahead, a file of an ordinary user's with a
// second link and a hole larger than the room left, in a folder only root may write: a line typed
// at its start and Ctrl+S bring the save's message, the program goes on, both names keep the old
// text whole, and the disk keeps the room it had. The disk is the restricted run's own.
TEST_F(EndToEndTest, CtrlSOfAFileWithAHoleLargerThanTheRoomLeftOnANearlyFullExt3LeavesItWhole)
{
    if (!onDiskOfItsOwn(QStringLiteral("ext3")))
        return;
    const QString path = diskFolder() + QStringLiteral("/locked/real.bas");
    const QString otherName = diskFolder() + QStringLiteral("/locked/other.bas");
    ASSERT_TRUE(QDir().mkpath(diskFolder() + QStringLiteral("/locked")));
    QByteArray old = writeLinkedFile(path, otherName);
    ASSERT_FALSE(old.isEmpty()) << "the file and its second name could not be made";
    {
        // On the disk first, as a file saved long ago; then 128 KiB at 400 KiB become a hole.
        constexpr qint64 holeAt = 400 * 1024;
        constexpr qint64 hole = 128 * 1024;
        const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC));
        ASSERT_TRUE(::fsync(file.get()) == 0
                    && ::fallocate(file.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, holeAt, hole) == 0)
            << "no hole can be made in the file";
        std::fill(old.begin() + holeAt, old.begin() + holeAt + hole, '\0');
    }
    startsAsOrdinaryUser({path});
    RestrictedRun::fillDisk(diskFolder() + QStringLiteral("/filler"), 64 * 1024);
    const auto freeBlocks = [] {
        struct statfs disk {};
        return ::statfs(QFile::encodeName(diskFolder()).constData(), &disk) == 0 ? quint64(disk.f_bfree) : 0;
    };
    const quint64 freeBefore = freeBlocks();

    expectATypedLineRefused(path, otherName, old, QStringLiteral("Print \"typed\"  "));
    EXPECT_EQ(freeBlocks(), freeBefore) << "the refused save kept room";
}

// Replace & Find Next from its keys, after Find Next: Ctrl+Shift+= as a US keyboard types it, then
// Ctrl with the keypad's plus key; each replaces the selected hit and selects the next, and no
// press is taken for two shortcuts.
TEST_F(EndToEndTest, ReplaceAndFindNextFiresFromCtrlShiftEqualsAndFromCtrlAndThePlusKey)
{
    keepErrors = true;
    const QByteArray text = "ab = 1\nab = 2\nab = 3\n";
    const QString path = config.filePath(QStringLiteral("plus.bas"));
    const QString window = startOnFile(QStringLiteral("plus.bas"), text);
    ASSERT_FALSE(window.isEmpty()) << "no window for plus.bas";

    const QString find = openFindWindow();
    ASSERT_FALSE(find.isEmpty()) << "Ctrl+F opened no find window, or it did not take the focus";
    type(QStringLiteral("ab"));
    key(QStringLiteral("Tab"));
    type(QStringLiteral("cd"));
    bringForward(window);
    key(QStringLiteral("ctrl+g"));
    QThread::msleep(300);
    key(QStringLiteral("ctrl+shift+equal"));
    QThread::msleep(300);
    key(QStringLiteral("ctrl+KP_Add"));
    QThread::msleep(300);
    // The third hit is selected: a key replaces it.
    type(QStringLiteral("z"));
    QThread::msleep(300);
    const QByteArray expected = "cd = 1\ncd = 2\nz = 3\n";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());

    editor.kill();
    editor.waitForFinished(startMs);
    const QString errors = QString::fromLocal8Bit(editor.readAllStandardError());
    EXPECT_FALSE(errors.contains(QStringLiteral("Ambiguous"))) << errors.toStdString();
}

// In the block that ends the text, with no line break after it, Shift+Right from a caret that Fold
// All hid at "End Su|b" opens the fold and selects only the "b", from the caret, as unfolded.
TEST_F(EndToEndTest, ShiftRightFromACaretThatFoldAllHidInTheBlockEndingTheTextSelectsOnlyTheNextCharacter)
{
    const QByteArray text = "Sub A()\r\n  x = 1\r\nEnd Sub\r\nSub B()\r\n  z = 3\r\n  w = 4\r\nEnd Sub";
    const QString path = config.filePath(QStringLiteral("lastsub.bas"));
    const QString window = startOnFile(QStringLiteral("lastsub.bas"), text);
    ASSERT_FALSE(window.isEmpty()) << "no window for lastsub.bas";

    // The caret at "End Su|b", which Fold All then hides under "Sub B()".
    click(window, lineStartX, rowMiddle(6));
    key(QStringLiteral("ctrl+Right"));
    key(QStringLiteral("Left"));
    foldAll(window);
    key(QStringLiteral("shift+Right"));
    type(QStringLiteral("#"));

    const QByteArray expected = "Sub A()\n  x = 1\nEnd Sub\nSub B()\n  z = 3\n  w = 4\nEnd Su#";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// A UTF-16 file with its mark, cut off after one byte: it opens as its text with one U+FFFD for
// that byte, not as Windows-1252 with a zero beside every letter, and a typed key saves it as UTF-8.
TEST_F(EndToEndTest, AUtf16FileCutOffAfterOneByteOpensAsItsTextAndATypedKeySavesItAsUtf8)
{
    QStringEncoder littleEndian(QStringConverter::Utf16LE);
    const QByteArray utf16 = littleEndian.encode(QStringLiteral("Sub A()\n  Print \"x\"\nEnd Sub\n"));
    const QString path = config.filePath(QStringLiteral("u16odd.bas"));
    const QString window = startOnFile(QStringLiteral("u16odd.bas"), "\xFF\xFE" + utf16 + "!");
    ASSERT_FALSE(window.isEmpty()) << "no window for u16odd.bas";

    click(window, lineStartX, rowMiddle(0));
    key(QStringLiteral("ctrl+Left"));
    type(QStringLiteral("x"));

    const QByteArray expected = "xSub A()\n  Print \"x\"\nEnd Sub\n\xEF\xBF\xBD";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// A line separator (U+2028) inside a string hides nothing after it: its row shows as much ink as
// the same line with a space in its place.
TEST_F(EndToEndTest, ALineSeparatorInAStringHidesNothingAfterIt)
{
    const QByteArray separated = "Print \"q\xE2\x80\xA8rest of the string\" + Str(1)\n";
    const QByteArray spaced = "Print \"q rest of the string\" + Str(1)\n";
    const QString window = startOnFile(QStringLiteral("separator.bas"), separated + spaced + "\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for separator.bas";
    // The caret and its row's background away from the two rows.
    click(window, lineStartX, rowMiddle(2));
    QThread::msleep(500);

    const auto row = [](int index) { return QRect(lineStartX, firstRowTop + index * rowHeight, 560, rowHeight); };
    const int withSpace = darkPixelsIn(window, row(1));
    EXPECT_GT(withSpace, 100) << "the line with a space is not drawn";
    EXPECT_GE(darkPixelsIn(window, row(0)), withSpace);
}

// A right-to-left override (U+202E) inside a string changes no order: the caret put after the d
// that follows it (at the line's start, then Right ten times) stands between d and e, an X typed
// there goes there, and the row shows the line as it shows the same line without the override.
TEST_F(EndToEndTest, ARightToLeftOverrideInAStringChangesNoOrder)
{
    const QByteArray overridden = "s = \"abc\xE2\x80\xAE" "def\" ! note\n";
    const QByteArray plain = "s = \"abcdXef\" ! note\n";
    const QString path = config.filePath(QStringLiteral("override.bas"));
    const QString window = startOnFile(QStringLiteral("override.bas"), overridden + plain + "\n\n\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for override.bas";

    click(window, lineStartX, rowMiddle(0));
    key(QStringLiteral("ctrl+Left"));
    for (int step = 0; step < 10; ++step)
        key(QStringLiteral("Right"));
    type(QStringLiteral("X"));
    const QByteArray expected = "s = \"abc\xE2\x80\xAE" "dXef\" ! note\n" + plain + "\n\n\n";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());

    // The caret and its row's background away from the two rows, which are compared inside the
    // view's frame.
    click(window, lineStartX, rowMiddle(4));
    QThread::msleep(500);
    const auto row = [](int index) {
        return QRect(lineStartX, firstRowTop + 1 + index * rowHeight, 440, rowHeight - 2);
    };
    EXPECT_GT(darkPixelsIn(window, row(1)), 100) << "the line without the override is not drawn";
    EXPECT_EQ(pixelsDifferingIn(window, row(0), row(1).topLeft()), 0);
}

// In the default font the o of To is kerned under the T's arm. Pressed on the o's left side as
// drawn and dragged to its right side, the mouse selects the o, the selection covers all of its
// ink, and a typed X takes its place.
TEST_F(EndToEndTest, TheOOfAKernedToIsSelectedWhereItIsDrawn)
{
    const QString path = config.filePath(QStringLiteral("loop.bas"));
    const QString window = startOnFile(QStringLiteral("loop.bas"), "For i = 1 To 3\n\n\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for loop.bas";
    // The row's words, the fifth being To; then, in a band through the middle of its small letters,
    // the T's stem and the o's two sides.
    const auto words = firstRowWords(window);
    ASSERT_EQ(words.size(), 6u) << "For, i, =, 1, To and 3 are not drawn apart";
    const auto [toLeft, toRight] = words[4];
    const QRect band(lineStartX + toLeft, firstRowTop + 7, toRight - toLeft + 1, 2);
    const auto sides = runsOf(darkColumnsIn(window, band), 1);
    ASSERT_EQ(sides.size(), 3u) << "the T's stem and the o's sides are not drawn apart";
    const int oLeft = lineStartX + toLeft + sides[1].first;
    const int oRight = lineStartX + toLeft + sides[2].second;

    const int y = rowMiddle(0);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(oLeft),
             QString::number(y), QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
             QStringLiteral("--window"), window, QString::number(oRight), QString::number(y), QStringLiteral("mouseup"),
             QStringLiteral("1")});
    QThread::msleep(500);
    for (const int x : {oLeft, oRight})
        EXPECT_GT(selectedPixelsIn(window, QRect(x, firstRowTop, 1, rowHeight)), 0)
            << "the o's ink at x " << x << " is not selected";

    type(QStringLiteral("X"));
    const QByteArray expected = "For i = 1 TX 3\n\n\n";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// An e with its accent written after it (U+0301), as many tools store an é, is one character: a
// click on its right half, where its ink ends, puts the caret after the accent, and a typed letter
// is saved there, not between the e and its accent.
TEST_F(EndToEndTest, AClickOnTheRightHalfOfADecomposedAccentedLetterTypesAfterTheAccent)
{
    const QString path = config.filePath(QStringLiteral("accent.bas"));
    const QString window = startOnFile(QStringLiteral("accent.bas"), "x = e\xCC\x81 + 1\n\n\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for accent.bas";
    // The row's words, the third being the accented e.
    const auto words = firstRowWords(window);
    ASSERT_EQ(words.size(), 5u) << "x, =, the e, + and 1 are not drawn apart";
    const QByteArray expected = "x = e\xCC\x81Z + 1\n\n\n";
    EXPECT_EQ(savedAfterClicksAndAZ(window, words[2].second, 1, path, expected), expected.toStdString());
}

// A double click on the left half of the first é of a word whose accents are written after their
// letters selects the whole word with its accents: a typed letter takes the selection's place and
// leaves no accent behind to stand on it.
TEST_F(EndToEndTest, ADoubleClickOnADecomposedAccentedLetterSelectsTheWordWithItsAccents)
{
    const QString path = config.filePath(QStringLiteral("accents.bas"));
    const QString window = startOnFile(QStringLiteral("accents.bas"), "foo ne\xCC\x81"
                                                                      "e\xCC\x81 bar\n\n\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for accents.bas";
    const auto words = firstRowWords(window);
    ASSERT_EQ(words.size(), 3u) << "foo, the accented word and bar are not drawn apart";
    // Of the three letters' ink, the first é takes about the middle third.
    const auto [left, right] = words[1];
    const QByteArray expected = "foo Z bar\n\n\n";
    EXPECT_EQ(savedAfterClicksAndAZ(window, left + (right - left) * 5 / 12, 2, path, expected), expected.toStdString());
}

// A double click inside a word of accented Latin letters, then inside one of Greek letters, selects
// each word whole: a letter typed over each leaves nothing of it.
TEST_F(EndToEndTest, ADoubleClickInAWordOfAccentedOrGreekLettersSelectsTheWholeWord)
{
    const QString path = config.filePath(QStringLiteral("words.bas"));
    const QString window = startOnFile(QStringLiteral("words.bas"), "Gr\xC3\xBC\xC3\x9F \xCE\xBB\xCE\xAD\xCE\xBE\xCE\xB7\n\n\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for words.bas";
    // A blank is wider than the room between two of a word's letters.
    const int blank = 4;
    auto words = firstRowWords(window, blank);
    ASSERT_EQ(words.size(), 2u) << "Grüß and λέξη are not drawn apart";
    const auto middleOf = [](const std::pair<int, int>& word) { return (word.first + word.second) / 2; };
    QByteArray expected = "Z \xCE\xBB\xCE\xAD\xCE\xBE\xCE\xB7\n\n\n";
    EXPECT_EQ(savedAfterClicksAndAZ(window, middleOf(words[0]), 2, path, expected), expected.toStdString());
    words = firstRowWords(window, blank);
    ASSERT_EQ(words.size(), 2u) << "Z and λέξη are not drawn apart";
    expected = "Z Z\n\n\n";
    EXPECT_EQ(savedAfterClicksAndAZ(window, middleOf(words[1]), 2, path, expected), expected.toStdString());
}

// The word keys take whole characters: Alt+Backspace after a flag deletes the flag, not its second
// half, and Alt+Delete before a Persian word with a zero-width non-joiner inside deletes the whole
// word, not the letters up to the non-joiner.
TEST_F(EndToEndTest, AltBackspaceTakesAFlagWholeAndAltDeleteAPersianWordWithItsNonJoiner)
{
    const QString path = config.filePath(QStringLiteral("whole.bas"));
    const QString window = startOnFile(QStringLiteral("whole.bas"),
                                       "' ok \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\n"
                                       "\xD9\x85\xDB\x8C\xE2\x80\x8C\xD8\xAE\xD9\x88\xD8\xA7\xD9\x87\xD9\x85 x\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for whole.bas";
    click(window, lineStartX, rowMiddle(0));
    key(QStringLiteral("ctrl+Right"));
    key(QStringLiteral("alt+BackSpace"));
    click(window, lineStartX, rowMiddle(1));
    key(QStringLiteral("ctrl+Left"));
    key(QStringLiteral("alt+Delete"));
    const QByteArray expected = "' ok \n x\n";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// The word keys take whole characters from anywhere: after plain Right keys leave the caret between
// a flag's halves, Shift+Alt+Right selects the flag with the word after it, and a typed # replaces
// them both, leaving no half of the flag; on a line of 5,000 flags, Alt+Backspace at its end takes
// the last flag whole, far past the line's first 4096 characters.
TEST_F(EndToEndTest, AShiftAltSelectionFromInsideAFlagAndAltBackspaceOnALongLineOfFlagsTakeWholeFlags)
{
    const QString path = config.filePath(QStringLiteral("flags.bas"));
    const QByteArray flag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
    QByteArray flags;
    for (int i = 0; i < 5000; ++i)
        flags += flag;
    const QByteArray coder = "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB";
    const QString window =
        startOnFile(QStringLiteral("flags.bas"), "s = \"ab \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA" "cd " + coder + "ef\"\n" + flags + "\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for flags.bas";
    click(window, lineStartX, rowMiddle(0));
    key(QStringLiteral("ctrl+Left"));
    for (int i = 0; i < 9; ++i)
        key(QStringLiteral("Right"));
    key(QStringLiteral("shift+alt+Right"));
    type(QStringLiteral("#"));
    click(window, lineStartX, rowMiddle(1));
    key(QStringLiteral("ctrl+Right"));
    key(QStringLiteral("alt+BackSpace"));
    const QByteArray firstLine = "s = \"ab # " + coder + "ef\"";
    const QByteArray expected = firstLine + "\n" + flags.left(flags.size() - flag.size()) + "\n";
    // Compared in parts: a failure shows the first line and the lengths, not 40,000 bytes of flags.
    const std::string saved = savedAs(path, expected);
    EXPECT_EQ(saved.substr(0, saved.find('\n')), firstLine.toStdString());
    EXPECT_EQ(saved.size(), static_cast<std::size_t>(expected.size()));
    EXPECT_TRUE(saved == expected.toStdString()) << "the line of flags is not the line less its last flag";
}

// Dead keys pressed as keys type what they compose: a dead accent and a letter the accented
// letter, a dead accent and a blank the accent alone (on a German keyboard ^ is only a dead key).
// Typed on a German layout, then, the program running, on a French one.
TEST_F(EndToEndTest, DeadKeysOnAGermanThenAFrenchLayoutTypeTheLettersTheyCompose)
{
    if (QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty())
        GTEST_SKIP() << "setxkbmap is not installed";
    composeAsADesktopDoes();
    setLayout(QStringLiteral("de"));
    const QString path = config.filePath(QStringLiteral("accents.bas"));
    const QString window = startOnFile(QStringLiteral("accents.bas"), "");
    ASSERT_FALSE(window.isEmpty()) << "no window for accents.bas";
    click(window, lineStartX, rowMiddle(0));
    keys({"apostrophe", "space", "C", "a", "f", "dead_acute", "e", "space", "h", "dead_circumflex", "o", "t", "e",
          "l", "space", "2", "dead_circumflex", "space", "3"});
    // Keys that compose nothing type and delete as before.
    keys({"x", "BackSpace"});
    setLayout(QStringLiteral("fr"));
    keys({"space", "N", "o", "dead_diaeresis", "e", "l"});
    const QByteArray expected = "' Caf\xC3\xA9 h\xC3\xB4tel 2^3 No\xC3\xABl";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// While the completion list has the keys, a dead key and a compose key compose there as they do in
// the text: on a US international layout with a compose key, each composed letter goes in after
// the letters typed, and ends the list as a letter typed there would.
TEST_F(EndToEndTest, WithTheCompletionListOpenADeadKeyAndAComposeKeyTypeTheLettersTheyCompose)
{
    if (QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty())
        GTEST_SKIP() << "setxkbmap is not installed";
    composeOnUsInternational();
    const QString path = config.filePath(QStringLiteral("composed.bas"));
    const QString window = startOnFile(QStringLiteral("composed.bas"), "");
    ASSERT_FALSE(window.isEmpty()) << "no window for composed.bas";
    click(window, lineStartX, rowMiddle(0));
    // "Di" has several keywords: Tab opens the list.
    type(QStringLiteral("Di"));
    key(QStringLiteral("Tab"));
    QThread::msleep(500);
    keys({"dead_acute", "e", "space"});
    type(QStringLiteral("Di"));
    key(QStringLiteral("Tab"));
    QThread::msleep(500);
    keys({"Multi_key", "o", "e"});
    const QByteArray expected = "Di\xC3\xA9 Di\xC5\x93";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// The reference text is read, not written: on a US international layout with a compose key, a dead
// key and a compose sequence typed into an entry's text leave it as it was, while in the search
// field above it they compose as anywhere else (copied from there, they are pasted and saved).
TEST_F(EndToEndTest, TheReferenceTextTakesNoComposedLettersWhileItsSearchFieldDoes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty())
        GTEST_SKIP() << "setxkbmap is not installed";
    composeOnUsInternational();
    const QString path = config.filePath(QStringLiteral("found.bas"));
    const QString document = startOnFile(QStringLiteral("found.bas"), "");
    ASSERT_FALSE(document.isEmpty()) << "no window for found.bas";
    key(QStringLiteral("ctrl+r"));
    const QString help = windowNamed(QStringLiteral("^References$"));
    ASSERT_FALSE(help.isEmpty()) << "Ctrl+R opened no help window";
    QThread::msleep(500);
    // The first entry's text, then a click into it.
    click(help, helpFirstRow.x(), helpFirstRow.y());
    QThread::msleep(300);
    click(help, intoTheReference.x(), intoTheReference.y());
    QThread::msleep(300);
    const int shown = darkPixelsIn(help, referenceArea);
    ASSERT_GT(shown, 0) << "the entry shows no text";
    keys({"dead_acute", "e", "Multi_key", "o", "e"});
    QThread::msleep(500);
    EXPECT_EQ(darkPixelsIn(help, referenceArea), shown) << "composed letters went into the reference text";

    click(help, helpSearchField.x(), helpSearchField.y());
    QThread::msleep(300);
    keys({"dead_acute", "e", "Multi_key", "o", "e", "ctrl+a", "ctrl+c"});
    bringForward(document);
    click(document, lineStartX, rowMiddle(0));
    key(QStringLiteral("ctrl+v"));
    const QByteArray expected = "\xC3\xA9\xC5\x93";
    EXPECT_EQ(savedAs(path, expected), expected.toStdString());
}

// The grey rest of a keyword begins right after the letters typed (and the caret after them), not
// over the last of them.
TEST_F(EndToEndTest, TheCompletionHintIsDrawnAfterTheLettersTyped)
{
    const QString window = startOnFile(QStringLiteral("hint.bas"), "a = 1\n\n\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for hint.bas";
    click(window, lineStartX, rowMiddle(1));
    type(QStringLiteral("prin"));
    // The row once its hint shows and ends where it ended before: a loaded machine may still be
    // taking keys. The letters and the hint are read from one picture: the caret blinks, and a thick
    // one, shown, is dark over the hint's first column. Read from two, the hint taken with the caret
    // hidden began in the column the caret took in the other.
    const QRect row(lineStartX, firstRowTop + rowHeight, 300, rowHeight);
    std::vector<int> hint;
    std::vector<int> typed;
    eventually([&] {
        const int endBefore = hint.empty() ? -1 : hint.back();
        QThread::msleep(300);
        const QString report = screenReport(window, row);
        hint = columnsOf(report, "hint");
        typed = columnsOf(report, "dark");
        return !hint.empty() && hint.back() == endBefore;
    });
    ASSERT_FALSE(typed.empty()) << "nothing typed shows";
    ASSERT_FALSE(hint.empty()) << "no hint shows";
    EXPECT_GT(hint.front(), typed.back()) << "the hint begins over the typed letters or the caret";
    EXPECT_LE(hint.front(), typed.back() + rowHeight) << "the hint stands apart from the typed letters";
}

// A mark written right after a quote (U+0902) is one character with it: a click on the quote's
// left side puts the caret before the quote, not between the quote and its mark, and a typed
// letter is saved there.
TEST_F(EndToEndTest, AClickOnAQuoteWithAMarkAfterItTypesBeforeTheQuote)
{
    const QString path = config.filePath(QStringLiteral("mark.bas"));
    const QString window = startOnFile(QStringLiteral("mark.bas"), "s = \"\xE0\xA4\x82\"\n\n\n");
    ASSERT_FALSE(window.isEmpty()) << "no window for mark.bas";
    const auto words = firstRowWords(window);
    // Without a font for the mark's script the quotes, the mark and the dotted circle it stands on
    // are boxes, each a word here.
    ASSERT_GE(words.size(), 3u) << "s, = and the quoted mark are not drawn apart";
    const QByteArray expected = "s = Z\"\xE0\xA4\x82\"\n\n\n";
    EXPECT_EQ(savedAfterClicksAndAZ(window, words[2].first + 1, 1, path, expected), expected.toStdString());
}

// The find window's place, under a window manager that draws a frame round it (openbox) and under
// none: moved, closed with its close box and opened again three times, it comes back to the same
// corner; and after a restart where it was when the program quit.
class EndToEndWindowPlaceTest : public EndToEndTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure() && framed())
            startWindowManager();
    }

    static bool framed() { return GetParam(); }

    bool findWindowShown() const
    {
        return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         QStringLiteral("^Find$")})
                    .isEmpty();
    }

    // The find window's place as the preferences file holds it.
    QPoint storedPlace() const
    {
        QFile file(config.filePath(QStringLiteral("Ardwen Utilities/Tavimo/QuorvelPrefer.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(file.readAll());
        const auto value = [&](const char* key) {
            return text.section(QLatin1String(key) + QLatin1Char('\t'), 1).section(QLatin1Char('\n'), 0, 0).toInt();
        };
        return {value("FindWinLeft"), value("FindWinTop")};
    }
};

TEST_P(EndToEndWindowPlaceTest, TheFindWindowComesBackToTheSameCornerAfterEachCloseAndAfterARestart)
{
    const QString file = QStringLiteral("place.bas");
    QString document = startOnFile(file, "Print 1\n");
    ASSERT_FALSE(document.isEmpty()) << "no window for place.bas";
    QString find = openFindWindow();
    ASSERT_FALSE(find.isEmpty()) << "Ctrl+F opened no find window";
    xdotool({QStringLiteral("windowmove"), find, QStringLiteral("300"), QStringLiteral("400")});
    // Once moved, the preferences file holds the frame's corner: above and left of the window's
    // inside when framed, the inside's own when not.
    QPoint where;
    const auto movedAndStored = [&] {
        where = geometryOf(find).topLeft();
        const QPoint frame = where - storedPlace();
        const bool moved = (where - QPoint(300, 400)).manhattanLength() < 100;
        return moved && (framed() ? frame.x() > 0 && frame.y() > 0 && frame.y() < 100 : frame.isNull());
    };
    ASSERT_TRUE(eventually(movedAndStored)) << "at " << where.x() << "," << where.y() << ", stored "
                                            << storedPlace().x() << "," << storedPlace().y();

    const auto cameBack = [&] { return geometryOf(find).topLeft() == where; };
    // The close box is the window manager's: there is none without one.
    for (int round = 1; framed() && round <= 3; ++round) {
        bringForward(find);
        key(QStringLiteral("alt+F4"));
        ASSERT_TRUE(eventually([&] { return !findWindowShown(); })) << "the find window did not close";
        bringForward(document);
        find = openFindWindow();
        ASSERT_FALSE(find.isEmpty()) << "Ctrl+F opened no find window, round " << round;
        EXPECT_TRUE(eventually(cameBack)) << "round " << round << ": at " << geometryOf(find).x() << ","
                                          << geometryOf(find).y() << ", not " << where.x() << "," << where.y();
    }

    key(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(editor.waitForFinished(startMs)) << "the program did not end after Ctrl+Q";
    document = startOnFile(file, "Print 1\n");
    ASSERT_FALSE(document.isEmpty()) << "no window for place.bas after the restart";
    find = openFindWindow();
    ASSERT_FALSE(find.isEmpty()) << "Ctrl+F opened no find window after the restart";
    EXPECT_TRUE(eventually(cameBack)) << "after the restart: at " << geometryOf(find).x() << ","
                                      << geometryOf(find).y() << ", not " << where.x() << "," << where.y();
}

INSTANTIATE_TEST_SUITE_P(FramedAndNot, EndToEndWindowPlaceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "UnderOpenbox" : "WithoutAWindowManager");
                         });

// Windows minimized under a window manager (openbox), as with its title bar's button, and called
// up again by the commands that bring them to the front.
class EndToEndMinimizedTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            GTEST_SKIP() << "xprop is not installed";
        startWindowManager();
    }

    // The program started on two documents; their windows, shown, or empty where they did not come.
    std::pair<QString, QString> startOnTwoFiles()
    {
        const QStringList paths{config.filePath(QStringLiteral("one.bas")), config.filePath(QStringLiteral("two.bas"))};
        for (const QString& path : paths) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write("Print 1\n") != 8)
                return {};
        }
        start(paths);
        std::pair<QString, QString> windows{windowNamed(QStringLiteral("^one\\.bas")),
                                            windowNamed(QStringLiteral("^two\\.bas"))};
        QThread::msleep(1000);
        return windows;
    }

    // Minimizes the window as its title bar's button does; true once the window manager says so,
    // which may come a little after the window is unmapped.
    bool minimize(const QString& window) const
    {
        xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), window});
        return eventually([&] { return minimized(window); });
    }

    // The window's states as the window manager sets them: WM_STATE ("Normal", "Iconic") and the
    // atoms of _NET_WM_STATE.
    QString statesOf(const QString& window) const
    {
        return run(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), window, QStringLiteral("WM_STATE"), QStringLiteral("_NET_WM_STATE")},
                   environment);
    }
    bool minimized(const QString& window) const { return statesOf(window).contains(QStringLiteral("Iconic")); }

    // Once the window is restored and active; false when the time is up first.
    bool restoredAndActive(const QString& window) const
    {
        return eventually([&] {
            return !minimized(window) && xdotool({QStringLiteral("getactivewindow")}) == window;
        });
    }

    std::string describe(const QString& window) const
    {
        return (statesOf(window) + QStringLiteral("\nactive: ") + xdotool({QStringLiteral("getactivewindow")}))
            .toStdString();
    }
};

// two.bas, maximized with a double click on its title bar, then minimized, is chosen in one.bas's
// Window menu (its second entry): it comes back maximized and active.
TEST_F(EndToEndMinimizedTest, AMinimizedWindowChosenInAnotherWindowsWindowMenuComesBackMaximizedAndActive)
{
    // Named apart, not bound as a pair: the lambdas below capture them, which clang 14 refuses for
    // a structured binding.
    const std::pair<QString, QString> windows = startOnTwoFiles();
    const QString& one = windows.first;
    const QString& two = windows.second;
    ASSERT_FALSE(one.isEmpty() || two.isEmpty()) << "no windows for one.bas and two.bas";
    // The title bar lies just above the window's inside.
    click(two, 200, -8, 2);
    ASSERT_TRUE(eventually([&] { return statesOf(two).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ")); }))
        << "the double click did not maximize two.bas: " << describe(two);
    ASSERT_TRUE(minimize(two)) << describe(two);
    bringForward(one);

    click(one, windowMenuX, menuBarMiddle);
    QThread::msleep(500);
    click(one, windowMenuTextX, windowMenuFirstEntryTop + windowMenuEntryHeight + windowMenuEntryHeight / 2);
    EXPECT_TRUE(restoredAndActive(two)) << describe(two);
    EXPECT_TRUE(statesOf(two).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"))) << describe(two);
}

// The find window and the reference window, each opened by its command, minimized and called again
// by the command from the document window: each comes back active.
TEST_F(EndToEndMinimizedTest, TheFindAndReferenceWindowsMinimizedComeBackActiveWithTheirCommands)
{
    const QString document = startOnFile(QStringLiteral("one.bas"), "Print 1\n");
    ASSERT_FALSE(document.isEmpty()) << "no window for one.bas";
    const struct {
        const char* keys;
        const char* title;
    } commands[] = {{"ctrl+f", "^Find$"}, {"ctrl+r", "^References$"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command.keys);
        bringForward(document);
        key(QLatin1String(command.keys));
        const QString window = focusedWindowNamed(QLatin1String(command.title));
        ASSERT_FALSE(window.isEmpty()) << "the command opened no window, or it did not take the focus";
        ASSERT_TRUE(minimize(window)) << describe(window);
        bringForward(document);
        key(QLatin1String(command.keys));
        EXPECT_TRUE(restoredAndActive(window)) << describe(window);
    }
}

// A quit from one.bas closes it and reaches two.bas, changed and minimized: while its question is up,
// two.bas is shown again. Cancel then ends the quit with two.bas in view.
TEST_F(EndToEndMinimizedTest, AChangedWindowMinimizedIsRestoredWhileAQuitAsksAboutIt)
{
    // Named apart, not bound as a pair: the lambdas below capture them, which clang 14 refuses for
    // a structured binding.
    const std::pair<QString, QString> windows = startOnTwoFiles();
    const QString& one = windows.first;
    const QString& two = windows.second;
    ASSERT_FALSE(one.isEmpty() || two.isEmpty()) << "no windows for one.bas and two.bas";
    bringForward(two);
    type(QStringLiteral("x"));
    ASSERT_TRUE(minimize(two)) << describe(two);
    bringForward(one);

    key(QStringLiteral("ctrl+q"));
    // The question: a window of the program's that is neither document window.
    ASSERT_TRUE(eventually([&] {
        const QStringList shown = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--class"), QStringLiteral(".")})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return !shown.contains(one) && std::any_of(shown.begin(), shown.end(), [&](const QString& w) { return w != two; });
    })) << "no question came up after one.bas closed";
    EXPECT_TRUE(eventually([&] { return !minimized(two); })) << "two.bas stays minimized: " << describe(two);

    key(QStringLiteral("Escape"));
    EXPECT_FALSE(windowNamed(QStringLiteral("^two\\.bas")).isEmpty()) << "two.bas is not shown after Cancel";
    EXPECT_EQ(editor.state(), QProcess::Running) << "the quit went on after Cancel";
}

// How many dark pixels, how many blue ones and how many of the selection's colour the screen shows
// within the rectangle ("x,y,w,h" in QUORVEL_DARK_CHECK); runs only as a helper of the tests above,
// on their display, where the program's palette is this process's too.
TEST(ScreenCheck, DarkPixels)
{
    const QList<QByteArray> parts = qgetenv("QUORVEL_DARK_CHECK").split(',');
    if (parts.size() != 4)
        GTEST_SKIP() << "runs only on the end-to-end test's display";
    QScreen* const screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect rectangle(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    const QImage area = shot.copy(rectangle);
    const QList<QByteArray> other = qgetenv("QUORVEL_COMPARE_WITH").split(',');
    const QImage compared =
        other.size() == 2 ? shot.copy(QRect(QPoint(other[0].toInt(), other[1].toInt()), rectangle.size())) : area;
    const QRgb selection = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFF;
    int dark = 0;
    int blue = 0;
    int selected = 0;
    int differing = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb pixel = area.pixel(x, y);
            dark += qGray(pixel) < 100;
            blue += qBlue(pixel) > qRed(pixel) + 60 && qBlue(pixel) > qGreen(pixel) + 60;
            selected += (pixel & 0xFFFFFF) == selection;
            differing += pixel != compared.pixel(x, y);
        }
    std::printf("dark pixels: %d\nblue pixels: %d\nselection pixels: %d\ndiffering pixels: %d\n", dark, blue,
                selected, differing);
    // The columns holding a dark pixel, and those holding one of the completion hint's grey.
    const auto printColumns = [&area](const char* kind, const std::function<bool(QRgb)>& counts) {
        std::printf("%s columns:", kind);
        for (int x = 0; x < area.width(); ++x) {
            bool any = false;
            for (int y = 0; y < area.height() && !any; ++y)
                any = counts(area.pixel(x, y));
            if (any)
                std::printf(" %d", x);
        }
        std::printf("\n");
    };
    printColumns("dark", [](QRgb pixel) { return qGray(pixel) < 100; });
    printColumns("hint", [](QRgb pixel) { return (pixel & 0xFFFFFF) == 0xAAAAAA; });
}

// The screen within the window's rectangle ("x,y,w,h" in QUORVEL_SCREEN_CHECK); runs only as
// the helper of the test above, on the virtual display.
TEST(ScreenCheck, TheWindowShowsMenuBarToolbarAndTheControlsColours)
{
    const QByteArray rectangle = qgetenv("QUORVEL_SCREEN_CHECK");
    if (rectangle.isEmpty())
        GTEST_SKIP() << "runs only on the end-to-end test's display";
    const QList<QByteArray> parts = rectangle.split(',');
    ASSERT_EQ(parts.size(), 4);
    const QRect window(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    QScreen* const screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (const QByteArray keep = qgetenv("QUORVEL_SCREEN_SAVE"); !keep.isEmpty())
        shot.save(QString::fromLocal8Bit(keep));
    const QImage inside = shot.copy(window);
    ASSERT_FALSE(inside.isNull());

    // Rows (from the window's top) holding pixels of a colour, and how many such pixels.
    const auto rowsOf = [&inside](QRgb colour) {
        std::vector<int> rows;
        for (int y = 0; y < inside.height(); ++y) {
            int count = 0;
            for (int x = 0; x < inside.width(); ++x)
                count += (inside.pixel(x, y) & 0xFFFFFF) == colour;
            if (count > 0)
                rows.push_back(count);
            else
                rows.push_back(0);
        }
        return rows;
    };
    const auto total = [](const std::vector<int>& rows) {
        long sum = 0;
        for (int n : rows)
            sum += n;
        return sum;
    };
    const auto firstRow = [](const std::vector<int>& rows, int atLeast) {
        for (std::size_t y = 0; y < rows.size(); ++y) {
            if (rows[y] >= atLeast)
                return static_cast<int>(y);
        }
        return -1;
    };

    const std::vector<int> separator = rowsOf(0xBEBEBE);
    const std::vector<int> gutter = rowsOf(0xEEEEEE);
    const std::vector<int> caretLine = rowsOf(0xFFFEE4);
    const std::vector<int> white = rowsOf(0xFFFFFF);
    // A separator row spanning most of the width.
    const int separatorRow = firstRow(separator, window.width() * 3 / 4);
    EXPECT_GE(separatorRow, 0) << "no #BEBEBE row";
    EXPECT_GT(total(gutter), 20 * 20) << "no #EEEEEE gutter";
    EXPECT_GT(total(caretLine), 100) << "no #FFFEE4 caret line";
    EXPECT_GT(total(white), 200 * 200) << "no white text area";

    // Dark text on white: dark pixels with white around them below the separator.
    int darkOnWhite = 0;
    for (int y = std::max(separatorRow, 1); y < inside.height() - 1; ++y) {
        for (int x = 1; x < inside.width() - 1; ++x) {
            if (qGray(inside.pixel(x, y)) < 80 && (inside.pixel(x, y - 1) & 0xFFFFFF) == 0xFFFFFF)
                ++darkOnWhite;
        }
    }
    EXPECT_GT(darkOnWhite, 10) << "no dark text on white";

    // Above the separator: the menu bar's texts and the toolbar's icons, many colours.
    const int top = separatorRow > 0 ? separatorRow : inside.height() / 10;
    QSet<QRgb> colours;
    int darkAbove = 0;
    for (int y = 0; y < top; ++y) {
        for (int x = 0; x < inside.width(); ++x) {
            colours.insert(inside.pixel(x, y) & 0xFFFFFF);
            darkAbove += qGray(inside.pixel(x, y)) < 80;
        }
    }
    EXPECT_GT(colours.size(), 30) << "no toolbar icons above the separator";
    EXPECT_GT(darkAbove, 50) << "no menu texts above the separator";

    // The result list at the bottom, under the editor: its heading's texts.
    constexpr int listArea = 150;
    int darkBelow = 0;
    for (int y = std::max(0, inside.height() - listArea); y < inside.height(); ++y) {
        for (int x = 0; x < inside.width(); ++x)
            darkBelow += qGray(inside.pixel(x, y)) < 80;
    }
    EXPECT_GT(darkBelow, 20) << "no list heading below the editor";
}

} // namespace

// The built program on a virtual X display: it opens a document given on its command line, shows
// its window with menu bar, toolbar and the control's colours, takes typed keys and an undo, and
// ends with code 0 when Ctrl+W closes its only window. Skipped where Xvfb or xdotool is missing.
//
// The screen is read by this test program itself, run a second time on the same display
// (ScreenCheck below), since a test process here draws offscreen.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <map>

namespace {

constexpr int startMs = 20000;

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

TEST(EndToEndTest, TheProgramOpensItsDocumentTakesKeysAndEndsWithCodeZeroOnClose)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const QString binFolder = QCoreApplication::applicationDirPath();
    const QString program = binFolder + QStringLiteral("/quorvel");
    ASSERT_TRUE(QFileInfo::exists(program));

    VirtualDisplay server;
    ASSERT_FALSE(server.display().isEmpty());
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("XAUTHORITY"));

    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(program, {QStringLiteral(QUORVEL_SOURCE_DIR "/tests/app/fixtures/e2e.bas")});
    ASSERT_TRUE(editor.waitForStarted(startMs));

    const QString window = run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^e2e\\.bas")},
                               environment)
                               .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(window.isEmpty()) << "no window titled e2e.bas";
    // The window gets its first paint and highlighting before the screen is read.
    QThread::msleep(1500);

    std::map<QString, QString> geometry;
    for (const QString& line : run(QStringLiteral("xdotool"),
                                   {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, environment)
                                   .split(QLatin1Char('\n')))
        geometry[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1);
    const QString rectangle =
        QStringList{geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]}.join(QLatin1Char(','));

    QProcessEnvironment checking = environment;
    checking.insert(QStringLiteral("QUORVEL_SCREEN_CHECK"), rectangle);
    int checkCode = -1;
    const QString report = run(binFolder + QStringLiteral("/quorvel_tests"),
                               {QStringLiteral("--gtest_filter=ScreenCheck.*")}, checking, &checkCode);
    EXPECT_EQ(checkCode, 0) << report.toStdString();

    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}, environment);
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, environment);
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"),
                                    QStringLiteral("Quorvel")},
        environment);
    QThread::msleep(500);
    // The typing is one undo group: one undo leaves the document as loaded, so the close asks nothing.
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+z")}, environment);
    QThread::msleep(500);
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+w")}, environment);

    const bool ended = editor.waitForFinished(startMs);
    if (!ended) {
        editor.kill();
        editor.waitForFinished(startMs);
    }
    ASSERT_TRUE(ended) << "the program did not end after Ctrl+W";
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 0);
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

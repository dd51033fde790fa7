// A window left alone beside a long line: what its caret's blinking costs. The definition is the
// shipped one with a block comment on a background colour, as a user may add to it.
#include "bench/app/IdleCaretRun.h"

#include "app/App.h"
#include "bench/BlockComments.h"
#include "bench/Figures.h"
#include "bench/HeadlessProgram.h"
#include "bench/app/EventLoopWaits.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

constexpr double defaultMegabytes = 4;
constexpr double defaultIdleSeconds = 3;
constexpr double highlightSeconds = 120;
// Before the clock starts: the open's own work and the first blinks are over.
constexpr int settleMilliseconds = 1000;

double processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs the event loop with nothing to wake it but what the program arms itself.
void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the paints the watched widget gets.
class PaintCount : public QObject {
public:
    explicit PaintCount(int& count) : mCount(count) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++mCount;
        return false;
    }

private:
    int& mCount;
};

// One document in this process: line 2 long or short, the caret on line caretLine (0-based).
int measureOne(int argc, char** argv, bool longLine, double megabytes, double idleSeconds, int caretLine)
{
    HeadlessProgram program(argc, argv);
    if (!BlockComments::writeShippedWith("backgroundColor=\"#FFF0B0\"")) {
        std::fprintf(stderr, "the definition could not be written\n");
        return 1;
    }
    if (!program.open())
        return 1;
    const QByteArray piece = "/* a */ b ";
    QByteArray middle;
    const auto size = longLine ? qsizetype(megabytes * 1024 * 1024) : piece.size();
    middle.reserve(size + 2);
    while (middle.size() + piece.size() <= size)
        middle += piece;
    middle += "/*";
    if (!program.openWritten(QStringLiteral("document.bas"), "Sub Main\n" + middle + "\nPrint 1\n"))
        return 1;
    EditorWin* const window = program.app().FrontmostEditorWin();
    if (!window)
        return 1;
    CodeEditor* const control = window->TestField();
    bool highlighted = false;
    alsoOnHighlightingComplete(*control, [&] { highlighted = true; });
    if (!waitUntil([&] { return highlighted; }, highlightSeconds))
        std::printf("HighlightingComplete: not within %.0f s\n", highlightSeconds);

    window->activateWindow();
    control->setFocus();
    if (!QTest::qWaitForWindowActive(window))
        std::printf("the window did not become active\n");
    control->setSelStart(control->CharPosAtLineNum(caretLine));
    int paints = 0;
    int rows = 0;
    auto windowsRowPainting = control->events.PaintBelowLine;
    control->events.PaintBelowLine = [&](CodeEditor& editor, int line, QPainter& g, int x, int y, int w, int h) {
        ++rows;
        if (windowsRowPainting)
            windowsRowPainting(editor, line, g, x, y, w, h);
    };
    // Counted beside the paint: an owner's painting over the control would have it draw every row.
    PaintCount counter(paints);
    control->installEventFilter(&counter);
    idle(settleMilliseconds);
    std::printf("caret line: %d, focus: %s\n", control->CaretLine() + 1,
                QApplication::focusWidget() == control ? "yes" : "no");

    paints = 0;
    rows = 0;
    const double cpuBefore = processCpuMilliseconds();
    idle(static_cast<int>(idleSeconds * 1000));
    const double cpu = processCpuMilliseconds() - cpuBefore;
    figure("CPU time while idle", cpu, "ms");
    figure("share of one core", 100 * cpu / (idleSeconds * 1000), "%");
    figure("paints while idle", paints, "");
    figure("rows drawn while idle", rows, "");
    std::fflush(stdout);
    // Quits without closing the window, as the other runs do.
    std::_Exit(0);
}

} // namespace

bool IdleCaretRun::handles(const char* mode)
{
    const std::string given = mode;
    return given == "--idle-caret" || given == "--idle-caret-one";
}

int IdleCaretRun::run(int argc, char** argv)
{
    const std::string mode = argv[1];
    const double megabytes = argc > 2 ? std::max(0.01, std::atof(argv[2])) : defaultMegabytes;
    const double idleSeconds = argc > 3 ? std::max(0.1, std::atof(argv[3])) : defaultIdleSeconds;
    if (mode == "--idle-caret-one" && argc > 5)
        return measureOne(argc, argv, std::string(argv[4]) == "long", megabytes, idleSeconds, std::atoi(argv[5]));

    figure("long line size", megabytes, "MiB");
    figure("idle time", idleSeconds * 1000, "ms");
    bool failed = false;
    for (const char* line2 : {"short", "long"}) {
        for (const int caretLine : {0, 2}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QString::fromLocal8Bit(argv[0]),
                        {QStringLiteral("--idle-caret-one"), QString::number(megabytes), QString::number(idleSeconds),
                         QString::fromLatin1(line2), QString::number(caretLine)});
            child.waitForFinished(-1);
            const std::string name = std::string(line2) + " line 2, caret on line " + std::to_string(caretLine + 1);
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                if (!line.isEmpty())
                    std::printf("%s: %s\n", name.c_str(), line.constData());
            }
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
                std::printf("%s: the run failed\n", name.c_str());
                failed = true;
            }
            std::fflush(stdout);
        }
    }
    return failed ? 1 : 0;
}

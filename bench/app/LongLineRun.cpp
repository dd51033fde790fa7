// A document of one long line beside a document of short lines of the same size, each opened in
// a process of its own (so that each peak of memory is its own): the open, the first paint, the
// end of highlighting, keys typed into the middle and scrolling through it, and memory.
#include "bench/app/LongLineRun.h"

#include "app/App.h"
#include "bench/BlockComments.h"
#include "bench/Figures.h"
#include "bench/app/EventLoopWaits.h"
#include "bench/HeadlessProgram.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int keySamples = 40;
constexpr int scrollSamples = 40;

// A piece repeated as often as it fits in the size.
QByteArray repeated(const QByteArray& piece, qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes);
    while (text.size() + piece.size() <= bytes)
        text += piece;
    return text;
}

// A generated file of one expression repeated on one line, no line end; and the same expression,
// one statement a line, to the same size.
const QByteArray longLinePiece = "x = 1 + ";
const QByteArray shortLine = "x = 1 + 2 + 3 + 4 + 5 + 6 + 7\n";

void printTimes(const char* name, const std::vector<double>& times)
{
    figure((std::string(name) + ", p50").c_str(), percentile(times, 0.5), "ms");
    figure((std::string(name) + ", max").c_str(), times.empty() ? 0 : *std::max_element(times.begin(), times.end()),
           "ms");
}

// One document in this process: the figures, one a line.
int measureOne(int argc, char** argv, bool longLine, double megabytes, double highlightSeconds, bool blockComments)
{
    HeadlessProgram program(argc, argv);
    if (blockComments && !BlockComments::writeShippedWith()) {
        std::fprintf(stderr, "the definition with block comments could not be written\n");
        return 1;
    }
    if (!program.open())
        return 1;
    const auto size = qsizetype(megabytes * 1024 * 1024);
    const QByteArray bytes = repeated(longLine ? longLinePiece : shortLine, size);
    const QString path = program.home().filePath(QStringLiteral("document.bas"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    figure("memory before the open", peakResidentMiB(), "MiB");

    App& app = program.app();
    const Clock::time_point start = Clock::now();
    app.DoFileOpen(nullptr, path);
    figure("App::DoFileOpen", millisecondsSince(start), "ms");
    EditorWin* const window = app.FrontmostEditorWin();
    if (!window)
        return 1;
    CodeEditor* const control = window->TestField();
    bool highlighted = false;
    alsoOnHighlightingComplete(*control, [&] { highlighted = true; });
    PaintWatch watch;
    control->installEventFilter(&watch);
    if (waitUntil([&] { return watch.painted; }, 600))
        figure("open to first paint", millisecondsSince(start), "ms");
    else
        std::printf("first paint: none within 600 s\n");
    figure("peak memory at the first paint", peakResidentMiB(), "MiB");
    const Clock::time_point painted = Clock::now();
    if (waitUntil([&] { return highlighted; }, highlightSeconds))
        figure("first paint to HighlightingComplete", millisecondsSince(painted), "ms");
    else
        std::printf("HighlightingComplete: not within %.0f s\n", highlightSeconds);

    // Keys typed into the middle of the text, each painted before the next.
    control->setFocus();
    control->setSelStart(control->TextLength() / 2);
    control->repaint();
    std::vector<double> keys;
    for (int k = 0; k < keySamples; ++k) {
        const Clock::time_point key = Clock::now();
        QTest::keyClick(control, k % 4 == 3 ? Qt::Key_Backspace : Qt::Key_A);
        control->repaint();
        keys.push_back(millisecondsSince(key));
    }
    printTimes("a key typed in the middle and painted", keys);

    // Scrolling: rows for the short lines, pixels across for the long one, each step painted.
    std::vector<double> steps;
    for (int s = 0; s < scrollSamples; ++s) {
        const Clock::time_point step = Clock::now();
        if (longLine)
            control->setScrollPositionX(control->ScrollPositionX() + (s % 2 == 0 ? 400 : -200));
        else
            control->setScrollPosition(control->ScrollPosition() + (s % 2 == 0 ? 20 : -10));
        control->repaint();
        steps.push_back(millisecondsSince(step));
    }
    printTimes("a scroll step painted", steps);
    // To the end of the text and back to its start.
    std::vector<double> jumps;
    for (const bool toEnd : {true, false, true}) {
        const Clock::time_point jump = Clock::now();
        QTest::keyClick(control, toEnd ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
        control->repaint();
        jumps.push_back(millisecondsSince(jump));
    }
    printTimes("Ctrl+End or Ctrl+Home painted", jumps);
    figure("peak memory", peakResidentMiB(), "MiB");
    std::fflush(stdout);
    // Quits without the close question: the document is changed.
    std::_Exit(0);
}

} // namespace

bool LongLineRun::handles(const char* mode)
{
    const std::string given = mode;
    return given == "--long-line" || given == "--one-line-document" || given == "--short-lines-document";
}

int LongLineRun::run(int argc, char** argv)
{
    const QString mode = QString::fromLatin1(argv[1]);
    const double megabytes = argc > 2 ? std::max(0.01, std::atof(argv[2])) : 50;
    const double highlightSeconds = argc > 3 ? std::atof(argv[3]) : 120;
    const bool blockComments = argc > 4 && std::string(argv[4]) == "--block-comments";
    if (mode == QLatin1String("--one-line-document") || mode == QLatin1String("--short-lines-document"))
        return measureOne(argc, argv, mode == QLatin1String("--one-line-document"), megabytes, highlightSeconds,
                          blockComments);

    // Each document in a process of its own; their figures one after the other, then the ratios
    // that the goal names.
    std::map<std::string, double> values[2];
    const struct {
        const char* mode;
        const char* name;
    } documents[] = {{"--short-lines-document", "short lines"}, {"--one-line-document", "one line"}};
    figure("document size", megabytes, "MiB");
    for (int d = 0; d < 2; ++d) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QString::fromLatin1(documents[d].mode), QString::number(megabytes),
                              QString::number(highlightSeconds)};
        if (blockComments)
            arguments << QStringLiteral("--block-comments");
        child.start(QString::fromLocal8Bit(argv[0]), arguments);
        child.waitForFinished(-1);
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            std::printf("%s: %s\n", documents[d].name, line.constData());
            const qsizetype colon = line.lastIndexOf(": ");
            if (colon > 0)
                values[d][line.left(colon).toStdString()] = line.mid(colon + 2).split(' ').value(0).toDouble();
        }
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            std::printf("%s: the run failed\n", documents[d].name);
        std::fflush(stdout);
    }
    for (const char* name : {"open to first paint", "peak memory at the first paint", "peak memory"}) {
        if (values[0].count(name) && values[1].count(name) && values[0][name] > 0)
            figure((std::string("one line / short lines: ") + name).c_str(), values[1][name] / values[0][name], "x");
    }
    return 0;
}

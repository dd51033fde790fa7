// Opens five generated vuveZIZED programs of 200,000 lines each in document windows, opens the
// preferences window as the menu command does (without its modal run) and, once the window is
// live, toggles "Indent visually only" again and again: each toggle re-applies the whole record
// to all five windows (UpdateWin), and turning visual indentation on or off re-indents every line
// of every document. Before those it toggles "Keep entire text indented" the same way, on the
// text as it was opened, which the first toggle indents line by line. For comparison it also
// toggles "Display Line Numbers", which re-applies the same record but re-indents nothing.
// Under X11 (QT_QPA_PLATFORM=xcb) the windows' titles take part, as in the program. Prints the
// time of each re-application, their median and maximum, and the peak memory; asserts nothing.
//
// Usage: bench_prefs [lines per document] [toggles] [seconds to wait for highlighting]
//        (defaults 200000, 6, 120)
#include "app/App.h"
#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "bench/Figures.h"
#include "bench/HeadlessProgram.h"
#include "dialogs/PreferWin.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int documentCount = 5;

// A program of nested blocks, so that indentation has work on most lines.
QByteArray generateProgram(int lines, int variant)
{
    static const char* const block[] = {
        "Sub Step%d_%d(x As Integer)",
        "Dim r As Integer",
        "For i = 1 To x",
        "If i > %d Then",
        "Print \"step \"; i",
        "End If",
        "Next",
        "End Sub",
    };
    constexpr int blockLines = int(std::size(block));
    QByteArray text;
    text.reserve(qsizetype(lines) * 24);
    for (int line = 0; line < lines; ++line) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, block[line % blockLines], variant, line / blockLines);
        text += buffer;
        text += '\n';
    }
    return text;
}

void runEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool highlightingBusy(const QList<EditorWin*>& windows)
{
    return std::any_of(windows.begin(), windows.end(),
                       [](EditorWin* window) { return window->TestField()->HighLighterTaskBusy(); });
}

// Clicks the box toggles times, timing each click with the re-application it runs.
std::vector<double> timeToggles(QCheckBox& box, int toggles)
{
    std::vector<double> times;
    for (int i = 0; i < toggles; ++i) {
        const auto start = Clock::now();
        box.click();
        times.push_back(millisecondsSince(start));
        // Lets the repaints and the highlighters' queued work through between toggles.
        runEventsFor(10);
    }
    return times;
}

void printTimes(const char* what, const std::vector<double>& times)
{
    for (std::size_t i = 0; i < times.size(); ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "%s, toggle %zu", what, i + 1);
        figure(name, times[i], "ms");
    }
    char name[96];
    std::snprintf(name, sizeof name, "%s, median", what);
    figure(name, percentile(times, 0.5), "ms");
    std::snprintf(name, sizeof name, "%s, max", what);
    figure(name, percentile(times, 1.0), "ms");
}

} // namespace

int main(int argc, char** argv)
{
    const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
    const int toggles = argc > 2 ? std::max(1, std::atoi(argv[2])) : 6;
    const double highlightSeconds = argc > 3 ? std::atof(argv[3]) : 120;

    HeadlessProgram program(argc, argv);
    if (!program.open())
        return 1;

    const auto openStart = Clock::now();
    for (int i = 0; i < documentCount; ++i) {
        if (!program.openWritten(QStringLiteral("program%1.bas").arg(i), generateProgram(lines, i)))
            return 1;
    }
    const QList<EditorWin*> windows = PreferWin::DocumentWindows();
    figure("documents open", double(windows.size()), "windows");
    figure("lines per document", double(lines), "lines");
    figure("opening all documents", millisecondsSince(openStart), "ms");

    // The highlighters first, so that the toggles are timed on their own.
    const auto highlightStart = Clock::now();
    while (highlightingBusy(windows) && millisecondsSince(highlightStart) < highlightSeconds * 1000)
        runEventsFor(50);
    figure("highlighting all documents", millisecondsSince(highlightStart), "ms");

    QuorvelModule::mPref = std::make_shared<PreferClass>();
    QuorvelModule::mPref->PreferRead();
    PreferWin* const window = PreferWin::Instance();
    window->show();
    window->InitTimer_Action();

    printTimes("UpdateWin with KeepEntireTextIndented toggled", timeToggles(*window->KeepEntireTextIndentedChk(), toggles));
    printTimes("UpdateWin with IndentVisually toggled", timeToggles(*window->VisualindentChk(), toggles));
    printTimes("UpdateWin with DisplayLineNumbers toggled", timeToggles(*window->CheckBox4(), toggles));
    figure("peak memory", peakResidentMiB(), "MiB");

    window->CloseCancelPB_Action();
    for (EditorWin* document : windows)
        delete document;
    return 0;
}

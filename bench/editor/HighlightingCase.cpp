#include "HighlightingCase.h"
#include "bench/Figures.h"

#include "bench/IdleStall.h"

#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A key is typed this often while the run is under way.
constexpr int keyIntervalMs = 5;
// Every this many keys one is a Return, so that the typed line stays of a usual length: a line of
// thousands of letters costs its highlighting alone more than a frame.
constexpr int returnEvery = 40;
// No run is waited for longer than this.
constexpr int deadlineMs = 120000;
// How long the same typing goes on without any highlighting, as the yardstick for the stalls
// with it: what the machine, the keys and the paints cost alone.
constexpr int withoutHighlightingMs = 5000;


// With no definition the typing runs for withoutHighlightingMs.
void runOnce(const std::u32string& program, const std::shared_ptr<const HighlightDefinition>& definition,
             bool indentVisually)
{
    CodeEditor editor;
    showAsUsual(editor);
    editor.setIndentVisually(indentVisually);
    if (definition)
        editor.setSyntaxDefinition(definition);

    QEventLoop loop;
    Clock::time_point firstPaint{};
    Clock::time_point complete{};
    int paints = 0;
    editor.events.PaintOver = [&](CodeEditor&, QPainter&, int) {
        if (firstPaint == Clock::time_point{})
            firstPaint = Clock::now();
        ++paints;
    };
    editor.events.HighlightingComplete = [&](CodeEditor&) {
        if (!definition)
            return; // the plain split of a text without a definition, not a run
        complete = Clock::now();
        loop.quit();
    };

    // The 1 ms probe: the widest gap between two of its ticks is the longest time the event loop
    // could not run, whatever held it (a paint or a keystroke waiting for the lines lock).
    QTimer probe;
    probe.setInterval(1);
    probe.setTimerType(Qt::PreciseTimer);
    Clock::time_point lastTick;
    std::vector<double> gaps;
    double longestStall = 0;
    // Where the longest stall ended, to tell a paint's or a key's wait from the start's.
    double longestStallEndedAt = 0;
    std::size_t keysBeforeLongestStall = 0;
    int paintsBeforeLongestStall = 0;
    std::vector<double> keystrokes;
    Clock::time_point start;
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const Clock::time_point now = Clock::now();
        const double gap = millisecondsBetween(lastTick, now);
        gaps.push_back(gap);
        if (gap > longestStall) {
            longestStall = gap;
            longestStallEndedAt = millisecondsBetween(start, now);
            keysBeforeLongestStall = keystrokes.size();
            paintsBeforeLongestStall = paints;
        }
        lastTick = now;
    });

    // Typing in the middle of the document while the run colours it; each key through the
    // control's own change path, with its repaint.
    QTimer keys;
    keys.setInterval(keyIntervalMs);
    QObject::connect(&keys, &QTimer::timeout, &loop, [&] {
        if (definition && !editor.HighLighterTaskBusy())
            return;
        const std::u32string key = (keystrokes.size() + 1) % returnEvery == 0 ? U"\r" : U"a";
        const Clock::time_point start = Clock::now();
        editor.Insert(editor.CaretPos(), key);
        // The repaint the key handling asks for after a change; the paint itself comes later.
        editor.Redraw(false);
        keystrokes.push_back(millisecondsBetween(start, Clock::now()));
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);

    start = Clock::now();
    editor.setText(program);
    const double setTextMs = millisecondsBetween(start, Clock::now());
    editor.setSelStart(editor.CharPosAtLineNum(editor.LineCount() / 2) + 1);
    // The typing in view, as one types where one looks: each key repaints its line.
    editor.setScrollPosition(editor.LineCount() / 2 - 10);
    lastTick = Clock::now();
    probe.start();
    keys.start();
    deadline.start(definition ? deadlineMs : withoutHighlightingMs);
    loop.exec();

    const char* mode = !definition ? "no highlighting" : indentVisually ? "IndentVisually on" : "IndentVisually off";
    std::printf("highlighting (%s) setText: %.3f ms\n", mode, setTextMs);
    if (!definition)
        std::printf("highlighting (%s) typing for %d ms\n", mode, withoutHighlightingMs);
    else if (complete == Clock::time_point{})
        std::printf("highlighting (%s) no HighlightingComplete within %d ms\n", mode, deadlineMs);
    else
        std::printf("highlighting (%s) setText to HighlightingComplete: %.3f ms\n", mode,
                    millisecondsBetween(start, complete));
    if (firstPaint != Clock::time_point{})
        std::printf("highlighting (%s) setText to first paint: %.3f ms\n", mode, millisecondsBetween(start, firstPaint));
    std::printf("highlighting (%s) keystrokes during the run: %zu\n", mode, keystrokes.size());
    std::printf("highlighting (%s) keystroke p50: %.3f ms\n", mode, percentile(keystrokes, 0.50));
    std::printf("highlighting (%s) keystroke p99: %.3f ms\n", mode, percentile(keystrokes, 0.99));
    std::printf("highlighting (%s) keystroke max: %.3f ms\n", mode,
                keystrokes.empty() ? 0 : *std::max_element(keystrokes.begin(), keystrokes.end()));
    std::printf("highlighting (%s) longest main event loop stall: %.3f ms\n", mode, longestStall);
    // The longest is one sample of the machine's worst moment; these say how often the loop waits.
    std::printf("highlighting (%s) main event loop gap p99: %.3f ms, p99.9: %.3f ms, gaps over 16 ms: %zu of %zu\n",
                mode, percentile(gaps, 0.99), percentile(gaps, 0.999),
                static_cast<std::size_t>(std::count_if(gaps.begin(), gaps.end(), [](double gap) { return gap > 16; })),
                gaps.size());
    std::printf("highlighting (%s) it ended %.3f ms after setText, after %zu keys and %d paints (of %d)\n", mode,
                longestStallEndedAt, keysBeforeLongestStall, paintsBeforeLongestStall, paints);
}

} // namespace

void benchmarkHighlighting(const std::u32string& program, const std::shared_ptr<const HighlightDefinition>& definition)
{
    // What the machine itself adds to the stalls below.
    std::printf("highlighting idle main event loop longest stall before the runs: %.3f ms\n", idleLongestStall(1000));
    runOnce(program, definition, false);
    runOnce(program, definition, true);
    // The same typing and paints without a highlighter: the stalls above beyond these are the
    // highlighter's.
    runOnce(program, nullptr, false);
    // The same right after a control with a million lines was freed.
    std::printf("highlighting idle main event loop longest stall after the runs: %.3f ms\n", idleLongestStall(1000));
}

void benchmarkFolding(const std::u32string& program, const std::shared_ptr<const HighlightDefinition>& definition)
{
    CodeEditor editor;
    showAsUsual(editor);
    editor.setEnableLineFoldings(true);
    editor.setSyntaxDefinition(definition);
    editor.setText(program);
    // The run over the new text ends first: the commands wait for the lines lock it holds.
    QEventLoop loop;
    editor.events.HighlightingComplete = [&](CodeEditor&) { loop.quit(); };
    QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
    loop.exec();
    // The block marks that the re-indentation would set, each line from the state the one above
    // left.
    const std::shared_ptr<LineManager> table = editor.private_lines();
    std::u32string state;
    int blocks = 0;
    for (int i = 0; i < table->Count(); ++i) {
        TextLine& line = *table->getLine(i);
        line.UpdateIndentationState(*definition, state, editor.GetLine(i));
        state = line.IndentationStateOut();
        blocks += line.isBlockStart() ? 1 : 0;
    }
    std::printf("folding lines: %d, blocks: %d\n", editor.LineCount(), blocks);

    Clock::time_point start = Clock::now();
    editor.FoldAllLines();
    std::printf("FoldAllLines: %.3f ms\n", millisecondsBetween(start, Clock::now()));
    start = Clock::now();
    editor.UnfoldAllLines();
    std::printf("UnfoldAllLines: %.3f ms\n", millisecondsBetween(start, Clock::now()));
}

void showAsUsual(CodeEditor& editor)
{
    editor.events.Open = [](CodeEditor& control) {
        control.setTextFont(QStringLiteral("DejaVu Sans Mono"));
        control.setTextSize(14);
        control.setDisplayLineNumbers(true);
        control.setBackColor(0xFFFFFF);
        control.setGutterBackgroundColor(0xEEEEEE);
    };
    editor.resize(800, 600);
    editor.show();
}

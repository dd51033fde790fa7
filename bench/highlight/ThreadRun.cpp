#include "ThreadRun.h"

#include "bench/IdleStall.h"

#include "BenchEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Baton.h"
#include "bench/Figures.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using Clock = BenchEditor::Clock;

void runOnce(const std::shared_ptr<const HighlightDefinition>& definition, const std::u32string& text,
             bool indentVisually, int lineCount)
{
    BenchEditor editor(definition, indentVisually);
    editor.load(text);

    // A 1 ms probe on the main thread: the widest gap between two of its ticks is the longest
    // time the event loop had to wait for the highlighter to let it run.
    QEventLoop loop;
    QTimer probe;
    probe.setInterval(1);
    probe.setTimerType(Qt::PreciseTimer);
    Clock::time_point lastTick;
    double longestStall = 0;
    int ticks = 0;
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const Clock::time_point now = Clock::now();
        longestStall = std::max(longestStall, millisecondsBetween(lastTick, now));
        lastTick = now;
        ++ticks;
        if (editor.done())
            loop.quit();
    });

    const Clock::time_point start = Clock::now();
    lastTick = start;
    editor.startHighlighting();
    probe.start();
    loop.exec();

    const char* mode = indentVisually ? "lock per line" : "lock per run";
    const double seconds = millisecondsBetween(start, editor.workListEmptied()) / 1000;
    std::printf("thread (%s) lines highlighted: %d\n", mode, editor.linesHighlighted());
    std::printf("thread (%s) seconds until the work list is empty: %.3f\n", mode, seconds);
    std::printf("thread (%s) lines per second: %.0f\n", mode, lineCount / seconds);
    std::printf("thread (%s) seconds until done reached the main thread: %.3f\n", mode,
                millisecondsBetween(start, editor.doneDelivered()) / 1000);
    std::printf("thread (%s) longest main event loop stall ms: %.2f\n", mode, longestStall);
    std::printf("thread (%s) probe ticks: %d\n", mode, ticks);
}

} // namespace

void benchmarkHighlighterThread(const QString& definitionPath, const std::vector<std::u32string>& lines)
{
    Baton::install();
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(definitionPath)) {
        std::fprintf(stderr, "cannot load the syntax definition \"%s\"\n", qPrintable(definitionPath));
        return;
    }
    std::u32string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? U"\n" : U"") + lines[i];
    const int lineCount = static_cast<int>(lines.size());
    runOnce(definition, text, false, lineCount);
    runOnce(definition, text, true, lineCount);
    // What the machine itself adds to the stalls above.
    std::printf("idle main event loop longest stall ms: %.2f\n", idleLongestStall(500));
}

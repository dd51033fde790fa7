#include "ThreadRun.h"

#include "bench/IdleStall.h"

#include "BenchEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Baton.h"
#include "platform/CoopThread.h"
#include "bench/Figures.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = BenchEditor::Clock;

// With askEveryTick the probe also gives the baton up at every tick and asks for it again at
// once: the time until it has it back is how long the main thread waits for the highlighter's
// next yield point (and for the system to wake each side), as it does before every event.
void runOnce(const std::shared_ptr<const HighlightDefinition>& definition, const std::u32string& text,
             bool indentVisually, int lineCount, bool askEveryTick = false)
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
    std::vector<double> batonWaits;
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const Clock::time_point now = Clock::now();
        longestStall = std::max(longestStall, millisecondsBetween(lastTick, now));
        lastTick = now;
        ++ticks;
        if (editor.done())
            loop.quit();
        else if (askEveryTick && Baton::waitingCount() > 0) {
            Baton::release();
            const Clock::time_point asked = Clock::now();
            Baton::acquire();
            batonWaits.push_back(millisecondsSince(asked));
        }
    });

    const Clock::time_point start = Clock::now();
    lastTick = start;
    editor.startHighlighting();
    probe.start();
    loop.exec();

    const char* mode = indentVisually ? "lock per line" : "lock per run";
    if (askEveryTick) {
        std::printf("thread (%s) main thread asking at every tick: %zu waits for the baton\n", mode, batonWaits.size());
        std::printf("thread (%s) main thread's wait for the baton p50: %.3f ms, p99: %.3f ms, max: %.3f ms\n", mode,
                    percentile(batonWaits, 0.5), percentile(batonWaits, 0.99),
                    batonWaits.empty() ? 0 : *std::max_element(batonWaits.begin(), batonWaits.end()));
        return;
    }
    const double seconds = millisecondsBetween(start, editor.workListEmptied()) / 1000;
    std::printf("thread (%s) lines highlighted: %d\n", mode, editor.linesHighlighted());
    std::printf("thread (%s) seconds until the work list is empty: %.3f\n", mode, seconds);
    std::printf("thread (%s) lines per second: %.0f\n", mode, lineCount / seconds);
    std::printf("thread (%s) seconds until done reached the main thread: %.3f\n", mode,
                millisecondsBetween(start, editor.doneDelivered()) / 1000);
    std::printf("thread (%s) longest main event loop stall ms: %.2f\n", mode, longestStall);
    std::printf("thread (%s) probe ticks: %d\n", mode, ticks);
}

// A run started, begun at the main thread's next yield and killed at its own next yield, over and
// over on one thread object: what the editor's highlighter costs around its work when every key
// starts it.
void startAndKillCycles()
{
    constexpr int cycles = 2000;
    CoopThread thread([] {
        for (;;)
            CoopThread::yield();
    });
    std::vector<double> times;
    times.reserve(cycles);
    for (int i = 0; i < cycles; ++i) {
        const Clock::time_point start = Clock::now();
        thread.start();
        CoopThread::yield();
        thread.kill();
        times.push_back(millisecondsSince(start));
    }
    std::printf("start, yield and kill of a run p50: %.4f ms, p99: %.4f ms, max: %.3f ms\n", percentile(times, 0.5),
                percentile(times, 0.99), *std::max_element(times.begin(), times.end()));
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
    runOnce(definition, text, true, lineCount, true);
    startAndKillCycles();
    // What the machine itself adds to the stalls above.
    std::printf("idle main event loop longest stall ms: %.2f\n", idleLongestStall(500));
}

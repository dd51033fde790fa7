/*
 * Measures how responsive the main thread stays, from two sides. MeasuredApp wraps the dispatch of
 * outermost events and keeps their CPU and wall times while its measuring flag is on. Probe runs
 * an event loop with a fast timer and records the gaps between ticks, which also shows delays that
 * belong to no single event. Both collect first and print only in report, so the printing stays
 * out of the measured time.
 */
#include "EventProbe.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace widgetbench {

namespace {
// A frame at 60 Hz: an event or a gap longer than this is a frame the user saw late.
constexpr double frameMs = 16;
constexpr double shortGapMs = 5;
} // namespace

// Passes each event on unchanged and returns its result. An event that began while measuring was
// off does not raise mDepth, so events dispatched inside it after measuring is turned on still
// count as outermost.
bool MeasuredApp::notify(QObject* receiver, QEvent* event)
{
    if (!measuring || mDepth > 0)
        return QApplication::notify(receiver, event);
    ++mDepth;
    const int type = event->type();
    const double cpuStart = threadCpuMs();
    const Clock::time_point wallStart = Clock::now();
    // Decremented also when the event raises: the next event is outermost again.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{mDepth};
    const bool result = QApplication::notify(receiver, event);
    const double cpu = threadCpuMs() - cpuStart;
    const double wall = millisecondsSince(wallStart);
    ++mEvents;
    mCpu.push_back(cpu);
    if (cpu > mMaxCpuMs) {
        mMaxCpuMs = cpu;
        mTypeOfMaxCpu = type;
    }
    if (wall > mMaxWallMs) {
        mMaxWallMs = wall;
        mTypeOfMaxWall = type;
        // Kept with the longest wall time, so the report can tell an event that computed from one
        // that mostly waited.
        mCpuOfMaxWall = cpu;
    }
    // The comparison adds 1 or 0; an event of exactly 16 ms is not counted.
    mCpuOver16 += cpu > frameMs;
    mWallOver16 += wall > frameMs;
    return result;
}

void MeasuredApp::report(const char* prefix) const
{
    std::printf("%s_events: %lld count\n", prefix, mEvents);
    std::printf("%s_event_cpu_max_ms: %.3f ms (event type %d)\n", prefix, mMaxCpuMs, mTypeOfMaxCpu);
    std::printf("%s_event_cpu_p99_ms: %.3f ms\n", prefix, percentile(mCpu, 0.99));
    std::printf("%s_event_wall_max_ms: %.3f ms (event type %d, of which CPU %.3f ms)\n", prefix, mMaxWallMs,
                mTypeOfMaxWall, mCpuOfMaxWall);
    std::printf("%s_events_cpu_over_16ms: %lld count\n", prefix, mCpuOver16);
    std::printf("%s_events_wall_over_16ms: %lld count\n", prefix, mWallOver16);
    std::fflush(stdout);
}

// Returns when the loop is quit, by the caller or by the limit. The limit is itself a timer event,
// so an event that holds the loop can make the run last longer than limitMs. Gaps are added to
// mGaps without clearing it.
void Probe::run(QEventLoop& loop, int limitMs)
{
    QTimer tick;
    tick.setInterval(1);
    tick.setTimerType(Qt::PreciseTimer);
    // Ticks at 1, 2 and 25 ms after the start give gaps of 1, 1 and 23; the longest is then 23,
    // noted at 25, the moment it ended.
    QObject::connect(&tick, &QTimer::timeout, &loop, [this] {
        const Clock::time_point now = Clock::now();
        const double gap = millisecondsBetween(mLast, now);
        mGaps.push_back(gap);
        if (gap > mLongest) {
            mLongest = gap;
            mLongestAt = millisecondsBetween(mStart, now);
        }
        mLast = now;
    });
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Set just before the timers start, so the first gap is counted from here.
    mStart = mLast = Clock::now();
    tick.start();
    limit.start(limitMs);
    loop.exec();
    mEnd = Clock::now();
}

// The two counts overlap: a gap of 20 ms is in both. A probe that never ran has equal start and
// end times and reports 0 ms.
void Probe::report(const char* prefix) const
{
    const auto over = [this](double ms) {
        return static_cast<long long>(std::count_if(mGaps.begin(), mGaps.end(), [ms](double gap) { return gap > ms; }));
    };
    std::printf("%s_probe_ms: %.3f ms\n", prefix, runMs());
    std::printf("%s_ticks: %zu count\n", prefix, mGaps.size());
    std::printf("%s_longest_gap_ms: %.3f ms (at %.1f ms)\n", prefix, mLongest, mLongestAt);
    std::printf("%s_gap_p99_ms: %.3f ms\n", prefix, percentile(mGaps, 0.99));
    std::printf("%s_gap_p999_ms: %.3f ms\n", prefix, percentile(mGaps, 0.999));
    std::printf("%s_gaps_over_16ms: %lld count\n", prefix, over(frameMs));
    std::printf("%s_gaps_over_5ms: %lld count\n", prefix, over(shortGapMs));
    std::fflush(stdout);
}

} // namespace widgetbench

#pragma once

#include "Measuring.h"

#include <QApplication>

#include <vector>

class QEventLoop;

namespace widgetbench {

// The application object, which when asked measures each outermost event it dispatches: the
// main thread's CPU time inside it (not the time it waited for the baton or the system) and its
// wall time. A nested event (a paint inside a key) counts towards the outer one.
class MeasuredApp : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
    // prefix_events, prefix_event_cpu_max_ms, prefix_event_cpu_p99_ms, prefix_event_wall_max_ms,
    // prefix_events_cpu_over_16ms, prefix_events_wall_over_16ms.
    void report(const char* prefix) const;

    bool measuring = false;

private:
    int mDepth = 0;
    long long mEvents = 0;
    long long mCpuOver16 = 0;
    long long mWallOver16 = 0;
    double mMaxCpuMs = 0;
    double mMaxWallMs = 0;
    double mCpuOfMaxWall = 0;
    int mTypeOfMaxCpu = 0;
    int mTypeOfMaxWall = 0;
    std::vector<double> mCpu;
};

// A 1 ms precise timer on the main event loop: a gap between two ticks is a time the loop could
// not run, whatever held it (an event, the highlighter keeping the baton).
class Probe {
public:
    // Runs loop with the timer until somebody quits it or limitMs has passed.
    void run(QEventLoop& loop, int limitMs);
    // prefix_probe_ms, prefix_ticks, prefix_longest_gap_ms, prefix_gap_p99_ms,
    // prefix_gap_p999_ms, prefix_gaps_over_16ms, prefix_gaps_over_5ms.
    void report(const char* prefix) const;
    // How long run took.
    double runMs() const { return millisecondsBetween(mStart, mEnd); }

private:
    std::vector<double> mGaps;
    Clock::time_point mStart;
    Clock::time_point mEnd;
    Clock::time_point mLast;
    double mLongest = 0;
    double mLongestAt = 0;
};

} // namespace widgetbench

#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

// The longest gap between two ticks of a 1 ms timer on a main event loop with nothing else to do,
// for `milliseconds`: what the machine's own timer and scheduling latency add to any stall a
// benchmark measures on it.
inline double idleLongestStall(int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    QEventLoop loop;
    QTimer probe;
    probe.setInterval(1);
    probe.setTimerType(Qt::PreciseTimer);
    Clock::time_point lastTick = Clock::now();
    double longestStall = 0;
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const Clock::time_point now = Clock::now();
        longestStall = std::max(longestStall, std::chrono::duration<double, std::milli>(now - lastTick).count());
        lastTick = now;
    });
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    probe.start();
    loop.exec();
    return longestStall;
}

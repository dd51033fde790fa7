#pragma once

#include "tests/platform/TestTime.h"

#include <QEventLoop>
#include <QTimer>
#include <functional>

// Lets the main thread wait in a real event loop (giving up the baton while it blocks) until the
// condition holds or a generous deadline passes (longer in a slower build); answers the condition.
inline bool waitInEventLoop(const std::function<bool()>& condition, int deadlineMs = 10000)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(TestTime::scaled(deadlineMs));
    loop.exec();
    return condition();
}

#pragma once

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

// What the app benchmarks wait for in a real event loop, which gives the highlighter the baton
// while the loop blocks.

// Notes the first paint the watched widget gets.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Waits until done answers true or the seconds are over; answers done().
inline bool waitUntil(const std::function<bool()>& done, double seconds)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(static_cast<int>(seconds * 1000));
    loop.exec();
    return done();
}

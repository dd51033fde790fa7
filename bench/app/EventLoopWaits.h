#pragma once

#include "tests/platform/WaitInEventLoop.h"

#include "editor/view/CodeEditor.h"

#include <QEvent>
#include <QObject>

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
    return waitInEventLoop(done, static_cast<int>(seconds * 1000));
}

// Runs also before the window's own handler each time the control's colouring is complete, which
// the window still gets, as it shows its state from it.
inline void alsoOnHighlightingComplete(CodeEditor& control, std::function<void()> also)
{
    auto windowsHandler = control.events.HighlightingComplete;
    control.events.HighlightingComplete = [also = std::move(also), windowsHandler](CodeEditor& editor) {
        also();
        if (windowsHandler)
            windowsHandler(editor);
    };
}

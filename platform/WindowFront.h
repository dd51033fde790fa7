#pragma once

class QWidget;

// Brings a top-level window to the front, active, as a command that calls it up does: a minimized
// window is restored first, maximized or full-screen again where it was so before.
class WindowFront {
public:
    WindowFront() = delete;

    static void bring(QWidget& window);
};

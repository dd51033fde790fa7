#pragma once

#include <QPointer>
#include <QTimer>

class CodeEditor;

// The caret's blink timer: every 500 ms it asks its control for a caret repaint. It draws
// nothing itself and never keeps the control alive; a tick after the control is gone does
// nothing. Main thread only.
class CaretBlinker : public QTimer {
    Q_OBJECT

public:
    static constexpr int periodMilliseconds = 500;

    // Runs from the moment it is made.
    explicit CaretBlinker(CodeEditor* owner);

    // The tick.
    void Action();

private:
    QPointer<CodeEditor> Reference;
};

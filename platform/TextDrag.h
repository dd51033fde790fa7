#pragma once

#include <QtCore/qnamespace.h>
#include <functional>

class QDrag;

// Runs a drag that carries text, and returns when it has ended. QDrag::exec blocks in a loop of
// its own until the button is released, so tests put a runner of their own in its place: it may
// send the drag events a user would cause, then returns the action the drop took.
class TextDrag {
public:
    using Runner = std::function<Qt::DropAction(QDrag&)>;
    // Offers copying only: a drop in the control the text came from moves it itself.
    static Qt::DropAction exec(QDrag& drag);
    // An empty function restores QDrag::exec.
    static void setRunner(Runner runner);
};

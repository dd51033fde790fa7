#include "platform/WindowPlace.h"

#include <QLayout>
#include <QWidget>

void WindowPlace::placeBeforeShown(QWidget& window, std::optional<int> left, std::optional<int> top)
{
    // A window never placed is left to the window manager's own placing.
    if (!left && !top)
        return;
    // A point given before the window is framed reaches the window manager as the frame's corner
    // (X11's north-west gravity). A change of size once the native window exists, before it is
    // framed, sends the point again as the inside's corner: the frame then stands a title bar
    // higher and a border further left, and each reopening creeps on. A window that its layout
    // sizes is sized when first shown, after its native window is made; it is sized here instead.
    window.ensurePolished();
    if (QLayout* const layout = window.layout())
        layout->activate();
    window.move(left.value_or(window.x()), top.value_or(window.y()));
}

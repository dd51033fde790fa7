#pragma once

#include <optional>

class QWidget;

// Where a top-level window stands as the user sees it, and as its place is stored: the top-left
// corner of its frame, the title bar and border a window manager draws (of the window itself where
// nothing frames it). Qt reports that corner as a window's pos() once the window is framed.
class WindowPlace {
public:
    WindowPlace() = delete;

    // Puts the frame's corner of a window not yet shown at left and top; a coordinate left out
    // keeps the window's own, and without either the window manager places the window. The
    // window manager frames the window where it is told, so a corner stored from pos() comes back
    // to the pixel.
    static void placeBeforeShown(QWidget& window, std::optional<int> left, std::optional<int> top);
};

#include "platform/WindowFront.h"

#include <QGuiApplication>
#include <QWidget>

void WindowFront::bring(QWidget& window)
{
    // A minimized window stays visible to Qt, so neither showing nor raising nor activating it
    // brings it back. Clearing the one flag keeps a maximized or full-screen one so; on X11 it
    // maps the window again, and an activation asked for before the map is done once it is.
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    // Without a window manager the stacking is ours to set; an offscreen screen has none.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window.raise();
    window.activateWindow();
}

/*
 * Checks that bringing a window to the front removes the minimized flag alone and makes the window
 * active, for each state it may have had underneath.
 */
#include "platform/WindowFront.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

// A minimized window comes back as it was before it was minimized, and active; a window that is
// not minimized keeps its state.
TEST(WindowFront, AMinimizedWindowComesBackActiveInTheStateItHadBefore)
{
    const struct {
        const char* what;
        Qt::WindowStates before;
        Qt::WindowStates after;
    } cases[] = {
        {"minimized", Qt::WindowMinimized, Qt::WindowNoState},
        {"minimized while maximized", Qt::WindowMinimized | Qt::WindowMaximized, Qt::WindowMaximized},
        {"minimized while full-screen", Qt::WindowMinimized | Qt::WindowFullScreen, Qt::WindowFullScreen},
        {"maximized", Qt::WindowMaximized, Qt::WindowMaximized},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget other;
        other.show();
        QWidget window;
        window.show();
        window.setWindowState(c.before);
        other.activateWindow();
        QApplication::processEvents();
        // The other window must hold the activation first, or the last check could pass without
        // bring() having done anything.
        ASSERT_EQ(QApplication::activeWindow(), &other);

        WindowFront::bring(window);
        // State and activation changes may arrive as events, so these are handled before the
        // results are read.
        QApplication::processEvents();
        EXPECT_EQ(window.windowState().toInt(), c.after.toInt());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &window);
    }
}

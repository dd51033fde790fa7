/*
 * Choosing the entry triggers Event_Action, which has the application object raise the window,
 * provided both still exist.
 */
#include "app/WindowMenuItem.h"

#include "app/App.h"
#include "platform/MenuItemText.h"
#include "platform/ReportGuard.h"

#include <QWidget>

WindowMenuItem::WindowMenuItem(QWidget* window, QObject* parent) : QAction(parent), mWindow(window)
{
    connect(this, &QAction::triggered, this, ReportGuard::wrap([this] { Event_Action(); }));
}

bool WindowMenuItem::IsWindow(const QWidget* window) const
{
    // Without the first test, null would match an entry whose window is gone, as its QPointer is
    // then null too.
    return window && mWindow.data() == window;
}

void WindowMenuItem::setTitle(const QString& title)
{
    setText(MenuItemText::literal(title));
}

bool WindowMenuItem::Event_Action()
{
    if (!mWindow)
        return false;
    if (App::exists())
        App::instance().BringToFront(mWindow);
    return false;
}

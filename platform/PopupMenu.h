#pragma once

#include <QPoint>

#include <functional>

class QAction;
class QMenu;

// Shows a pop-up menu at a screen point until the user chooses or dismisses it, and triggers the
// chosen action. Tests replace the showing with a function that answers the choice at once
// (nullptr: dismissed), so that no menu blocks them; the chosen action is triggered all the same.
class PopupMenu {
public:
    static QAction* exec(QMenu& menu, const QPoint& globalPosition);
    // An empty function shows real menus again.
    static void setChooser(std::function<QAction*(QMenu& menu, const QPoint& globalPosition)> chooser);
};

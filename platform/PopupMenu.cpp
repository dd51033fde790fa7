/*
 * Shows a menu through Qt unless a chooser, held in one shared static, is set to answer instead.
 */
#include "platform/PopupMenu.h"

#include <QAction>
#include <QMenu>

namespace {
std::function<QAction*(QMenu&, const QPoint&)>& chooser()
{
    static std::function<QAction*(QMenu&, const QPoint&)> c;
    return c;
}
} // namespace

QAction* PopupMenu::exec(QMenu& menu, const QPoint& globalPosition)
{
    if (!chooser())
        return menu.exec(globalPosition);
    QAction* const chosen = chooser()(menu, globalPosition);
    // QMenu::exec triggers its choice itself; a chooser only returns one, hence the trigger here.
    if (chosen)
        chosen->trigger();
    return chosen;
}

void PopupMenu::setChooser(std::function<QAction*(QMenu&, const QPoint&)> c)
{
    chooser() = std::move(c);
}

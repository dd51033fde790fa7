/*
 * Keeps one process-wide table of menu actions; adding and finding fold the name alike, so letter
 * case makes no difference.
 */
#include "editor/input/EditMenuItems.h"

#include "platform/CaseFold.h"

#include <QAction>
#include <QPointer>

#include <map>

namespace {
// Keyed by the folded name.
std::map<QString, QPointer<QAction>>& registry()
{
    static std::map<QString, QPointer<QAction>> items;
    return items;
}
} // namespace

void EditMenuItems::add(const QString& name, QAction* action)
{
    registry()[CaseFold::fold(name)] = action;
}

QAction* EditMenuItems::find(const QString& name)
{
    const auto found = registry().find(CaseFold::fold(name));
    // A QPointer reads null once its action is destroyed.
    return found == registry().end() ? nullptr : found->second.data();
}

void EditMenuItems::removeAll()
{
    registry().clear();
}

// The control's share of the menus: enabling the Edit items it answers, and its context menu of
// copies of those items.
#include "editor/view/CodeEditor.h"

#include "editor/input/EditMenuItems.h"
#include "platform/CaseFold.h"
#include "platform/PopupMenu.h"
#include "platform/ReportGuard.h"

#include <QAction>
#include <QMenu>

namespace {
// An item that the lookup does not find is skipped, so callers can name items without checking
// that they exist.
void enable(const QString& name, bool enabled)
{
    if (QAction* const item = EditMenuItems::find(name))
        item->setEnabled(enabled);
}
} // namespace

void CodeEditor::Event_EnableMenuItems()
{
    // The read-only switch plays no part: a read-only control beeps when the command runs.
    const bool selected = SelLength() > 0;
    enable(EditMenuItems::copy, selected);
    enable(EditMenuItems::clear, selected);
    enable(EditMenuItems::cut, selected);
    // With an empty text the item keeps whatever state it had; nothing here switches it off.
    if (TextLength() > 0)
        enable(EditMenuItems::selectAll, true);
    enable(EditMenuItems::paste, clipboardHasText());
    // Raised last, so that a handler of the owner's can override the states just set.
    raiseEvent(events.EnableMenuItems);
}

bool CodeEditor::Event_ConstructContextualMenu(QMenu& base, int x, int y)
{
    // An owner that answers true has taken the menu over: none of the standard items are added.
    if (raiseEvent(events.ConstructContextualMenu, base, x, y))
        return true;
    // The owner may have added items of its own and still answered false; the separator sets those
    // apart from the standard ones.
    if (!base.actions().isEmpty())
        base.addSeparator();
    for (const QString& name : {EditMenuItems::cut, EditMenuItems::copy, EditMenuItems::paste, EditMenuItems::clear})
        addEditItemCopy(base, name);
    base.addSeparator();
    addEditItemCopy(base, EditMenuItems::selectAll);
    return true;
}

void CodeEditor::ShowContextualMenu(int x, int y)
{
    // Must come before the menu is built: each copy takes over its original's enabled state once,
    // as it is made.
    Event_EnableMenuItems();
    QMenu base(this);
    Event_ConstructContextualMenu(base, x, y);
    // The menu stays empty when the owner took the event over without adding anything; then
    // nothing pops up.
    if (!base.isEmpty())
        PopupMenu::exec(base, mapToGlobal(QPoint(x, y)));
}

void CodeEditor::addEditItemCopy(QMenu& menu, const QString& name)
{
    // Only the items the menu bar has are copied.
    const QAction* const item = EditMenuItems::find(name);
    if (!item)
        return;
    QAction* const copy = menu.addAction(item->icon(), item->text());
    copy->setObjectName(name);
    copy->setShortcut(item->shortcut());
    copy->setEnabled(item->isEnabled());
    // The name is captured by value, since the reference passed in need not outlive this call
    // while the action can fire later.
    connect(copy, &QAction::triggered, this, ReportGuard::wrap([this, name] { EditMenuItemAction(name); }));
}

// Hands back the chosen command's own result; false also stands for a name that matches none of
// the five.
bool CodeEditor::EditMenuItemAction(const QString& name)
{
    if (CaseFold::equals(name, EditMenuItems::cut))
        return _EditCut_Action();
    if (CaseFold::equals(name, EditMenuItems::copy))
        return _EditCopy_Action();
    if (CaseFold::equals(name, EditMenuItems::paste))
        return _EditPaste_Action();
    if (CaseFold::equals(name, EditMenuItems::clear))
        return _EditClear_Action();
    if (CaseFold::equals(name, EditMenuItems::selectAll))
        return _EditSelectAll_Action();
    return false;
}

// Where a chosen item goes, and the enabling pass that keeps the items in step with what would
// take them.
#include "app/MenuBar1.h"

#include "app/App.h"
#include "docwindow/EditorWin.h"
#include "editor/input/EditMenuItems.h"
#include "editor/view/CodeEditor.h"
#include "platform/CaseFold.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {
const QString quitItem = QStringLiteral("FileQuit");

bool isControlItem(const QString& name)
{
    for (const QString& item : {EditMenuItems::cut, EditMenuItems::copy, EditMenuItems::paste, EditMenuItems::clear,
                                EditMenuItems::selectAll}) {
        if (CaseFold::equals(name, item))
            return true;
    }
    return false;
}

CodeEditor* focusedControl()
{
    // Null when nothing has focus and also when the focus is in some other kind of widget.
    return qobject_cast<CodeEditor*>(QApplication::focusWidget());
}

EditorWin* frontmostDocument()
{
    return App::exists() ? App::instance().FrontmostEditorWin() : nullptr;
}
} // namespace

bool MenuBar1::Dispatch(const QString& name)
{
    if (isControlItem(name)) {
        // A focused editor's answer is final: even false is not passed on to the window or the
        // application. Without one, the name falls through to the steps below.
        if (CodeEditor* const control = focusedControl())
            return control->EditMenuItemAction(name);
    }
    if (CaseFold::equals(name, quitItem))
        return App::exists() && App::instance().Quit();
    if (EditorWin* const window = frontmostDocument(); window && window->HasMenuHandler(name))
        return window->MenuItemAction(name);
    return App::exists() && App::instance().MenuItemAction(name);
}

// Follows the steps of Dispatch without running anything, so a step changed there must change here
// too, or the menus no longer show what a choice would reach.
bool MenuBar1::HasReachableHandler(const QString& name) const
{
    if (isControlItem(name) && focusedControl())
        return true;
    if (CaseFold::equals(name, quitItem))
        return true;
    if (EditorWin* const window = frontmostDocument(); window && window->HasMenuHandler(name))
        return true;
    return App::exists() && App::instance().HasMenuHandler(name);
}

void MenuBar1::EnableMenuItems()
{
    mEnablingTimer.stop();
    for (const auto& [folded, item] : mItems) {
        if (item.action->menu() || item.action->isSeparator())
            continue;
        // An item without autoEnable goes off here even if it has a handler; within this pass only
        // the events below can turn it on.
        item.action->setEnabled(item.autoEnable && HasReachableHandler(item.action->objectName()));
    }
    // After the loop, which would otherwise overwrite the states set here; the application comes
    // last and so has the last word.
    if (CodeEditor* const control = focusedControl())
        control->Event_EnableMenuItems();
    if (EditorWin* const window = frontmostDocument())
        window->Event_EnableMenuItems();
    if (App::exists())
        App::instance().Event_EnableMenuItems();
}

void MenuBar1::RequestEnabling()
{
    // A running timer is not restarted, so a stream of requests cannot keep putting the pass off.
    if (!mEnablingTimer.isActive())
        mEnablingTimer.start();
}

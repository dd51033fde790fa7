// The menu commands the window binds by item name, the enabling of its items and toolbar
// buttons, and the undo, redo and folding commands.
#include "docwindow/EditorWin.h"

#include "app/MenuBar1.h"
#include "editor/view/CodeEditor.h"

#include <QAction>

namespace {
void enable(QAction* item, bool enabled)
{
    if (item)
        item->setEnabled(enabled);
}

void enableMenuItem(const char* name, bool enabled)
{
    enable(MenuBar1::instance().Item(QString::fromLatin1(name)), enabled);
}
} // namespace

// --- menu commands

void EditorWin::AddMenuHandlers(EditorWin& window)
{
    const std::pair<const char*, bool (EditorWin::*)()> table[] = {
        {"EditRedo", &EditorWin::_EditRedo_Action},
        {"EditUndo", &EditorWin::_EditUndo_Action},
        {"ExtrasFoldAllLines", &EditorWin::_ExtrasFoldAllLines_Action},
        {"ExtrasFoldCurrentBlock", &EditorWin::_ExtrasFoldCurrentBlock_Action},
        {"ExtrasUnfoldAllLines", &EditorWin::_ExtrasUnfoldAllLines_Action},
        {"FileClose", &EditorWin::_FileClose_Action},
        {"FilePageSetup", &EditorWin::_FilePageSetup_Action},
        {"FilePrint", &EditorWin::_FilePrint_Action},
        {"FileSave", &EditorWin::_FileSave_Action},
        {"FindFind", &EditorWin::_FindFind_Action},
        {"FindFindNext", &EditorWin::_FindFindNext_Action},
        {"FindReplace", &EditorWin::_FindReplace_Action},
        {"FindReplaceFindNext", &EditorWin::_FindReplaceFindNext_Action},
        {"FileSaveAs", &EditorWin::_FileSaveAs_Action},
        {"EditTab2Space", &EditorWin::_EditTab2Space_Action},
    };
    EditorWin* const target = &window;
    // Entries taken apart by hand: a name bound by a structured binding cannot be captured by
    // the clang the fuzzing build uses.
    for (const auto& entry : table) {
        const auto handler = entry.second;
        mMenuHandlers.set(QString::fromLatin1(entry.first), [target, handler] { return (target->*handler)(); });
    }
}

bool EditorWin::HasMenuHandler(const QString& itemName) const
{
    return mMenuHandlers.contains(itemName);
}

bool EditorWin::MenuItemAction(const QString& itemName)
{
    const MenuHandler* handler = mMenuHandlers.find(itemName);
    return handler && (*handler)();
}

void EditorWin::Event_EnableMenuItems()
{
    CodeEditor* const field = mControls.TestField;
    const bool changed = TextDiffersFromSaved();
    // Undo and redo raise no TextChanged: the modified mark follows the same test as Save.
    SetWindowModified(changed);
    enableMenuItem("FileSave", changed);
    enable(mToolSaveBtn, changed);
    enableMenuItem("EditUndo", field->CanUndo());
    enable(mToolUndoBtn, field->CanUndo());
    enableMenuItem("EditRedo", field->CanRedo());
    enable(mToolRedoBtn, field->CanRedo());
    enableMenuItem("EditTAB2SPACE", true);
}

// --- menu handlers

bool EditorWin::_EditRedo_Action()
{
    mControls.TestField->Redo();
    return true;
}

bool EditorWin::_EditUndo_Action()
{
    mControls.TestField->Undo();
    return true;
}

// The control's fold commands leave the repaint to their caller, which asks for it at once: with
// the focus outside the control (in the find field, say) no caret blink paints the new rows, and a
// click would land on another line than the stale picture shows there.

bool EditorWin::_ExtrasFoldAllLines_Action()
{
    mControls.TestField->FoldAllLines();
    mControls.TestField->Redraw(false);
    return true;
}

bool EditorWin::_ExtrasFoldCurrentBlock_Action()
{
    mControls.TestField->FoldBlockAtCaretPos();
    mControls.TestField->Redraw(false);
    return true;
}

bool EditorWin::_ExtrasUnfoldAllLines_Action()
{
    mControls.TestField->UnfoldAllLines();
    mControls.TestField->Redraw(false);
    return true;
}

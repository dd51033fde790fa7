// The toolbar's two handlers: finding the buttons the enabling pass keeps up to date, and the
// command of a clicked button, dispatched by the item's name.
#include "docwindow/EditorWin.h"

#include "app/App.h"
#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "dialogs/FindWindow.h"
#include "dialogs/PreferWin.h"
#include "docwindow/TestToolbar.h"
#include "editor/view/CodeEditor.h"
#include "platform/CaseFold.h"
#include "platform/TextConvert.h"

#include <QAction>
#include <QLineEdit>

// Items are matched by name and not by position, so their order in the bar does not matter; a name
// that is not found leaves its pointer as it was.
void EditorWin::testTool_Open()
{
    for (QAction* item : mControls.testTool->actions()) {
        const QString name = item->objectName();
        // Case is ignored because the spellings differ: the bar's undoTool is looked for here as
        // UndoTool.
        if (CaseFold::equals(name, QStringLiteral("saveTool")))
            mToolSaveBtn = item;
        else if (CaseFold::equals(name, QStringLiteral("UndoTool")))
            mToolUndoBtn = item;
        else if (CaseFold::equals(name, QStringLiteral("RedoTool")))
            mToolRedoBtn = item;
    }
}

void EditorWin::testTool_Action(QAction* item)
{
    if (!item)
        return;
    const QString name = item->objectName();
    auto is = [&name](const char* command) { return CaseFold::equals(name, QString::fromLatin1(command)); };
    CodeEditor* const field = mControls.TestField;
    if (is("NewTool")) {
        App::instance().CreateNewWindow();
    } else if (is("OpenTool")) {
        App::instance().DoFileOpen(this, QString());
    } else if (is("SaveTool")) {
        // Before the first save mFile is empty, and saveDocument then asks for a file, as Save As
        // does.
        DoFileSave(mFile);
    } else if (is("UndoTool")) {
        field->Undo();
    } else if (is("RedoTool")) {
        field->Redo();
    } else if (is("FindTool")) {
        if (FindWindow* const find = FindWindow::instance())
            find->ShowWithString(TextConvert::toQString(field->SelText()));
    } else if (is("SettingTool")) {
        // A new object replaces the shared one and is read before the dialog opens, so values that
        // were only in the old object are not carried over.
        QuorvelModule::mPref = std::make_shared<PreferClass>();
        QuorvelModule::mPref->PreferRead();
        PreferWin::Instance()->ShowModal();
    } else if (is("HelpTool")) {
        lookUpInHelp(field->SelText());
    }
    // Reached by every item but a null one, even where no command matched.
    field->Redraw(false);
}

// The Find menu's commands of a document window. Only "Find..." looks at this window (its
// selection); the others act, through the find window's class-level operations, on the editor
// control that last had the focus.
#include "docwindow/EditorWin.h"

#include "dialogs/FindWindow.h"
#include "editor/view/CodeEditor.h"
#include "platform/TextConvert.h"

bool EditorWin::_FindFind_Action()
{
    const QString selected = TextConvert::toQString(mControls.TestField->SelText());
    if (FindWindow* const window = FindWindow::instance())
        window->ShowWithString(selected);
    return true;
}

bool EditorWin::_FindFindNext_Action()
{
    FindWindow::findNext();
    return true;
}

bool EditorWin::_FindReplace_Action()
{
    FindWindow::replace();
    return true;
}

bool EditorWin::_FindReplaceFindNext_Action()
{
    FindWindow::replaceAndFind();
    return true;
}

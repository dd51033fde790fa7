// Saving the document and the question before a changed document closes.
#include "docwindow/EditorWin.h"

#include "editor/view/CodeEditor.h"
#include "platform/Beep.h"
#include "platform/ReportGuard.h"

#include <QCloseEvent>

void EditorWin::SetWindowModified(bool modified)
{
    setWindowModified(modified);
}

bool EditorWin::TextDiffersFromSaved()
{
    // The enabling pass asks after every keystroke: the control compares where its text lies,
    // lengths first, without copying a large document.
    return !mControls.TestField->TextEquals(mSavedData);
}

bool EditorWin::Event_CancelClose(bool)
{
    if (!TextDiffersFromSaved())
        return false;
    // Until the close question exists a changed document is never closed unasked.
    Beep::beep();
    return true;
}

void EditorWin::closeEvent(QCloseEvent* event)
{
    // A failure while asking keeps the window open.
    event->ignore();
    ReportGuard::run([&] {
        if (Event_CancelClose(false))
            return;
        Event_Close();
        mControls.TestField->Event_Close();
        event->accept();
    });
}

bool EditorWin::_FileClose_Action()
{
    close();
    return true;
}

bool EditorWin::_FileSave_Action() { return true; }
bool EditorWin::_FileSaveAs_Action() { return true; }

bool EditorWin::DoFileSave(const QString&) { return false; }
bool EditorWin::DoFileSaveAs() { return DoFileSave(QString()); }

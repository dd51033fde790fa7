// Opening the window: the control's settings from the preferences; closing it; files dropped on it.
#include "docwindow/EditorWin.h"

#include "app/App.h"
#include "app/QuorvelModule.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"

void EditorWin::Event_Open()
{
    setAcceptDrops(true);
    CodeEditor* const field = mControls.TestField;
    const auto& shared = QuorvelModule::gTbDef;
    if (shared && field->SyntaxDefinition() != shared) {
        field->setSyntaxDefinition(shared);
        field->setEnableLineFoldings(shared->SupportsCodeBlocks());
        field->setFocus();
    }
    InitEditor();
    field->ReindentText();
    field->ResetUndo();
}

void EditorWin::InitEditor() {}

void EditorWin::Event_Close()
{
    if (App::exists())
        App::instance().CloseThisWindow(this);
}

void EditorWin::Event_DropObject(const std::vector<QString>& files)
{
    for (const QString& file : files) {
        if (!App::exists())
            return;
        App::instance().DoFileOpen(this, file);
    }
}

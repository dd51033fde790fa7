// The control's side of its undo history: undoing and redoing one group, and the queries and
// switches the owner uses for its menus, its modified mark and its saving.
#include "editor/view/CodeEditor.h"

#include "editor/input/UndoManager.h"
#include "highlight/LinesLock.h"
#include "textmodel/LineManager.h"

void CodeEditor::Undo()
{
    replayHistory(true);
}

void CodeEditor::Redo()
{
    replayHistory(false);
}

void CodeEditor::replayHistory(bool undo)
{
    // The lock is held across the whole group, so the highlighter never runs between its records.
    const LinesLock lock(*this);
    setIgnoreRepaint(true);
    if (undo)
        UndoMgr()->Undo();
    else
        UndoMgr()->Redo();
    // The replayed changes raised no selection event; the final selection is told once.
    if (const auto line = lines()->getLine(CaretLine()))
        raiseEvent(events.SelChanged, CaretLine() + 1, SelStart() - line->Offset(), SelLength());
    HandleTextChanged();
    // Back at the clean state: no line counts as modified any more.
    if (!UndoMgr()->IsDirty())
        ClearDirtyLines();
    setIgnoreRepaint(false);
    Redraw(false);
}

bool CodeEditor::CanUndo()
{
    return UndoMgr()->CanUndo();
}

bool CodeEditor::CanRedo()
{
    return UndoMgr()->CanRedo();
}

bool CodeEditor::IsDirty()
{
    return UndoMgr()->IsDirty();
}

bool CodeEditor::IsUndoing()
{
    return UndoMgr()->IsUndoing();
}

void CodeEditor::ResetUndo()
{
    UndoMgr()->Reset();
    ClearDirtyLines();
}

void CodeEditor::ResetUndoDirtyFlag()
{
    UndoMgr()->ResetDirtyFlag();
}

void CodeEditor::DisableUndoHandling()
{
    UndoMgr()->setEnabled(false);
}

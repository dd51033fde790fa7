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
    // A re-indentation that a change left due belongs to that change: done now, as the paint that
    // has not come yet would have done it, it joins the change's group and is undone with it.
    if (undo && CanUndo())
        updateIndentation();
    setIgnoreRepaint(true);
    // A group's records are replayed as one run: the folds follow the marks of the text the group
    // leaves, not those of each record on the way.
    changeInOneRun([&] {
        if (undo)
            UndoMgr()->Undo();
        else
            UndoMgr()->Redo();
    });
    showCaretAfterReplay();
    // A replay leaves the text exactly as it was recorded, its re-indentation included. Re-indenting
    // the lines it touched would be a new change, and a new change drops the Redo history; undone
    // in turn, it would leave lines to re-indent again, so the loaded text would never come back.
    // Indenting visually changes no text: those lines still get their indentation at the paint.
    if (!IndentVisually())
        lines()->IndentationFinished();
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

// The records put the caret at the change they replay, which may lie in lines folded since: left
// hidden, the replay would show nothing, and the user would undo again and take back more than
// meant. Only the caret's folds open, as a search hit's do; the other lines the group changed keep
// theirs, so an Undo of a Replace All under Fold All opens one block and costs one line's reveal.
void CodeEditor::showCaretAfterReplay()
{
    const std::shared_ptr<LineManager> table = lines();
    const int hiddenBefore = table->invisibleLines();
    revealForChange({});
    // The caret was scrolled to while its line was hidden, to the row of the fold over it.
    if (table->invisibleLines() != hiddenBefore)
        ViewToCharPos(CaretLine(), CaretPos());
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

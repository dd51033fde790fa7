#pragma once

#include <functional>
#include <memory>
#include <vector>

class UndoableAction;

// An editor's unlimited undo and redo history. One Undo or Redo takes the run of records at the
// top of its stack that carry the top record's group identifier (a record with identifier 0
// alone). A dirty counter counts records moved onto the undo stack less those moved off it since
// the last reset or save, so the document is clean exactly when it is 0.
//
// While a record replays, the manager ignores pushes, so the editor's own changes made by the
// replay leave no records. The records hold their editor weakly; the manager holds the records.
// Main thread only.
class UndoManager {
public:
    UndoManager();
    virtual ~UndoManager() = default;
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    // Asks the application to refresh the enabled state of its menus; set once by the
    // application, nothing until then. Called whenever the history changes.
    static void setMenuRefresh(std::function<void()> refresh);

    virtual void Push(std::shared_ptr<UndoableAction> action);
    virtual void Undo();
    virtual void Undo(int eventID);
    virtual void Redo();
    virtual void Redo(int eventID);
    virtual void Reset();
    // The current text becomes the clean state (the document was saved).
    virtual void ResetDirtyFlag() { undoStackIndex = 0; }
    virtual bool IsDirty() const { return undoStackIndex != 0; }
    virtual bool IsUndoing() const { return undoing; }

    bool CanRedo() const { return mEnabled && !RedoStack.empty(); }
    bool CanUndo() const { return mEnabled && !UndoStack.empty(); }
    // Disabled, the history is kept but nothing is recorded, undone or redone.
    bool Enabled() const { return mEnabled; }
    void setEnabled(bool value) { mEnabled = value; }

protected:
    virtual void addActionToRedoStack(std::shared_ptr<UndoableAction> action);
    virtual void addActionToUndoStack(std::shared_ptr<UndoableAction> action);

    // Oldest first; the newest at the end.
    std::vector<std::shared_ptr<UndoableAction>> RedoStack;
    bool undoing = false;
    std::vector<std::shared_ptr<UndoableAction>> UndoStack;
    // The dirty counter; negative after undoing past a save.
    int undoStackIndex = 0;

private:
    // Moves the run of records carrying eventID from the top of one stack to the other, replaying
    // each after its move.
    void replay(int eventID, std::vector<std::shared_ptr<UndoableAction>>& from, bool undo);
    static void requestMenuRefresh();

    bool mEnabled = false;
};

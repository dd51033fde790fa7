/*
 * Moves change records between an undo and a redo stack and replays each one as it moves. Push
 * feeds the undo stack and empties the other; both directions of replay share one loop, which
 * takes records from the top while their identifier matches. The dirty counter changes only with
 * moves onto the two stacks and with resets.
 */
#include "editor/input/UndoManager.h"

#include "editor/input/UndoableAction.h"
#include "platform/CoopThread.h"

namespace {
std::function<void()>& menuRefresh()
{
    // One callback serves all managers; as a function-local static it is constructed at first use,
    // whatever the order of static initialisation.
    static std::function<void()> refresh;
    return refresh;
}

// Clears the replay flag however one record's replay ends: a record that raises must not leave
// the manager ignoring every later push.
class ReplayFlag {
public:
    explicit ReplayFlag(bool& flag) : mFlag(flag) { mFlag = true; }
    ~ReplayFlag() { mFlag = false; }
    ReplayFlag(const ReplayFlag&) = delete;
    ReplayFlag& operator=(const ReplayFlag&) = delete;

private:
    bool& mFlag;
};
} // namespace

UndoManager::UndoManager()
{
    mEnabled = true;
}

void UndoManager::setMenuRefresh(std::function<void()> refresh)
{
    menuRefresh() = std::move(refresh);
}

void UndoManager::requestMenuRefresh()
{
    if (menuRefresh())
        menuRefresh()();
}

void UndoManager::Push(std::shared_ptr<UndoableAction> action)
{
    // Without the undoing test, an edit made by a replay would clear the redo stack that the
    // replay is filling.
    if (undoing || !mEnabled || !action)
        return;
    addActionToUndoStack(std::move(action));
    // The dropped records do not change the counter.
    RedoStack.clear();
    requestMenuRefresh();
}

void UndoManager::Undo()
{
    if (!CanUndo())
        return;
    Undo(UndoStack.back()->EventID());
}

void UndoManager::Undo(int eventID)
{
    if (!CanUndo())
        return;
    replay(eventID, UndoStack, true);
    requestMenuRefresh();
}

void UndoManager::Redo()
{
    if (!CanRedo())
        return;
    Redo(RedoStack.back()->EventID());
}

void UndoManager::Redo(int eventID)
{
    if (!CanRedo())
        return;
    replay(eventID, RedoStack, false);
    requestMenuRefresh();
}

void UndoManager::replay(int eventID, std::vector<std::shared_ptr<UndoableAction>>& from, bool undo)
{
    // With identifiers 5, 7, 7 on the undo stack, Undo() moves both 7s; the third pass finds 5,
    // matches nothing and ends. The first pass reads the top unchecked, so callers must make sure
    // the stack is not empty.
    for (;;) {
        bool matched = false;
        {
            const ReplayFlag flag(undoing);
            // A copy, not a reference: pop_back destroys the stack's own pointer while the record
            // is still needed.
            const std::shared_ptr<UndoableAction> action = from.back();
            if (action->EventID() == eventID) {
                matched = true;
                from.pop_back();
                // Moved first, so a replay that raises leaves the record where it was going.
                if (undo) {
                    addActionToRedoStack(action);
                    action->Undo();
                } else {
                    addActionToUndoStack(action);
                    action->Redo();
                }
            }
        }
        CoopThread::yieldAfterSlice();
        // Identifier 0 stops after one record, so neighbouring ungrouped records stay separate
        // steps. The stack is tested again before the next pass reads its top.
        if (eventID == 0 || !matched || !(undo ? CanUndo() : CanRedo()))
            return;
    }
}

void UndoManager::Reset()
{
    UndoStack.clear();
    RedoStack.clear();
    undoStackIndex = 0;
    undoing = false;
    requestMenuRefresh();
}

void UndoManager::addActionToRedoStack(std::shared_ptr<UndoableAction> action)
{
    RedoStack.push_back(std::move(action));
    // After three pushes and a save the counter is 0; one undo makes it -1, and the redo brings it
    // back to 0.
    --undoStackIndex;
}

void UndoManager::addActionToUndoStack(std::shared_ptr<UndoableAction> action)
{
    UndoStack.push_back(std::move(action));
    ++undoStackIndex;
}

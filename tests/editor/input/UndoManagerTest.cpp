/*
 * Checks an undo history by the order in which its records are replayed. A pushed action writes
 * "u" or "r" plus its name into the fixture's journal, so an undo or redo shows which records it
 * moved. Neighbouring records with the same nonzero identifier move as a group. The fixture also
 * counts menu refreshes through a static callback, set before and cleared after each test.
 */
#include "editor/input/UndoManager.h"
#include "editor/input/UndoableAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// An action that writes "u<name>" or "r<name>" into a shared journal when replayed.
class JournalAction : public UndoableAction {
public:
    JournalAction(std::string name, int id, std::vector<std::string>& journal)
        : mName(std::move(name))
        , mId(id)
        , mJournal(journal)
    {
    }
    int EventID() const override { return mId; }
    void setEventID(int value) override { mId = value; }
    void Undo() override
    {
        mJournal.push_back("u" + mName);
        // Called after the journal entry is written, so a replay that throws or pushes is still on
        // record.
        if (onReplay)
            onReplay();
    }
    void Redo() override
    {
        mJournal.push_back("r" + mName);
        if (onReplay)
            onReplay();
    }

    std::function<void()> onReplay;

private:
    std::string mName;
    int mId;
    std::vector<std::string>& mJournal;
};

class UndoManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UndoManager::setMenuRefresh([this] { ++refreshes; });
    }
    // The callback captures this fixture, so it must be cleared before the fixture is destroyed.
    void TearDown() override { UndoManager::setMenuRefresh(nullptr); }

    std::shared_ptr<JournalAction> push(const std::string& name, int id)
    {
        auto action = std::make_shared<JournalAction>(name, id, journal);
        manager.Push(action);
        return action;
    }

    UndoManager manager;
    std::vector<std::string> journal;
    int refreshes = 0;
};
} // namespace

TEST_F(UndoManagerTest, AFreshManagerHasNothingToDo)
{
    EXPECT_FALSE(manager.CanUndo());
    EXPECT_FALSE(manager.CanRedo());
    EXPECT_FALSE(manager.IsDirty());
    EXPECT_TRUE(manager.Enabled());
    // With no records these replay nothing and do not refresh the menus, unlike Reset().
    manager.Undo();
    manager.Redo();
    manager.Undo(3);
    EXPECT_EQ(refreshes, 0);
    manager.Push(nullptr);
    EXPECT_FALSE(manager.CanUndo());
}

TEST_F(UndoManagerTest, AGroupIsTheRunOfEqualIdentifiersAtTheTop)
{
    push("a", 5);
    push("b", 7);
    push("c", 5);
    push("d", 5);
    // Takes d and c, both 5, and stops at b, which has 7; a also has 5 but lies below the break
    // and waits for its own undo.
    manager.Undo();
    EXPECT_EQ(journal, (std::vector<std::string>{"ud", "uc"}));
    manager.Undo();
    manager.Undo();
    EXPECT_EQ(journal, (std::vector<std::string>{"ud", "uc", "ub", "ua"}));
    EXPECT_FALSE(manager.CanUndo());

    journal.clear();
    manager.Redo();
    manager.Redo();
    manager.Redo();
    EXPECT_EQ(journal, (std::vector<std::string>{"ra", "rb", "rc", "rd"})) << "a group comes back in recorded order";
    EXPECT_FALSE(manager.CanRedo());
}

TEST_F(UndoManagerTest, RecordsWithoutAGroupAreUndoneOneByOne)
{
    push("a", 0);
    push("b", 0);
    push("c", 0);
    // All three carry 0, yet only c moves: 0 means no group, not a group numbered 0.
    manager.Undo();
    EXPECT_EQ(journal, (std::vector<std::string>{"uc"}));
    manager.Undo(7); // another group at the top: nothing moves, the menus still refresh
    EXPECT_EQ(journal, (std::vector<std::string>{"uc"}));
    EXPECT_TRUE(manager.CanRedo());
}

TEST_F(UndoManagerTest, TheDirtyCounterCountsMovesNotTexts)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        push(name, 9);
    // Five pushes count up to 5 and undoing the group takes all five back, so the count is 0
    // again.
    manager.Undo();
    EXPECT_FALSE(manager.IsDirty());
    manager.ResetDirtyFlag(); // saved with the group undone
    manager.Redo();
    EXPECT_TRUE(manager.IsDirty());
    manager.Undo();
    EXPECT_FALSE(manager.IsDirty());

    // After a save, one record undone and a new one pushed: the dropped redo record is not counted.
    manager.Reset();
    push("x", 0);
    manager.ResetDirtyFlag();
    manager.Undo();
    EXPECT_TRUE(manager.IsDirty());
    // The count is 0 after the save, -1 after the undo and 0 again after this push.
    push("y", 0);
    EXPECT_FALSE(manager.IsDirty());
    EXPECT_FALSE(manager.CanRedo());
}

TEST_F(UndoManagerTest, PushesDuringAReplayOrWhileDisabledAreIgnored)
{
    const auto action = push("a", 0);
    // Pushes while Undo() is still running. Were the record kept, CanUndo() would be true
    // afterwards.
    action->onReplay = [&] { push("made by the replay", 0); };
    manager.Undo();
    EXPECT_FALSE(manager.CanUndo());
    EXPECT_FALSE(manager.IsUndoing());

    manager.setEnabled(false);
    EXPECT_FALSE(manager.CanRedo());
    push("b", 0);
    manager.Redo();
    EXPECT_TRUE(journal == std::vector<std::string>{"ua"});
    manager.setEnabled(true);
    EXPECT_TRUE(manager.CanRedo()); // the history was kept
    EXPECT_FALSE(manager.CanUndo());
}

TEST_F(UndoManagerTest, ResetForgetsEverythingAndAlwaysRefreshesTheMenus)
{
    manager.Reset();
    EXPECT_EQ(refreshes, 1);
    push("a", 0);
    push("b", 0);
    // Leaves one record on each side, so the reset has both an undo and a redo to clear.
    manager.Undo();
    refreshes = 0;
    manager.Reset();
    EXPECT_FALSE(manager.CanUndo());
    EXPECT_FALSE(manager.CanRedo());
    EXPECT_FALSE(manager.IsDirty());
    EXPECT_EQ(refreshes, 1);
}

TEST_F(UndoManagerTest, ARecordThatRaisesDoesNotLeaveTheManagerReplaying)
{
    const auto failing = push("a", 0);
    failing->onReplay = [] { throw std::runtime_error("replay failed"); };
    refreshes = 0;
    EXPECT_THROW(manager.Undo(), std::runtime_error);
    EXPECT_FALSE(manager.IsUndoing());
    EXPECT_TRUE(manager.CanRedo()); // moved before it was replayed
    EXPECT_EQ(refreshes, 0);

    // Being a new record, it also drops the redo record that the failed undo left.
    push("b", 0); // recorded, not dropped silently
    EXPECT_TRUE(manager.CanUndo());
    EXPECT_FALSE(manager.CanRedo());
}

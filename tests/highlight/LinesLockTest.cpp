/*
 * Checks the scoped guard over the line table's lock, which the table holds in its linesLock
 * pointer. One test nests guards on a single thread, the other empties the pointer while a guard
 * is still alive. Both keep shared copies of the lock, so its state can still be asked after the
 * guards end.
 */
#include "highlight/LinesLock.h"

#include "TestEditor.h"
#include "platform/CriticalSection.h"

#include <gtest/gtest.h>

namespace {
class LinesLockTest : public ::testing::Test {
protected:
    // The editor registers with the message centre at the first private_lines() call, in the test
    // body and so after this reset.
    void SetUp() override { MessageCenter::resetForTests(); }
    void TearDown() override { MessageCenter::resetForTests(); }
    TestEditor editor;
};
}

TEST_F(LinesLockTest, FirstGuardMakesTheLockLaterGuardsReEnterIt)
{
    const auto lines = editor.private_lines();
    ASSERT_EQ(lines->linesLock, nullptr);
    std::shared_ptr<CriticalSection> made;
    {
        const LinesLock outer(editor);
        made = lines->linesLock;
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->isHeldByCurrentThread());
        {
            const LinesLock inner(editor);
            EXPECT_EQ(lines->linesLock, made);
        }
        EXPECT_TRUE(made->isHeldByCurrentThread());
    }
    EXPECT_FALSE(made->isHeldByCurrentThread());
    EXPECT_EQ(lines->linesLock, made); // kept for the next guard
}

TEST_F(LinesLockTest, AGuardLeavesTheLockItEnteredAfterTheTableDroppedIt)
{
    const auto lines = editor.private_lines();
    std::shared_ptr<CriticalSection> first;
    std::shared_ptr<CriticalSection> second;
    {
        const LinesLock old(editor);
        first = lines->linesLock;
        lines->linesLock = nullptr; // as the editor does when it stops its highlighter
        {
            const LinesLock fresh(editor);
            second = lines->linesLock;
            ASSERT_NE(second, nullptr);
            EXPECT_NE(second, first);
        }
        // Each guard leaves the lock it entered: fresh has released second, while old still holds
        // first.
        EXPECT_FALSE(second->isHeldByCurrentThread());
        EXPECT_TRUE(first->isHeldByCurrentThread());
    }
    EXPECT_FALSE(first->isHeldByCurrentThread());
}

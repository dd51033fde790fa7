/*
 * Tests a doubly linked chain of entries in which each entry owns the next one through mChild and
 * points back through mParent. The helpers build a chain from line numbers, walk to an entry by
 * index and read the lines back while checking the back links. The tests then add and drop entries
 * at different places and compare what is left of the chain.
 */
#include "docwindow/GoForNavi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A chain of entries with the given lines, each added after the last; answers the first.
std::unique_ptr<GoForNavi> chain(const std::vector<int>& lines)
{
    // The list must hold at least one line, since front() is read before its size is looked at.
    auto first = std::make_unique<GoForNavi>(nullptr, lines.front());
    GoForNavi* last = first.get();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        last->AddChild(std::make_unique<GoForNavi>(last, lines[i]));
        // A plain pointer is enough to walk along, as the entries are owned by the chain that
        // hangs from first.
        last = last->mChild.get();
    }
    return first;
}

// The lines from the entry on, each link checked both ways.
std::vector<int> linesFrom(const GoForNavi& first)
{
    std::vector<int> lines;
    for (const GoForNavi* entry = &first; entry; entry = entry->mChild.get()) {
        lines.push_back(entry->mLine);
        if (entry->mChild) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile
            // in a function that has a result.
            EXPECT_EQ(entry->mChild->mParent, entry) << "after line " << entry->mLine;
        }
    }
    return lines;
}

// Index 0 is the first entry itself. The walk has no check for the end, so the index must be below
// the length of the chain.
GoForNavi& at(GoForNavi& first, int index)
{
    GoForNavi* entry = &first;
    for (int i = 0; i < index; ++i)
        entry = entry->mChild.get();
    return *entry;
}
} // namespace

TEST(GoForNaviTest, ANewEntryHoldsItsLineAndPointsBackAtItsParent)
{
    GoForNavi parent(nullptr, 3);
    const GoForNavi entry(&parent, 40);
    EXPECT_EQ(entry.mLine, 40);
    EXPECT_EQ(entry.mPos, -1);
    EXPECT_TRUE(entry.mFunc.isEmpty());
    EXPECT_EQ(entry.mParent, &parent);
    EXPECT_EQ(entry.mChild, nullptr);
    EXPECT_EQ(parent.mParent, nullptr);
}

TEST(GoForNaviTest, AddingAChildDropsTheEntriesAfterAndLinksItBothWays)
{
    struct Case {
        const char* what;
        int at;      // the entry that gets the child
        std::vector<int> after;
    };
    const Case cases[] = {
        {"at the last entry: one more, the older kept", 3, {1, 2, 3, 4, 9}},
        {"one entry after", 2, {1, 2, 3, 9}},
        {"several entries after", 0, {1, 9}},
    };
    for (const Case& c : cases) {
        const auto first = chain({1, 2, 3, 4});
        GoForNavi& entry = at(*first, c.at);
        entry.AddChild(std::make_unique<GoForNavi>(nullptr, 9));
        EXPECT_EQ(linesFrom(*first), c.after) << c.what;
        EXPECT_EQ(entry.mChild->mParent, &entry) << c.what;
    }
}

TEST(GoForNaviTest, DroppingTheChildrenEndsTheChainThereAndDoesNothingAtItsEnd)
{
    const auto first = chain({5, 6, 7});
    at(*first, 2).DoNaviDelChild();
    EXPECT_EQ(linesFrom(*first), (std::vector<int>{5, 6, 7}));
    at(*first, 1).DoNaviDelChild();
    EXPECT_EQ(linesFrom(*first), (std::vector<int>{5, 6}));
    first->DoNaviDelChild();
    EXPECT_EQ(linesFrom(*first), (std::vector<int>{5}));
}

TEST(GoForNaviTest, ALongHistoryIsReleasedWithoutRecursingThroughIt)
{
    // Deep enough that releasing entry by entry through their destructors would overflow the stack.
    constexpr int entries = 2'000'000;
    auto first = std::make_unique<GoForNavi>(nullptr, 0);
    GoForNavi* last = first.get();
    for (int i = 1; i < entries; ++i) {
        last->AddChild(std::make_unique<GoForNavi>(last, i));
        last = last->mChild.get();
    }
    EXPECT_EQ(last->mLine, entries - 1);
    // Releases all but the first two entries in one call. The chain is then built up again to full
    // length, so that the destructor behind first.reset() meets the same depth.
    at(*first, 1).DoNaviDelChild();
    EXPECT_EQ(first->mChild->mChild, nullptr);
    last = first->mChild.get();
    for (int i = 2; i < entries; ++i) {
        last->AddChild(std::make_unique<GoForNavi>(last, i));
        last = last->mChild.get();
    }
    first.reset();
}

/*
 * Checks the sorted list of line ranges that still await work, through adding, removing, taking
 * the next line and shifting after an edit. Small tables of cases start from a fresh manager,
 * apply one change and compare the resulting ranges. The last test runs a long random sequence on
 * one manager beside a plain set of line numbers, and compares the two after every step.
 */
#include "highlight/ModifiedLineRangeManager.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {
using Lines = std::vector<std::pair<int, int>>; // first and last line of each range

// Turns each range's exclusive end into an inclusive last line, so offset 5 with length 3 reads as
// {5, 7}.
Lines rangesOf(const ModifiedLineRangeManager& m)
{
    Lines out;
    for (const DataRange& r : m.Ranges())
        out.emplace_back(r.Offset(), r.EndOffset() - 1);
    return out;
}

void addLines(ModifiedLineRangeManager& m, const Lines& lines)
{
    for (const auto& [first, last] : lines)
        m.AddRange(first, last - first + 1);
}
}

TEST(ModifiedLineRangeManager, AddMergesTouchingAndKeepsApartTheRest)
{
    ModifiedLineRangeManager m;
    m.AddRange(5, 3);
    EXPECT_EQ(rangesOf(m), (Lines{{5, 7}}));
    m.AddRange(8, 2);
    EXPECT_EQ(rangesOf(m), (Lines{{5, 9}}));
    m.AddRange(1, 3);
    EXPECT_EQ(rangesOf(m), (Lines{{1, 3}, {5, 9}}));
    m.AddRange(1, 4);
    EXPECT_EQ(rangesOf(m), (Lines{{1, 9}}));
    // An empty range adds nothing, not even an entry of length 0.
    m.AddRange(20, 0);
    EXPECT_EQ(m.RangeCount(), 1);
}

TEST(ModifiedLineRangeManager, AddSwallowsCoveredRanges)
{
    const Lines start{{2, 3}, {6, 7}, {10, 11}, {20, 21}};
    struct Case {
        int offset, length;
        Lines expected;
    };
    // Offset 3 with length 5 covers 3..7: it overlaps 2..3, swallows 6..7 and stops short of 10,
    // since 8 and 9 are not pending. Offset 4 with length 7 covers 4..10, which touches 3 and
    // overlaps 10..11, so one range 2..11 results.
    const Case cases[] = {
        {3, 5, {{2, 7}, {10, 11}, {20, 21}}},
        {4, 7, {{2, 11}, {20, 21}}},
        {0, 30, {{0, 29}}},
        {13, 2, {{2, 3}, {6, 7}, {10, 11}, {13, 14}, {20, 21}}},
        {30, 1, {{2, 3}, {6, 7}, {10, 11}, {20, 21}, {30, 30}}},
    };
    for (const Case& c : cases) {
        ModifiedLineRangeManager m;
        addLines(m, start);
        m.AddRange(c.offset, c.length);
        EXPECT_EQ(rangesOf(m), c.expected) << c.offset << "+" << c.length;
    }
}

TEST(ModifiedLineRangeManager, RemoveLineCutsOrSplits)
{
    struct Case {
        int line;
        bool removed;
        Lines expected;
    };
    // Removing an end line shortens the range, a line inside splits it, and the lines just
    // outside, 4 and 10, report false and change nothing.
    const Case cases[] = {
        {5, true, {{6, 9}}},
        {9, true, {{5, 8}}},
        {7, true, {{5, 6}, {8, 9}}},
        {4, false, {{5, 9}}},
        {10, false, {{5, 9}}},
    };
    for (const Case& c : cases) {
        ModifiedLineRangeManager m;
        m.AddRange(5, 5);
        EXPECT_EQ(m.RemoveLine(c.line), c.removed) << c.line;
        EXPECT_EQ(rangesOf(m), c.expected) << c.line;
    }
    ModifiedLineRangeManager single;
    single.AddRange(4, 1);
    EXPECT_TRUE(single.RemoveLine(4));
    EXPECT_EQ(single.RangeCount(), 0);
}

TEST(ModifiedLineRangeManager, RemoveNextLineTakesLinesInAscendingOrder)
{
    ModifiedLineRangeManager m;
    m.AddRange(8, 1);
    m.AddRange(3, 2);
    int line = -1;
    const std::pair<int, int> steps[] = {{3, 2}, {4, 1}, {8, 0}};
    for (const auto& [expectedLine, expectedCount] : steps) {
        ASSERT_TRUE(m.RemoveNextLine(line));
        EXPECT_EQ(line, expectedLine);
        EXPECT_EQ(m.RangeCount(), expectedCount);
    }
    EXPECT_FALSE(m.RemoveNextLine(line));
    // A failed call leaves the caller's variable as it was.
    EXPECT_EQ(line, 8);

    m.AddRange(0, 100);
    m.AddRange(200, 3);
    m.Clear();
    EXPECT_EQ(m.RangeCount(), 0);
}

TEST(ModifiedLineRangeManager, ReplacedLinesDropTheirPendingLinesAndMoveTheOnesBelow)
{
    struct Case {
        const char* what;
        Lines before;
        int first, oldCount, newCount;
        Lines after;
    };
    const Case cases[] = {
        {"a line split in two moves the lines below down", {{2, 2}, {5, 6}}, 3, 1, 2, {{2, 2}, {6, 7}}},
        {"two lines joined move the lines below up", {{1, 1}, {6, 9}}, 3, 2, 1, {{1, 1}, {5, 8}}},
        {"pending lines among the replaced ones go", {{3, 4}}, 3, 2, 5, {}},
        {"a range across the replaced lines keeps both ends", {{1, 8}}, 3, 2, 4, {{1, 2}, {7, 10}}},
        {"ends that meet after a join become one range", {{1, 2}, {5, 6}}, 3, 2, 0, {{1, 4}}},
        {"the same number of lines changes nothing", {{3, 3}, {8, 8}}, 3, 1, 1, {{3, 3}, {8, 8}}},
    };
    for (const Case& c : cases) {
        ModifiedLineRangeManager m;
        addLines(m, c.before);
        m.LinesReplaced(c.first, c.oldCount, c.newCount);
        EXPECT_EQ(rangesOf(m), c.after) << c.what;
    }
}

TEST(ModifiedLineRangeManager, AnySequenceOfChangesAgreesWithASetOfLines)
{
    // Additions, removals and replaced lines at random against a plain set of pending lines: the
    // ranges must cover exactly its lines, sorted, never touching.
    unsigned seed = 99;
    const auto next = [&seed](int bound) {
        // Unsigned arithmetic wraps, so the sequence is the same on each run. The shift drops the
        // lowest bits, which repeat after short periods in such a generator.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(bound));
    };
    ModifiedLineRangeManager m;
    std::set<int> pending;
    for (int step = 0; step < 3000; ++step) {
        const int kind = next(4);
        if (kind == 0) {
            const int first = next(200);
            const int length = 1 + next(6);
            m.AddRange(first, length);
            for (int i = first; i < first + length; ++i)
                pending.insert(i);
        } else if (kind == 1) {
            // Lines that are not pending are drawn too, so the false result is exercised as well.
            const int line = next(210);
            ASSERT_EQ(m.RemoveLine(line), pending.erase(line) == 1) << "step " << step;
        } else if (kind == 2) {
            int line = -1;
            const bool taken = m.RemoveNextLine(line);
            ASSERT_EQ(taken, !pending.empty()) << "step " << step;
            if (taken) {
                ASSERT_EQ(line, *pending.begin()) << "step " << step;
                pending.erase(pending.begin());
            }
        } else {
            const int first = next(200);
            const int oldCount = next(5);
            const int newCount = next(5);
            m.LinesReplaced(first, oldCount, newCount);
            // Equal counts leave the model untouched, which is what the manager must do as well.
            if (oldCount != newCount) {
                std::set<int> moved;
                for (const int i : pending) {
                    if (i < first)
                        moved.insert(i);
                    else if (i >= first + oldCount)
                        moved.insert(i + newCount - oldCount);
                }
                pending = moved;
            }
        }
        std::set<int> covered;
        int lastEnd = -2;
        for (const DataRange& r : m.Ranges()) {
            ASSERT_GT(r.Offset(), lastEnd) << "step " << step << ": ranges touch or are out of order";
            ASSERT_GT(r.Length(), 0) << "step " << step;
            for (int i = r.Offset(); i < r.EndOffset(); ++i)
                covered.insert(i);
            lastEnd = r.EndOffset();
        }
        ASSERT_EQ(covered, pending) << "step " << step;
        ASSERT_EQ(m.RangeCount(), static_cast<int>(m.Ranges().size()));
    }
}

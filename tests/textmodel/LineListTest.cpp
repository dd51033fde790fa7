/*
 * Drives a LineList through random length changes, insertions, removals and hiding, and makes the
 * same changes to plain vectors that serve as the model. At intervals a full walk compares the
 * two: places, lengths, longest line, hidden counts and rows, and the line objects the list has
 * given out. Two small tests with fixed numbers then pin down what a removed line remembers and
 * when a line counts as modified.
 */
#include "textmodel/LineList.h"
#include "textmodel/TextLine.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The three vectors run in parallel, one element per line, so each insertion or removal must touch
// all of them at the same index.
struct Reference {
    // A length includes the line's delimiter, so a line's start is the plain sum of the lengths
    // before it.
    std::vector<int> lengths;
    std::vector<int> delimiters;
    std::vector<bool> hidden;

    int startOf(int index) const
    {
        int start = 0;
        for (int i = 0; i < index; ++i)
            start += lengths[static_cast<std::size_t>(i)];
        return start;
    }
};

// Every read of the list agrees with plain vectors, and every line object handed out earlier
// still knows its exact place.
void expectSame(const LineList& list, const Reference& ref, const std::vector<LineList::LinePtr>& handedOut)
{
    // The sizes must agree before the loop, which uses the list's indexes on the model's vectors.
    // A failed ASSERT leaves only this function, not the calling test.
    ASSERT_EQ(list.size(), static_cast<int>(ref.lengths.size()));
    int start = 0;
    // Starting from -1 lets a line of length 0 count as the longest, and leaves -1 as the expected
    // index for an empty list.
    int longest = -1;
    int longestLength = -1;
    for (int i = 0; i < list.size(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        ASSERT_EQ(list.startOf(i), start) << i;
        ASSERT_EQ(list.lengthOf(i), ref.lengths[k]) << i;
        ASSERT_EQ(list.delimiterLengthOf(i), ref.delimiters[k]) << i;
        // The strict comparison keeps the first of equally long lines: lengths 5, 7, 7 give index
        // 1.
        if (ref.lengths[k] > longestLength) {
            longestLength = ref.lengths[k];
            longest = i;
        }
        if (const TextLine* made = list.peek(i)) {
            ASSERT_EQ(made->Offset(), start) << i;
            ASSERT_EQ(made->Length(), ref.lengths[k]) << i;
        }
        start += ref.lengths[k];
    }
    EXPECT_EQ(list.totalLength(), start);
    EXPECT_EQ(list.longestIndex(), longest);
    // The steps widen with the offset: 0 to 7 one by one, then 9, 11, 13, 15, 18 and so on.
    for (int offset = 0; offset < start; offset += 1 + offset / 7) {
        const int i = list.indexOfOffset(offset);
        ASSERT_LE(list.startOf(i), offset);
        // A line of length 0 ends where it starts, so it can never be the answer for an offset.
        ASSERT_LT(offset, list.endOf(i));
    }
    // What the folds hide, counted and looked up by row, as a walk over every line finds it.
    int hidden = 0;
    int row = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (i % 97 == 0 || i + 1 == list.size()) {
            ASSERT_EQ(list.hiddenBefore(i), hidden) << i;
            // The expected value is i itself when that line is shown, and size() when no shown
            // line follows.
            ASSERT_EQ(list.nextShown(i), [&] {
                int next = i;
                while (next < list.size() && ref.hidden[static_cast<std::size_t>(next)])
                    ++next;
                return next;
            }()) << i;
        }
        if (ref.hidden[static_cast<std::size_t>(i)]) {
            ++hidden;
        } else {
            // Rows number the shown lines only, so row stays behind i by the hidden lines passed
            // so far.
            if (row % 89 == 0) {
                ASSERT_EQ(list.shownLineAtRow(row), i) << "row " << row;
            }
            ++row;
        }
    }
    EXPECT_EQ(list.hiddenCount(), hidden);
    // After the walk, row equals the number of shown lines, one past the last valid row.
    EXPECT_EQ(list.shownLineAtRow(row), -1);
    for (const auto& line : handedOut) {
        // A line still in the list is found at its own offset; a removed one is no longer there.
        const int i = list.indexOfOffset(line->Offset());
        // The pointers are compared because a removed line keeps an old offset, where another line
        // may now stand.
        if (i >= 0 && list.peek(i) == line.get()) {
            EXPECT_EQ(line->Length(), list.lengthOf(i));
        }
    }
}

} // namespace

TEST(LineListTest, RandomChangesAgreeWithPlainVectorsAcrossManyBlocks)
{
    // The fixed seed makes every run take the same steps, so a failure can be repeated.
    std::mt19937 random(20261212);
    LineList list;
    Reference ref;
    std::vector<LineList::LinePtr> handedOut;
    std::vector<LineList::NewLine> initial;
    for (int i = 0; i < 3000; ++i) {
        const int length = 1 + static_cast<int>(random() % 40);
        initial.push_back({length, 1, nullptr});
        ref.lengths.push_back(length);
        ref.delimiters.push_back(1);
        ref.hidden.push_back(false);
    }
    list.insert(0, initial);
    expectSame(list, ref, handedOut);

    for (int step = 0; step < 3000; ++step) {
        const int count = list.size();
        const int op = static_cast<int>(random() % 11);
        const int at = count == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(count));
        // An empty list fails the count checks, so ops 0 to 6 all insert into it and the rest do
        // nothing.
        if (op < 4 && count > 0) {
            const int length = static_cast<int>(random() % 60);
            list.setLength(at, length, 2);
            ref.lengths[static_cast<std::size_t>(at)] = length;
            ref.delimiters[static_cast<std::size_t>(at)] = 2;
        } else if (op < 7) {
            // Now and then a big insertion, which cuts its block into several.
            const int n = random() % 20 == 0 ? 700 : 1 + static_cast<int>(random() % 3);
            std::vector<LineList::NewLine> made;
            for (int i = 0; i < n; ++i) {
                const int length = 1 + static_cast<int>(random() % 30);
                LineList::LinePtr object;
                bool hidden = false;
                if (random() % 3 == 0) {
                    // The object is built with offset 0 whatever its place; once inserted it must
                    // report its true start, which expectSame checks through peek.
                    object = std::make_shared<TextLine>(0, length, 1, 4, 0, -1);
                    hidden = random() % 2 == 0;
                    object->setVisible(!hidden);
                }
                made.push_back({length, 1, object});
                // Adding i to the index keeps the new lines in the order they have in made.
                ref.lengths.insert(ref.lengths.begin() + at + i, length);
                ref.delimiters.insert(ref.delimiters.begin() + at + i, 1);
                ref.hidden.insert(ref.hidden.begin() + at + i, hidden);
            }
            list.insert(at, made);
        } else if (op < 9 && count > 0) {
            const int n = random() % 25 == 0 ? 600 : 1 + static_cast<int>(random() % 3);
            // The end is exclusive and cut to the list: with 3000 lines, at = 2990 and n = 600
            // remove just 10.
            const int end = std::min(count, at + n);
            list.erase(at, end);
            ref.lengths.erase(ref.lengths.begin() + at, ref.lengths.begin() + end);
            ref.delimiters.erase(ref.delimiters.begin() + at, ref.delimiters.begin() + end);
            ref.hidden.erase(ref.hidden.begin() + at, ref.hidden.begin() + end);
        } else if (count > 0) {
            // A line handed out and hidden or shown, as a fold does, between reads of the rows.
            handedOut.push_back(list.line(at));
            const bool hidden = random() % 3 != 0;
            handedOut.back()->setVisible(!hidden);
            ref.hidden[static_cast<std::size_t>(at)] = hidden;
            // The answer is ignored; the call puts a row lookup between changes, so later ones
            // also meet a list that has just been read by row.
            if (random() % 2 == 0)
                list.shownLineAtRow(static_cast<int>(random() % static_cast<unsigned>(count)));
        }
        if (step % 100 == 0)
            expectSame(list, ref, handedOut);
    }
    expectSame(list, ref, handedOut);
}

TEST(LineListTest, ARemovedLineKeepsItsLastOffsetAndLaterLinesMove)
{
    LineList list;
    list.insert(0, {{5, 1, nullptr}, {7, 1, nullptr}, {3, 0, nullptr}});
    const auto second = list.line(1);
    const auto third = list.line(2);
    EXPECT_EQ(third->Offset(), 12);
    list.setLength(0, 10, 1);
    EXPECT_EQ(second->Offset(), 10);
    EXPECT_EQ(third->Offset(), 17);
    // Only the second line goes. It keeps offset 10, while the third moves back by the removed
    // length, 17 - 7 = 10.
    list.erase(1, 2);
    EXPECT_EQ(second->Offset(), 10);
    EXPECT_EQ(third->Offset(), 10);
    // Clearing acts as a removal too: the third line, still held here, keeps 10 though the list
    // finds nothing at offset 0.
    list.clear();
    EXPECT_EQ(third->Offset(), 10);
    EXPECT_EQ(list.indexOfOffset(0), -1);
}

TEST(LineListTest, AChangedLengthMarksTheLineModified)
{
    LineList list;
    list.insert(0, {{5, 1, nullptr}, {3, 0, nullptr}});
    // Setting the length the line already has must leave isDirty unset; only the change from 5 to
    // 6 sets it.
    list.setLength(0, 5, 1);
    EXPECT_FALSE(list.line(0)->isDirty);
    list.setLength(0, 6, 1);
    EXPECT_TRUE(list.line(0)->isDirty);
}

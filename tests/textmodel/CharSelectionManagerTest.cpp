/*
 * Checks how coloured ranges share the text as they are added one after another. A new range wins
 * where it overlaps: ranges of its own colour are merged into it, those of another colour are cut
 * back, split or dropped, and it goes to the end of the list. The tests read that list through
 * ProbedManager, which writes it out as a string, so they check order as well as offsets.
 */
#include "textmodel/CharSelectionManager.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr Color red = 0xFF0000;
constexpr Color blue = 0x0000FF;
constexpr Color green = 0x00FF00;

// The text was made of one line per ten characters.
std::shared_ptr<CharSelection> range(int from, int to, Color color)
{
    return std::make_shared<CharSelection>(from, to - from, from / 10, to / 10, color);
}

// Exposes the list so that its order and contents can be checked after each change.
class ProbedManager : public CharSelectionManager {
public:
    // "[from,to[ colour" per range, in list order.
    std::string describe() const
    {
        std::ostringstream text;
        for (const auto& s : Selections) {
            text << '[' << s->Offset() << ',' << s->EndOffset() << '[';
            // Colours other than red and blue are written as g, so a fourth colour would need a
            // letter of its own.
            text << (s->SelectionColor == red ? 'r' : s->SelectionColor == blue ? 'b' : 'g') << ' ';
        }
        return text.str();
    }
    const std::shared_ptr<CharSelection>& at(std::size_t i) const { return Selections.at(i); }
};

} // namespace

TEST(CharSelectionManager, AddingInsideAnotherColourSplitsIt)
{
    ProbedManager m;
    auto stored = range(0, 30, blue);
    stored->Rounded = true;
    m.AddSelection(stored);
    const auto added = m.AddSelection(range(10, 20, red));
    // The stored object itself is shortened to the head, and the tail is placed right behind it,
    // before the new range.
    EXPECT_EQ(m.describe(), "[0,10[b [20,30[b [10,20[r ");
    EXPECT_EQ(m.SelectionCount(), 3);
    EXPECT_EQ(m.at(0), stored);
    EXPECT_EQ(m.at(0)->EndLine, added->StartLine);
    EXPECT_EQ(m.at(1)->StartLine, added->EndLine);
    EXPECT_EQ(m.at(1)->EndLine, 3);
    EXPECT_TRUE(m.at(1)->Rounded) << "the tail keeps the look of the range it came from";
    EXPECT_TRUE(m.at(1)->LosesFocus);
}

TEST(CharSelectionManager, SameColourMergesAndTouchingStaysApart)
{
    ProbedManager m;
    m.AddSelection(range(0, 10, red));
    auto added = range(5, 15, red);
    added->LosesFocus = false;
    // The object passed in is the one stored and returned; it grows back to 0 to take in the old
    // red range, which leaves the list.
    EXPECT_EQ(m.AddSelection(added), added);
    EXPECT_EQ(m.describe(), "[0,15[r ");
    EXPECT_EQ(added->StartLine, 0);
    EXPECT_EQ(added->EndLine, 1);
    EXPECT_FALSE(added->LosesFocus) << "the new range keeps its own look";

    // Ends are exclusive, so a range starting at 15 shares no character with one ending there and
    // is not merged.
    m.AddSelection(range(15, 20, red));
    EXPECT_EQ(m.describe(), "[0,15[r [15,20[r ");

    ProbedManager bridged;
    bridged.AddSelection(range(0, 10, red));
    bridged.AddSelection(range(20, 30, red));
    // Overlaps both stored ranges, so all three become one, from the lowest start 0 to the highest
    // end 30.
    bridged.AddSelection(range(5, 25, red));
    EXPECT_EQ(bridged.describe(), "[0,30[r ");
    EXPECT_EQ(bridged.SelectionCount(), 1);
}

TEST(CharSelectionManager, CoveredRangesAreReplaced)
{
    ProbedManager m;
    m.AddSelection(range(0, 10, blue));
    m.AddSelection(range(0, 10, red));
    EXPECT_EQ(m.describe(), "[0,10[r ");
    // Even an equal range replaces the stored one, so the list holds the newest object and no
    // duplicate.
    const auto again = range(0, 10, red);
    m.AddSelection(again);
    EXPECT_EQ(m.SelectionCount(), 1);
    EXPECT_EQ(m.at(0), again);

    m.AddSelection(range(20, 25, blue));
    m.AddSelection(range(26, 29, green));
    // Both small ranges lie inside 15 to 30 and vanish, while the red one ending at 10 is
    // untouched.
    m.AddSelection(range(15, 30, red));
    EXPECT_EQ(m.describe(), "[0,10[r [15,30[r ");
}

TEST(CharSelectionManager, PartialOverlapsCutOtherColours)
{
    ProbedManager m;
    m.AddSelection(range(0, 10, blue));
    m.AddSelection(range(20, 40, green));
    m.AddSelection(range(5, 25, red));
    EXPECT_EQ(m.describe(), "[0,5[b [25,40[g [5,25[r ");
    EXPECT_EQ(m.at(0)->EndLine, 0);   // red's StartLine
    EXPECT_EQ(m.at(1)->StartLine, 2); // red's EndLine
    EXPECT_EQ(m.at(1)->EndLine, 4);
}

TEST(CharSelectionManager, RefusesEmptyAndMissingRanges)
{
    ProbedManager m;
    m.AddSelection(range(0, 10, blue));
    // Although it lies inside the blue range, an empty range must not split it; null is the
    // answer, and the list stays as it was.
    EXPECT_EQ(m.AddSelection(range(5, 5, red)), nullptr);
    EXPECT_THROW(m.AddSelection(nullptr), NilObjectException);
    EXPECT_EQ(m.describe(), "[0,10[b ");
    EXPECT_EQ(m.SelectionCount(), 1);
}

TEST(CharSelectionManager, SelectionsForLineKeepListOrder)
{
    CharSelectionManager m;
    const auto late = m.AddSelection(range(25, 45, red)); // lines 2 to 4
    const auto early = m.AddSelection(range(0, 30, blue)); // cuts red to [30,45[, lines 3 to 4
    const auto single = m.AddSelection(range(46, 47, green));
    EXPECT_EQ(m.SelectionsForLine(4), (std::vector{late, single}));
    // Both ends of the line span count: the cut red range starts at 30 / 10 = 3 and blue ends on
    // 3, so both are found, in the order they were added and not by offset.
    EXPECT_EQ(m.SelectionsForLine(3), (std::vector{late, early}));
    EXPECT_EQ(m.SelectionsForLine(0), std::vector{early});
    EXPECT_TRUE(m.SelectionsForLine(9).empty());

    // A range with -1 for both lines is accepted but must not turn up for an ordinary line.
    m.AddSelection(std::make_shared<CharSelection>(50, 2, -1, -1, red));
    EXPECT_TRUE(m.SelectionsForLine(9).empty());
}

TEST(CharSelectionManager, ClearEmptiesTheList)
{
    CharSelectionManager m;
    // Clearing an empty list must do no harm.
    m.Clear();
    EXPECT_EQ(m.SelectionCount(), 0);
    m.AddSelection(range(0, 5, red));
    m.AddSelection(range(7, 9, blue));
    EXPECT_EQ(m.SelectionCount(), 2);
    m.Clear();
    EXPECT_EQ(m.SelectionCount(), 0);
    EXPECT_TRUE(m.SelectionsForLine(0).empty());
}

#include "textmodel/MarksDueList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

namespace {

using Stretch = MarksDueList::Stretch;

// The stretches as one sorted list that every change walks and moves whole: plainly right, and
// the square of a run's changes.
class PlainStretches {
public:
    void afterChange(int first, int replacedCount, int madeCount)
    {
        const int lastMade = first + madeCount - 1;
        const auto moved = [&](int index) {
            return index >= first + replacedCount ? index + madeCount - replacedCount
                                                  : std::max(std::min(index, lastMade), 0);
        };
        for (Stretch& stretch : list) {
            const bool carrying = stretch.madeTo < stretch.from;
            stretch.from = moved(stretch.from);
            stretch.madeTo = carrying ? stretch.from - 1 : moved(stretch.madeTo);
        }
        add({first, lastMade});
    }

    void add(Stretch stretch)
    {
        stretch.madeTo = std::max(stretch.madeTo, stretch.from - 1);
        const auto at = std::upper_bound(list.begin(), list.end(), stretch.from,
                                         [](int from, const Stretch& s) { return from < s.from; });
        list.insert(at, stretch);
        std::vector<Stretch> merged;
        for (const Stretch& s : list) {
            if (!merged.empty() && s.from <= merged.back().madeTo + 1)
                merged.back().madeTo = std::max(merged.back().madeTo, s.madeTo);
            else
                merged.push_back(s);
        }
        list = merged;
    }

    std::optional<Stretch> take(int line)
    {
        const auto held = std::find_if(list.begin(), list.end(),
                                       [line](const Stretch& s) { return std::max(s.from, s.madeTo) >= line; });
        if (held == list.end())
            return std::nullopt;
        Stretch taken = *held;
        if (taken.from < line) {
            held->madeTo = line - 1;
            taken.from = line;
        } else {
            list.erase(held);
        }
        return taken;
    }

    std::vector<Stretch> list;
};

std::string shown(const std::vector<Stretch>& stretches)
{
    std::string text;
    for (const Stretch& s : stretches)
        text.append("[").append(std::to_string(s.from)).append(",").append(std::to_string(s.madeTo)).append("]");
    return text;
}

} // namespace

TEST(MarksDueListTest, ChangesAddsAndTakesLeaveTheStretchesAsASortedListMovedWholeWould)
{
    // Runs that go down the text, up it, and anywhere, with changes that add, remove and keep
    // lines, stretches put back and taken out as the marking pass does. The plain list merges what
    // touches: the two agree only while no two stretches touch.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        const auto upTo = [&random](int n) { return std::uniform_int_distribution<int>(0, n)(random); };
        MarksDueList list;
        PlainStretches plain;
        int lines = 200;
        int position = upTo(lines);
        const int direction = static_cast<int>(seed % 3) - 1;
        for (int step = 0; step < 300; ++step) {
            const int what = upTo(9);
            if (what <= 6) {
                position = direction == 0 ? upTo(lines - 1) : std::clamp(position + direction * upTo(6), 0, lines - 1);
                const int replaced = 1 + upTo(std::min(3, lines - position - 1));
                // A change may make no lines, while the text keeps some to change.
                const int made = upTo(lines > 20 ? 3 : 2) + (lines > 20 ? 0 : 1);
                list.afterChange(position, replaced, made);
                plain.afterChange(position, replaced, made);
                lines += made - replaced;
            } else if (what == 7) {
                const Stretch stretch{upTo(lines), upTo(lines) - 1};
                list.add(stretch);
                plain.add(stretch);
            } else {
                const int line = upTo(lines);
                EXPECT_EQ(list.take(line), plain.take(line)) << "seed " << seed << " step " << step;
            }
            ASSERT_EQ(shown(list.stretches()), shown(plain.list)) << "seed " << seed << " step " << step;
            EXPECT_EQ(list.firstFrom(), plain.list.empty() ? -1 : plain.list.front().from);
        }
        while (const auto taken = plain.take(0))
            EXPECT_EQ(list.take(0), taken);
        EXPECT_TRUE(list.empty());
    }
}

TEST(MarksDueListTest, AChangeThatMakesNoLinesMergesTheStretchesItBringsTogether)
{
    // The stretch below the two lines removed comes up to touch the one above them, starting right
    // where the change did; each case is the list before and after.
    const struct {
        std::vector<Stretch> before;
        std::vector<Stretch> after;
    } cases[] = {
        {{{11, 13}, {16, 15}}, {{11, 13}}},
        {{{11, 13}, {16, 18}}, {{11, 16}}},
        {{{11, 13}, {16, 15}, {17, 16}}, {{11, 13}, {15, 14}}},
        // A gap of a line stays.
        {{{11, 12}, {16, 18}}, {{11, 12}, {14, 16}}},
    };
    for (const auto& [before, after] : cases) {
        MarksDueList list;
        for (const Stretch& stretch : before)
            list.add(stretch);
        list.afterChange(14, 2, 0);
        EXPECT_EQ(shown(list.stretches()), shown(after)) << shown(before);
    }
}

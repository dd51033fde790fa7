// Windows of a long line's tail: where their characters begin, above all in runs of flags, which
// pair from the run's start however far back it lies, and how much text finding that reads.
#include "textmodel/CharacterStretch.h"

#include "platform/GraphemeClusters.h"
#include "textmodel/GapBuffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {
constexpr int reach = CharacterStretch::reach;
const std::u32string france = U"\U0001F1EB\U0001F1F7";

std::u32string flags(std::u32string first, int count)
{
    for (int i = 0; i < count; ++i)
        first += france;
    return first;
}

// Whether the window finds the characters that the whole text from floor on has, everywhere it
// holds.
::testing::AssertionResult agreesWithTheWhole(const CharacterStretch& window, const std::u32string& text, int floor)
{
    const GraphemeClusters whole(std::u32string_view(text).substr(static_cast<std::size_t>(floor)));
    for (int offset = window.first() + 1; offset < window.last(); ++offset) {
        const int at = offset - floor;
        const std::pair<int, int> expected = whole.beginsAt(at)
            ? std::pair{offset, offset}
            : std::pair{floor + whole.previousBeginning(at), floor + whole.nextBeginning(at)};
        if (window.around(offset) != expected)
            return ::testing::AssertionFailure()
                << "at " << offset << ": " << window.around(offset).first << ".." << window.around(offset).second
                << " where the whole text has " << expected.first << ".." << expected.second;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

// Flags pair from their run's start, or from the floor where the run begins before it, from an odd
// or an even offset; and a change inside a run that moves its pairs (an indicator put in or taken
// out, a line break, the break taken out again) shows in the very next window, wherever it reads.
TEST(CharacterStretch, WindowsPairFlagsAsTheWholeTextDoesThroughChangesToTheirRuns)
{
    std::mt19937 random(140);
    const auto below = [&random](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
    const std::u32string pieces[] = {U"\U0001F1EB", U"\U0001F1F7", france, U"x", U"\n", U"e\u0301", U""};
    for (const std::u32string& first : {std::u32string(), std::u32string(U"x")}) {
        for (const int floor : {0, 1001}) {
            SCOPED_TRACE(testing::Message() << (first.empty() ? "even" : "odd") << " start, floor " << floor);
            GapBuffer storage;
            std::u32string text = flags(first, 3000);
            storage.setText(text);
            for (int step = 0; step < 60; ++step) {
                // Windows anywhere past the floor, the near ones read first.
                const int length = static_cast<int>(text.size());
                for (int k = 0; k < 6; ++k) {
                    const int from = floor + below(length - floor + 1);
                    const int to = std::min(length, from + below(3 * reach));
                    const CharacterStretch window = CharacterStretch::window(storage, floor, from, to, length);
                    ASSERT_TRUE(agreesWithTheWhole(window, text, floor))
                        << "step " << step << ", " << from << ".." << to;
                }
                // A change past the floor: an indicator, a flag, a letter with or without a mark or a
                // line break put in, up to two code points taken out.
                const int offset = floor + below(length - floor);
                const int count = below(3);
                const std::u32string& inserted = pieces[below(static_cast<int>(std::size(pieces)))];
                storage.replace(offset, count, inserted);
                text.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(count), inserted);
            }
        }
    }
}

// A window inside a long run reads near where it is: the run is walked back to its start once, and
// every window after reads its own reach whichever way the windows go.
TEST(CharacterStretch, AWindowInsideALongRunOfFlagsReadsItsReachOnceTheRunIsKnown)
{
    for (const int count : {50000, 200000}) {
        GapBuffer storage;
        storage.setText(flags(U"x", count) + U" ok");
        const int length = storage.Length();
        const std::int64_t before = CharacterStretch::textRead();
        CharacterStretch::window(storage, 0, length - 10, length - 10, length);
        EXPECT_LE(CharacterStretch::textRead() - before, 2 * count + 4 * reach + 1) << "the first, at the end";

        // From the middle back and forth, as scans and paints go.
        std::mt19937 random(count);
        const std::int64_t walked = CharacterStretch::textRead();
        constexpr int windows = 200;
        for (int k = 0; k < windows; ++k) {
            const int from = 1 + static_cast<int>(random() % static_cast<unsigned>(length - 1));
            CharacterStretch::window(storage, 0, from, from, length);
        }
        EXPECT_LE(CharacterStretch::textRead() - walked, windows * (4 * reach + 1)) << count << " flags";
    }
}

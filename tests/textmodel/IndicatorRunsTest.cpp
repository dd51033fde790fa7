// What is known of a text's runs of regional indicators stays true of the text through any change:
// a stale stretch would pair the flags after an edit as they paired before it.
#include "textmodel/IndicatorRuns.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {
constexpr char32_t indicatorF = U'\U0001F1EB';
constexpr char32_t indicatorR = U'\U0001F1F7';

bool isIndicator(char32_t c)
{
    return c == indicatorF || c == indicatorR;
}

// Where the run of indicators that holds the code point at offset begins.
int runStart(const std::u32string& text, int offset)
{
    while (offset > 0 && isIndicator(text[static_cast<std::size_t>(offset - 1)]))
        --offset;
    return offset;
}
} // namespace

TEST(IndicatorRuns, WhatItKeepsThroughRandomChangesIsTrueOfTheText)
{
    std::mt19937 random(140);
    const auto below = [&random](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
    // Mostly indicators, so that runs grow long, split and join.
    const std::u32string alphabet = {indicatorF, indicatorR, indicatorF, indicatorR, indicatorF, U'x', U'\n'};
    std::u32string text;
    for (int i = 0; i < 400; ++i)
        text += alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))];
    IndicatorRuns runs;
    int found = 0;
    for (int step = 0; step < 3000; ++step) {
        const int length = static_cast<int>(text.size());
        if (step % 3 == 0) {
            // A reader records part of a run, from its start or from anywhere inside it.
            const int at = below(length);
            if (!isIndicator(text[static_cast<std::size_t>(at)]))
                continue;
            int last = at + 1;
            while (last < length && isIndicator(text[static_cast<std::size_t>(last)]) && below(8) != 0)
                ++last;
            const int start = runStart(text, at);
            const bool fromStart = below(2) == 0;
            runs.add({fromStart ? start : start + below(at - start + 1), last, fromStart});
            continue;
        }
        const int offset = below(length + 1);
        const int count = std::min(below(4), length - offset);
        std::u32string inserted;
        for (int n = below(4); n > 0; --n)
            inserted += alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))];
        text.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(count), inserted);
        runs.changed(offset, count, static_cast<int>(inserted.size()));

        for (int offset = 0; offset <= static_cast<int>(text.size()); ++offset) {
            const std::optional<IndicatorRuns::Stretch> stretch = runs.holdingBefore(offset);
            if (!stretch)
                continue;
            ++found;
            ASSERT_TRUE(stretch->first < offset && offset <= stretch->last) << "step " << step << ", " << offset;
            ASSERT_LE(stretch->last, static_cast<int>(text.size())) << "step " << step;
            for (int k = stretch->first; k < stretch->last; ++k)
                ASSERT_TRUE(isIndicator(text[static_cast<std::size_t>(k)])) << "step " << step << ": " << k;
            if (stretch->opens) {
                ASSERT_EQ(runStart(text, stretch->first), stretch->first) << "step " << step;
            }
            const int end = runs.nearestEndBefore(offset, 0);
            ASSERT_TRUE(end >= 0 && end < offset) << "step " << step;
        }
    }
    EXPECT_GT(found, 10000) << "hardly anything was kept";
}

#include "highlight/CombinedPattern.h"

#include "highlight/HighlightContext.h"
#include "platform/RegexException.h"
#include "platform/RegexSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

CombinedPattern combined(const std::vector<std::u32string>& alternatives)
{
    CombinedPattern pattern(true);
    for (const std::u32string& alternative : alternatives)
        pattern.append(alternative);
    return pattern;
}

} // namespace

TEST(CombinedPattern, EveryStartAnswersWhatTheEngineFindsThere)
{
    // With white space first, a start on a blank, tab or line end is answered without the engine;
    // the other alternatives (a run of blanks, a lookbehind to a blank, an empty match at the end)
    // would match there too, but the first alternative wins. Without it first, the engine decides.
    const std::vector<std::vector<std::u32string>> patterns = {
        {HighlightContext::WhitespacePattern, U" +", U"(?<= )x", U"\\w+", U"$"},
        {U"[ \\t]+", HighlightContext::WhitespacePattern, U"\\w+"},
        {U"x", HighlightContext::WhitespacePattern},
    };
    std::mt19937 random(11);
    const std::u32string pieces[] = {U" ", U"\t", U"\r", U"\n", U"\r\n", U"x", U"ab", U"-"};
    for (const auto& alternatives : patterns) {
        const CombinedPattern pattern = combined(alternatives);
        RegexSearch engine(pattern.pattern());
        engine.setDotMatchesAll(true);
        CompiledRegex::MatchData data;
        for (int round = 0; round < 100; ++round) {
            std::u32string text;
            for (int n = static_cast<int>(random() % 10); n > 0; --n)
                text += pieces[random() % 8];
            for (int start = 0; start <= static_cast<int>(text.size()) + 1; ++start) {
                const auto got = pattern.next(text, start, data);
                const auto want = engine.search(text, start);
                ASSERT_EQ(got.has_value(), want.has_value()) << "at " << start;
                if (!want)
                    continue;
                EXPECT_EQ(got->start, want->start()) << "at " << start;
                EXPECT_EQ(got->end, want->end()) << "at " << start;
                const int label = want->subExpressionCount() - 1;
                EXPECT_EQ(got->labelStart, want->subExpressionStart(label));
                EXPECT_EQ(got->labelLength, want->subExpressionLength(label));
                // The alternative is the one whose wrapping group took the match (an empty match goes
                // to the first alternative, whose group has the empty text as well).
                if (want->length() == 0)
                    continue;
                const int group = pattern.groupIndex()[static_cast<std::size_t>(got->alternative)];
                EXPECT_EQ(want->subExpressionStart(group), want->start()) << "at " << start;
                EXPECT_EQ(want->subExpressionLength(group), want->length()) << "at " << start;
            }
        }
    }
}

TEST(CombinedPattern, APatternThatDoesNotCompileIsReportedAlsoOnWhiteSpace)
{
    const CombinedPattern pattern = combined({HighlightContext::WhitespacePattern, U"(unclosed"});
    CompiledRegex::MatchData data;
    EXPECT_THROW(pattern.next(U" a", 0, data), RegexException);
}

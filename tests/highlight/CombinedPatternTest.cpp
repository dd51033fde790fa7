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

namespace {

// One alternative of a pattern under test: a keyword list or a pattern of its own.
struct Alternative {
    std::vector<std::u32string> keywords;
    std::u32string pattern;
};

} // namespace

TEST(CombinedPattern, KeywordListsLookedUpAnswerWhatTheWholePatternFinds)
{
    // Each pattern is searched twice: as plain alternatives, which the engine tries one by one,
    // and with its keyword lists given, which are looked up. Every start of every walk must get
    // the same answer. The lists overlap (the earlier list wins, and within a list the earlier
    // keyword, even a shorter one), join words with punctuation, and meet text with letters
    // outside ASCII that ignoring case makes keywords (the Kelvin sign is a 'k', the long s an 's').
    const std::vector<std::vector<Alternative>> patterns = {
        {{{}, HighlightContext::WhitespacePattern},
         {{}, U"![^\\r\\n]*|\\bREM\\b[^\\r\\n]*"},
         {{}, U"\"[^\"\\r\\n]*\"?"},
         {{}, U"\\b[0-9]+(?:\\.[0-9]*)?|(?<![\\w.])\\.[0-9]+"},
         {{U"AND", U"IF", U"Kit", U"rem", U"Graphics", U"Graphics\\.draw", U"A_1"}, U""},
         {{U"ask", U"Graphics\\.drawArc", U"Graphics\\.draw", U"if", U"x\\-y", U"Kit"}, U""}},
        {{{U"if", U"ELSE", U"sask"}, U""}, {{}, U"[a-z]+"}, {{U"end"}, U""}},
        {{{U"A.B"}, U""}, {{U"Kit"}, U""}}, // the first list is no plain word list: "." is any character
        {{{}, U"x*"}, {{U"Kit", U"x"}, U""}, {{}, U"$"}},
    };
    const std::u32string pieces[] = {U" ",  U"and", U"AND", U"If",  U"kit",      U"\u212Ait", U"a\u017Fk", U"rem",
                                     U"REM x", U".",   U"1.5", U"\"s\"", U"Graphics", U"drawArc", U"draw",     U"!c",
                                     U"x",  U"-y",  U"A_1", U"(",   U"\r\n",     U"\u00e9",   U"sask",    U"ElSe"};
    std::mt19937 random(5);
    for (const bool caseSensitive : {false, true}) {
        for (std::size_t p = 0; p < patterns.size(); ++p) {
            CombinedPattern plain(true);
            CombinedPattern lookedUp(true);
            for (const Alternative& alternative : patterns[p]) {
                if (alternative.keywords.empty()) {
                    plain.append(alternative.pattern);
                    lookedUp.append(alternative.pattern);
                } else {
                    plain.append(HighlightContext::KeywordsPattern(alternative.keywords));
                    lookedUp.append(HighlightContext::KeywordsPattern(alternative.keywords), &alternative.keywords);
                }
            }
            plain.setCaseSensitive(caseSensitive);
            lookedUp.setCaseSensitive(caseSensitive);
            ASSERT_EQ(plain.pattern(), lookedUp.pattern());
            CompiledRegex::MatchData data;
            for (int round = 0; round < 300; ++round) {
                std::u32string text;
                for (int n = static_cast<int>(random() % 12); n > 0; --n)
                    text += pieces[random() % std::size(pieces)];
                const auto same = [&](const std::optional<CombinedPattern::Match>& got,
                                      const std::optional<CombinedPattern::Match>& want, int start) {
                    const std::string where = "pattern " + std::to_string(p) + " at " + std::to_string(start)
                                              + (caseSensitive ? ", case-sensitive" : "");
                    ASSERT_EQ(got.has_value(), want.has_value()) << where;
                    if (!want)
                        return;
                    EXPECT_EQ(got->start, want->start) << where;
                    EXPECT_EQ(got->end, want->end) << where;
                    EXPECT_EQ(got->alternative, want->alternative) << where;
                    EXPECT_EQ(got->labelStart, want->labelStart) << where;
                    EXPECT_EQ(got->labelLength, want->labelLength) << where;
                };
                // Every start alone, and a walk from match to match with one cursor.
                for (int start = 0; start <= static_cast<int>(text.size()) + 1; ++start)
                    same(lookedUp.next(text, start, data), plain.next(text, start, data), start);
                CombinedPattern::Cursor cursor;
                for (int start = 0; start <= static_cast<int>(text.size());) {
                    const auto want = plain.next(text, start, data);
                    same(lookedUp.next(text, start, data, cursor), want, start);
                    if (!want)
                        break;
                    start = want->end > want->start ? want->end : want->end + 1;
                }
            }
        }
    }
}

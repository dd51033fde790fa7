#include "platform/RegexSearch.h"

#include "platform/CompiledRegex.h"
#include "platform/RegexException.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

TEST(RegexSearch, DefaultsIgnoreCaseAndKeepDotOffLineEnds)
{
    RegexSearch search(U"a.c");
    EXPECT_FALSE(search.caseSensitive());
    EXPECT_FALSE(search.dotMatchesAll());
    EXPECT_TRUE(search.search(U"xABC").has_value());
    EXPECT_FALSE(search.search(U"a\nc").has_value());
    EXPECT_FALSE(search.search(U"a\rc").has_value());

    search.setCaseSensitive(true);
    EXPECT_FALSE(search.search(U"ABC").has_value());
    search.setDotMatchesAll(true);
    EXPECT_TRUE(search.search(U"a\rc").has_value());
}

TEST(RegexSearch, AnchorsMatchAtEveryKindOfLineEnd)
{
    RegexSearch search(U"^b$");
    for (const std::u32string text : {U"a\rb\rc", U"a\nb\nc", U"a\r\nb\r\nc"}) {
        const auto m = search.search(text);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->text(), U"b");
    }
}

TEST(RegexSearch, ClassesAreAsciiOnlyButLettersFoldBeyondAscii)
{
    EXPECT_FALSE(RegexSearch(U"^\\w$").search(U"\u00e9").has_value());
    EXPECT_FALSE(RegexSearch(U"\\d").search(U"\u0663").has_value()); // Arabic-Indic three
    EXPECT_TRUE(RegexSearch(U"\u00e9").search(U"\u00c9").has_value());
}

TEST(RegexSearch, OffsetsCountCharactersNotBytes)
{
    RegexSearch search(U"(b)(x)?(c)");
    const auto m = search.search(U"\u00e9\U0001F600bc");
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->start(), 2);
    EXPECT_EQ(m->subExpressionCount(), 4);
    EXPECT_EQ(m->subExpressionString(2), U""); // took no part
    EXPECT_EQ(m->subExpressionStart(2), -1);
    EXPECT_EQ(m->subExpressionString(3), U"c");
    EXPECT_EQ(m->subExpressionStart(3), 3);
    EXPECT_EQ(search.startPosition(), 4);
}

TEST(RegexSearch, CountStopsAtHighestGroupThatTookPart)
{
    RegexSearch search(U"(a)|(b)|(c)");
    EXPECT_EQ(search.search(U"a")->subExpressionCount(), 2);
    EXPECT_EQ(search.search(U"b")->subExpressionCount(), 3);
    EXPECT_EQ(search.search(U"c")->subExpressionCount(), 4);
}

TEST(RegexSearch, ContinuedSearchUsesLastTextWhateverThePattern)
{
    RegexSearch search(U"b");
    ASSERT_TRUE(search.search(U"abcabc").has_value());
    EXPECT_EQ(search.startPosition(), 2);
    search.setPattern(U"a");
    EXPECT_EQ(search.startPosition(), 2); // setting the pattern keeps the position
    const auto m = search.search();
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->start(), 3);
    EXPECT_FALSE(search.search().has_value());

    const auto fromOffset = search.search(U"aXa", 1);
    ASSERT_TRUE(fromOffset.has_value());
    EXPECT_EQ(fromOffset->start(), 2);
    EXPECT_FALSE(search.search(U"aa", 3).has_value()); // beyond the end: nothing, no failure
}

TEST(RegexSearch, EmptyMatchesAlwaysAdvance)
{
    RegexSearch search(U"x*");
    std::vector<std::pair<int, int>> matches;
    for (auto m = search.search(U"abxc"); m && matches.size() < 20; m = search.search())
        matches.emplace_back(m->start(), m->length());
    EXPECT_EQ(matches, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}}));
}

TEST(RegexSearch, InvalidPatternIsReportedNotCrashed)
{
    RegexSearch search(U"(unclosed");
    EXPECT_FALSE(search.isValid());
    EXPECT_FALSE(search.errorMessage().empty());
    EXPECT_THROW(search.search(U"text"), RegexException);
    search.setPattern(U"fine");
    EXPECT_TRUE(search.isValid());
    EXPECT_TRUE(search.search(U"fine").has_value());
}

TEST(RegexSearch, TextWithLoneSurrogatesAndNulIsSearched)
{
    const std::u32string text{U'a', char32_t(0xD800), U'\0', U'b'};
    const auto m = RegexSearch(U"\\x{0}b").search(text);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->start(), 2);
}

TEST(RegexSearch, FirstMatchingAlternativeWins)
{
    const auto m = RegexSearch(U"(ab)|(abc)").search(U"abc");
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text(), U"ab");
}

TEST(RegexSearch, MatchLimitEndsARunawaySearchWithItsOwnException)
{
    // "(a+)+b" tries every way of splitting the run of "a" before it fails at the "!".
    auto runaway = [](int letters) { return std::u32string(static_cast<std::size_t>(letters), U'a') + U"!b"; };
    RegexSearch search(U"(a+)+b");
    EXPECT_EQ(search.matchLimit(), RegexSearch::defaultMatchLimit);
    EXPECT_THROW(search.search(runaway(30)), RegexLimitException);
    EXPECT_FALSE(search.search(runaway(8)).has_value());

    search.setMatchLimit(100);
    EXPECT_THROW(search.search(runaway(8)), RegexLimitException);
    RegexSearch copy(search); // copies keep the limit
    EXPECT_THROW(copy.search(runaway(8)), RegexLimitException);
    search.setMatchLimit(RegexSearch::defaultMatchLimit);
    EXPECT_FALSE(search.search(runaway(8)).has_value());

    // The limit counts from each start position: a long text is searched to its end.
    const std::u32string longText = std::u32string(1'000'000, U'x') + U"zq";
    RegexSearch far(U"(?:.q|zq)");
    far.setMatchLimit(1000);
    const auto m = far.search(longText);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->start(), 1'000'000);

    // An invalid pattern is another failure.
    try {
        RegexSearch(U"(unclosed").search(U"text");
        ADD_FAILURE() << "no exception";
    } catch (const RegexLimitException&) {
        ADD_FAILURE() << "an invalid pattern is no limit";
    } catch (const RegexException&) {
    }
}

TEST(RegexSearch, GroupCountOfAPatternOnItsOwn)
{
    const std::pair<std::u32string, std::optional<int>> cases[] = {
        {U"", 0},           {U"abc", 0},          {U"(a)(?:b)(?<n>c)", 2}, {U"(?|(a)|(b))", 1},
        {U"[(]\\(", 0},     {U"(", std::nullopt}, {U")|(", std::nullopt},  {U"a\\", std::nullopt},
    };
    for (const auto& [pattern, groups] : cases) {
        RegexSearch search(pattern);
        EXPECT_EQ(search.groupCount(), groups) << std::string(pattern.begin(), pattern.end());
    }
}

TEST(RegexSearch, APieceOfATextIsSearchedAsACopyOfIt)
{
    // The piece "b b" of "ab bc": anchors, lookbehinds and word boundaries must not see the
    // characters around it, and offsets count from its start.
    const std::u32string text = U"ab bc";
    const std::u32string_view piece = std::u32string_view(text).substr(1, 3);
    const std::u32string copy(piece);
    const std::u32string patterns[] = {U"^b", U"b$", U"(?<!a)b", U"\\bb\\b", U"(b)( )?(x)?", U"\\z"};
    CompiledRegex::MatchData data; // one for all patterns, whatever their groups
    for (const std::u32string& pattern : patterns) {
        SCOPED_TRACE(std::string(pattern.begin(), pattern.end()));
        RegexSearch search(pattern);
        const CompiledRegex& regex = search.compiledRegex();
        for (std::size_t start = 0; start <= piece.size(); ++start) {
            const auto want = search.search(copy, static_cast<int>(start));
            ASSERT_EQ(regex.match(piece, start, data), want.has_value()) << "from " << start;
            if (!want)
                continue;
            ASSERT_EQ(data.count(), want->subExpressionCount());
            for (int group = 0; group < data.count(); ++group)
                EXPECT_EQ(data.start(group), want->subExpressionStart(group)) << "group " << group;
            EXPECT_EQ(data.end(0), want->end());
        }
    }
}

// A find over a document searches its buffer in place: the same matches as on a copy, groups
// read from the buffer, and the search continued in it.
TEST(RegexSearch, SearchesATextKeptElsewhereAsACopy)
{
    const std::u32string text = U"GOSUB 10\nx GOSUB  200 gosub 3";
    const std::u32string_view view(text);
    RegexSearch onCopy(U"\\bGOSUB\\s+([0-9]+)");
    RegexSearch inPlace(onCopy);
    onCopy.setCaseSensitive(true);
    inPlace.setCaseSensitive(true);
    auto expected = onCopy.search(text, 1);
    auto got = inPlace.searchView(view, 1);
    for (; expected || got; expected = onCopy.search(), got = inPlace.search()) {
        ASSERT_TRUE(expected && got);
        EXPECT_EQ(got->start(), expected->start());
        EXPECT_EQ(got->text(), expected->text());
        EXPECT_EQ(got->subExpressionString(1), expected->subExpressionString(1));
        EXPECT_EQ(got->subject().data(), text.data());
    }
    EXPECT_FALSE(inPlace.searchView(view, static_cast<int>(text.size()) + 1));
}

TEST(RegexSearch, TheCharacterEveryMatchHoldsIsOneNoLetterCaseStandsFor)
{
    struct Case {
        std::u32string pattern;
        std::optional<char32_t> required;
    };
    const std::vector<Case> cases = {
        {U"^(?:(?!\\bREM\\b)(?:[^\"!\\r\\n]|\"[^\"\\r\\n]*\"))*[ \\t]_[ \\t]*(?:![^\\r\\n]*)?$", U'_'},
        {U"_\\s*$", U'_'},                  // the first unit, where no last one is known
        {U"(?i)x_K", U'_'},                   // a letter ignoring case is passed over
        {U"\\.txt", U'.'},                  // the last unit is a letter: the first is taken
        {U"k", std::nullopt},                 // U+212A matches it too
        {U"^(?:Sub|Function)\\b", std::nullopt},
        {U"a|_", std::nullopt},
        {U"\u00e9_\u00e9", std::nullopt}, // only the first and last units are told: letters here
        {U"(", std::nullopt},                 // does not compile
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const RegexSearch search(cases[k].pattern);
        EXPECT_EQ(search.compiledRegex().requiredCharacter(), cases[k].required) << "case " << k;
    }
}

TEST(RegexSearch, ALiteralPatternEscapesTheFourteenSpecialCharactersTheBackslashFirst)
{
    EXPECT_EQ(RegexSearch::literalPattern(U"\\()[]{}?*+|^$.x"), U"\\\\\\(\\)\\[\\]\\{\\}\\?\\*\\+\\|\\^\\$\\.x");
}

// Each line break of a literal term (CR+LF, CR or LF) matches one line ending of any kind,
// whole; the hits never begin or end between a CR and its LF, from wherever the search starts.
TEST(RegexSearch, ALiteralPatternMatchesEachLineBreakAsAnyWholeLineEnding)
{
    struct Case {
        const char* what;
        std::u32string term;
        std::u32string text;
        int start;
        std::vector<std::u32string> hits; // every hit from start on, searching on after each
    };
    const std::vector<Case> cases = {
        {"an LF matches every kind", U"\n", U"a\rb\nc\r\nd", 0, {U"\r", U"\n", U"\r\n"}},
        {"a CR+LF is one break", U"x\r\ny", U"x\ny x\r\ny x\ry x\r\n\r\ny", 0, {U"x\ny", U"x\r\ny", U"x\ry"}},
        {"a lone CR of the text, then a CR+LF", U"\r\n", U"\r\r\n", 0, {U"\r", U"\r\n"}},
        {"two breaks never take one CR+LF", U"\n\n", U"a\r\nb\r\n\r\n", 0, {U"\r\n\r\n"}},
        {"an LF, then a CR, is two breaks", U"\n\r", U"\r\n\n\r\r", 0, {U"\r\n\n", U"\r\r"}},
        {"a search that starts between a CR and its LF does not begin there", U"\nx", U"\r\nx\nx", 1, {U"\nx"}},
        {"a term that ends with a CR takes the LF after it", U"x\r", U"x\r\nx", 0, {U"x\r\n"}},
        {"letters still ignore case", U"e\nN", U"NE\r\nn", 0, {U"E\r\nn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegexSearch search(RegexSearch::literalPattern(c.term));
        std::vector<std::u32string> hits;
        for (auto match = search.search(c.text, c.start); match; match = search.search())
            hits.push_back(match->text());
        EXPECT_EQ(hits, c.hits);
    }
}

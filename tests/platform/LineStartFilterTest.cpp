#include "platform/LineStartFilter.h"

#include "EngineReference.h"
#include "tests/fuzz/FuzzCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const std::u32string symbolPattern =
    U"(^[ \\t]*(?:Sub|Function)[ \\t]+[A-Za-z_][\\w.]*(?:[^\\r\\n! \\t]|[ \\t]++(?!_[ \\t]*(?:!|$)))*)|"
    U"(^[ \\t]*Type[ \\t]+[A-Za-z_]\\w*)";

std::optional<LineStartFilter> filterOf(const std::u32string& pattern, bool caseless = true)
{
    const EngineReference engine(pattern, caseless);
    return LineStartFilter::of(pattern, caseless, false, engine.captureCount());
}

// A pattern of the kinds a syntax definition uses for symbols and blocks: alternatives that start
// a line, then a run of blanks or the like, then what a match begins with.
std::u32string randomPattern(std::mt19937& random)
{
    const auto pick = [&random](const std::vector<std::u32string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const std::vector<std::u32string> runs = {U"",         U"[ \\t]*", U"\\s*",   U"[ \\t]+", U"[ \\t]{0,2}",
                                              U"[ \\t]*?", U"[ \\t]*+", U"x?",    U"[^a-z]*", U"\\t{1,2}"};
    const std::vector<std::u32string> bodies = {U"Sub\\b",         U"(?:Sub|Function)[ \\t]+\\w+", U"[A-Za-z_]\\w*",
                                                U"k",              U"s(?=u)",                       U"(?:ab|b)+",
                                                U"\\bEnd\\b",       U"(a)(b)?",                      U"[ab]{2}",
                                                U"\\d+|x",          U"(?:_[ \\t]*)?x",               U"S.b"};
    std::u32string pattern;
    const int alternatives = std::uniform_int_distribution<int>(1, 3)(random);
    const bool wrap = random() % 2 == 0;
    for (int a = 0; a < alternatives; ++a) {
        if (a > 0)
            pattern += U'|';
        // Appended piece by piece: GCC 12 warns falsely about chained additions of strings.
        if (wrap)
            pattern += U'(';
        pattern += U'^';
        pattern += pick(runs);
        pattern += pick(bodies);
        if (wrap)
            pattern += U')';
    }
    return pattern;
}

// Characters rich in what matters: blanks, line ends, letters of both cases, letters whose other
// case lies outside ASCII.
const std::vector<char32_t> lineAlphabet = {U' ', U' ',  U'\t', U'a', U'b',     U'S',     U's',    U'u', U'x',
                                            U'k', U'K', U'_',  U'1', U'\r',    U'\n',    U'\u00e9', U'\u212A', U'\u017F'};

} // namespace

TEST(LineStartFilter, SaysNoOnlyWhereNoLineCanStartAMatch)
{
    const std::optional<LineStartFilter> filter = filterOf(symbolPattern);
    ASSERT_TRUE(filter.has_value());
    struct Case {
        const char* what;
        std::u32string text;
        std::size_t start;
        bool may;
    };
    const std::vector<Case> cases = {
        {"a line with no symbol", U"    20 IF K > 1 THEN GOSUB 10\n", 0, false},
        {"a sub", U"Sub Proc1(A, B)\n", 0, true},
        {"an indented function, other letter case", U" \t function f\r\n", 0, true},
        {"a type", U"  TYPE Point\n", 0, true},
        {"the first letter only counts", U"  Set x = 1\n", 0, true},
        {"a symbol on a later line", U"  x = 1\nSub y\n", 0, true},
        {"a symbol after CR + LF", U"  x = 1\r\nSub y", 0, true},
        {"a symbol after a lone CR", U"x\rType t", 0, true},
        {"only line ends after the text", U"  x\r\n", 0, false},
        {"an empty text", U"", 0, false},
        {"blanks only", U"   \t ", 0, false},
        {"a start past the only line start", U"Sub x\n", 1, false},
        {"a start right after a line end", U"x\nSub y", 2, true},
        {"a letter outside ASCII is the engine's", U"  \u212Aey", 0, true},
        {"a start past the end", U"x", 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter->mayMatch(c.text, c.start), c.may) << c.what;
}

TEST(LineStartFilter, TakesOnlyPatternsWhoseEveryMatchStartsALineAfterAKnownBeginning)
{
    struct Case {
        std::u32string pattern;
        bool taken;
    };
    const std::vector<Case> cases = {
        {U"^Sub\\b", true},
        {U"^[ \\t]+End\\b|^Loop", true},
        {U"(^\\s*#)|(^\\s*;)", true},
        {U"Sub", false},                  // not at a line start
        {U"[^a]x", false},                // a "^" that is no line start
        {U"a|^b", false},                 // one alternative anywhere
        {U"(?:^a|^b)c", false},           // what follows the group is not looked at
        {U"^[ab]*a", false},              // the leading run could give back what follows it
        {U"^\\s*$", false},               // may match taking nothing
        {U"^(a)\\1", false},              // a reference: not read
        {U"^\u00e9", false},              // a letter outside ASCII: not read
        {U"(?i)^sub", false},             // inline options: not read
    };
    for (const Case& c : cases)
        EXPECT_EQ(filterOf(c.pattern).has_value(), c.taken) << shown(c.pattern);
}

// Random patterns of the kinds a syntax definition uses for symbols and blocks, and random lines
// from a small alphabet rich in what matters (blanks, line ends, letters of both cases, letters
// whose other case lies outside ASCII): wherever the filter says no, neither way of running the
// engine may find a match.
TEST(LineStartFilter, NeverSaysNoWhereTheEngineFindsAMatch)
{
    std::mt19937 random(20261213);
    const std::vector<char32_t>& alphabet = lineAlphabet;
    int sayings = 0;
    int noes = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::u32string pattern = randomPattern(random);
        const bool caseless = random() % 3 != 0;
        const EngineReference engine(pattern, caseless);
        ASSERT_TRUE(engine.valid()) << shown(pattern);
        const std::optional<LineStartFilter> filter =
            LineStartFilter::of(pattern, caseless, false, engine.captureCount());
        if (!filter)
            continue;
        for (int line = 0; line < 40; ++line) {
            std::u32string text;
            const int length = std::uniform_int_distribution<int>(0, line % 4 == 0 ? 40 : 12)(random);
            for (int i = 0; i < length; ++i)
                text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
            const auto start = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
            ++sayings;
            if (filter->mayMatch(text, start))
                continue;
            ++noes;
            for (int k = 0; k < 2; ++k) {
                ASSERT_TRUE(engine.find(k, text, start).empty())
                    << (k ? "JIT" : "interpreter") << " finds a match the filter ruled out: " << shown(pattern)
                    << (caseless ? " (caseless)" : "") << " in " << shown(text) << " from " << start;
            }
        }
    }
    // The property means nothing if the filter never says no.
    EXPECT_GT(noes, sayings / 4);
}

// A text without line ends starts one line: the look at its start alone answers what the look at
// every line start answers, and the set of first characters never rules out more than that look.
TEST(LineStartFilter, ALineWithoutLineEndsIsToldByItsStart)
{
    std::mt19937 random(20261216);
    std::vector<char32_t> alphabet;
    for (const char32_t c : lineAlphabet) {
        if (c != U'\r' && c != U'\n')
            alphabet.push_back(c);
    }
    int told = 0;
    for (int round = 0; round < 500; ++round) {
        const std::u32string pattern = randomPattern(random);
        const bool caseless = random() % 3 != 0;
        const EngineReference engine(pattern, caseless);
        const std::optional<LineStartFilter> filter =
            LineStartFilter::of(pattern, caseless, false, engine.captureCount());
        if (!filter)
            continue;
        const RegexTree::CharSet beginnings = filter->lineBeginnings();
        for (int line = 0; line < 40; ++line) {
            std::u32string text;
            const int length = std::uniform_int_distribution<int>(0, 12)(random);
            for (int i = 0; i < length; ++i)
                text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
            ASSERT_FALSE(LineStartFilter::holdsLineBreak(text));
            const bool may = filter->mayMatchLine(text);
            ASSERT_EQ(may, filter->mayMatch(text, 0)) << shown(pattern) << " in " << shown(text);
            if (!text.empty() && text.front() < 128 && !beginnings.has(text.front())) {
                ++told;
                ASSERT_FALSE(may) << shown(pattern) << " in " << shown(text);
            }
        }
    }
    EXPECT_GT(told, 1000);
    for (const std::u32string text : {U"a\nb", U"\ra", U"abcdefgh\r\n", U"\n"})
        EXPECT_TRUE(LineStartFilter::holdsLineBreak(text));
}

/*
 * Holds AnchoredDfa to the answers of the regular expression engine, which EngineReference runs
 * both interpreted and JIT-compiled. The automaton is built from a pattern together with the
 * engine's capture count, and a pattern it does not take yields null. Both are then asked about
 * the same text and start offset, and agrees() turns the automaton's end and group into the offset
 * pairs the engine would report. An Unsure outcome counts as agreement, so the random test also
 * counts the sure ones. Fixed number and string patterns, a table of taken and refused patterns,
 * and random patterns each go through this.
 */
#include "platform/AnchoredDfa.h"

#include "EngineReference.h"
#include "tests/fuzz/FuzzCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Null when the automaton does not take the pattern, so callers test the pointer before use. The
// engine lives here just long enough to count the captures.
std::unique_ptr<const AnchoredDfa> dfaOf(const std::u32string& pattern, bool caseless = true)
{
    const EngineReference engine(pattern, caseless, true);
    return AnchoredDfa::of(pattern, caseless, false, engine.captureCount());
}

// Whether the automaton's answer at start is the engine's, both ways of running it; an unsure
// answer agrees with anything. Describes the first difference in `why`.
bool agrees(const AnchoredDfa& dfa, const EngineReference& engine, std::u32string_view text, std::size_t start,
            std::string& why)
{
    int end = -1;
    int group = -1;
    const AnchoredDfa::Outcome outcome = dfa.match(text, start, end, group);
    if (outcome == AnchoredDfa::Outcome::Unsure)
        return true;
    // Stays empty for an outcome without a match, which is how the engine's find must then answer
    // too.
    std::vector<int> expected;
    if (outcome == AnchoredDfa::Outcome::Match) {
        // The engine's layout is one start and end pair per group, pair 0 being the whole match,
        // with -1 for a group that took no part. A match from 4 to 6 in group 2 gives {4, 6, -1,
        // -1, 4, 6}; in group 0 both assignments write the same pair.
        expected.assign(2 * static_cast<std::size_t>(group + 1), -1);
        expected[0] = expected[2 * static_cast<std::size_t>(group)] = static_cast<int>(start);
        expected[1] = expected[2 * static_cast<std::size_t>(group) + 1] = end;
    }
    for (int way = 0; way < 2; ++way) {
        const std::vector<int> found = engine.find(way, text, start);
        // Whole vectors are compared, so a wrong group shows even where the end is right.
        if (found != expected) {
            why = std::string(way ? "JIT" : "interpreter") + " finds " + std::to_string(found.size() / 2)
                  + " offset pairs" + (found.empty() ? "" : " ending at " + std::to_string(found[1]))
                  + "; the automaton " + (expected.empty() ? "none" : "ends at " + std::to_string(end) + " in group "
                                                                           + std::to_string(group));
            return false;
        }
    }
    return true;
}

} // namespace

TEST(AnchoredDfa, FindsTheNumbersAndStringsOfTheSyntaxDefinitionAsTheEngineDoes)
{
    // Both alternatives share one group. From offset 4, "x = 1.5e+3;" matches up to 10, while
    // "1E+x" ends at 1 because the exponent needs a digit.
    const std::u32string number =
        U"(\\b[0-9]+(?:\\.[0-9]*)?(?:[Ee][+-]?[0-9]+)?|(?<![\\w.])\\.[0-9]+(?:[Ee][+-]?[0-9]+)?)";
    // The closing quote is optional: an open string ends before the line end, at 5 for "\"open\r".
    const std::u32string string = U"(\"[^\"\\r\\n]*\"?)";
    struct Case {
        const std::u32string* pattern;
        std::u32string text;
        std::size_t start;
    };
    const std::vector<Case> cases = {
        {&number, U"    20 IF K", 4},      {&number, U"x = 1.5e+3;", 4},     {&number, U"1E+x", 0},
        {&number, U"1.E5", 0},             {&number, U"a.5", 2},              {&number, U" .5e", 1},
        {&number, U"x1", 1},               {&number, U"12", 2},               {&number, U"7\u00e9", 0},
        {&string, U"PRINT \"a b\" c", 6},  {&string, U"\"open\r", 0},         {&string, U"\"\"", 0},
        {&string, U"\"caf\u00e9\"", 0},    {&string, U"x", 0},
    };
    for (const Case& c : cases) {
        const EngineReference engine(*c.pattern, true, true);
        // The default caseless setting must stay equal to the one given to the engine above, or
        // the two would answer different questions.
        const std::unique_ptr<const AnchoredDfa> dfa = dfaOf(*c.pattern);
        ASSERT_TRUE(dfa) << shown(*c.pattern);
        std::string why;
        EXPECT_TRUE(agrees(*dfa, engine, c.text, c.start, why))
            << shown(*c.pattern) << " on " << shown(c.text) << " from " << c.start << ": " << why;
    }
}

TEST(AnchoredDfa, TakesOnlyWhatItsThreadsCanSay)
{
    struct Case {
        std::u32string pattern;
        bool taken;
    };
    const std::vector<Case> cases = {
        {U"(a+)|(b)", true},
        {U"ab*?c|\\d{2,4}", true},
        {U"a*+b", false},          // gives nothing back
        {U"a(?=b)", false},        // looks ahead
        {U"a$", false},            // a line end
        {U"^a", false},            // a line start
        {U"\\bREM\\b", false},     // an assertion after a character
        {U"(a)(b)", false},        // a group that is not a whole alternative
        {U"(a)|b", false},         // an alternative without its group
        {U"(?:a|)*b", false},      // a repeat that may take nothing
        {U"(?<=ab)c", false},      // a lookbehind of more than one character
        {U"\u00e9", false},        // a letter outside ASCII
    };
    for (const Case& c : cases)
        EXPECT_EQ(dfaOf(c.pattern) != nullptr, c.taken) << shown(c.pattern);
}

// Random anchored patterns of the pieces the automaton takes, in both shapes a highlighter's
// patterns have (plain alternatives, or each alternative in a group of its own), tried on random
// texts rich in what matters: word characters and others around the start, line ends, letters
// whose other case lies outside ASCII.
TEST(AnchoredDfa, AgreesWithTheEngineOnRandomPatternsAndTexts)
{
    // The fixed seed repeats the same patterns and texts on each run with the same standard
    // library, so a failure can be reproduced.
    std::mt19937 random(1213);
    const auto pick = [&random](const std::vector<std::u32string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const std::vector<std::u32string> atoms = {U"a",    U"b",     U"S",     U"k",        U"_",    U"1",
                                               U"\\.",  U"\"",    U"[ab]",  U"[^\"\\r\\n]", U"[0-9]", U"[a-z]",
                                               U"\\w",  U"\\d",   U"\\s",   U"[Ee]",     U"[+-]", U"."};
    const std::vector<std::u32string> quantifiers = {U"",  U"",     U"",     U"?",    U"*",  U"+",
                                                     U"{2}", U"{1,3}", U"{0,2}", U"*?", U"+?", U"??"};
    const std::vector<std::u32string> starts = {U"", U"", U"\\b", U"\\B", U"(?<![\\w.])", U"(?<=[ab])"};
    // With case ignored, U+212A (the Kelvin sign) pairs with k and U+017F (the long s) with s,
    // both of which occur among the atoms.
    const std::vector<char32_t> alphabet = {U'a', U'b', U'S', U's', U'k', U'K', U'_', U'1', U'2', U'.', U'"', U'E',
                                            U'e', U'+', U'-', U' ', U'\t', U'\r', U'\n', U'\u00e9', U'\u212A', U'\u017F'};
    // A lambda cannot name itself, so it receives itself as an argument, and the recursion needs
    // the return type spelled out. Groups nest at most two deep and do not capture, so they leave
    // the capture count alone.
    const auto sequence = [&](int depth, const auto& self) -> std::u32string {
        std::u32string made;
        const int pieces = std::uniform_int_distribution<int>(1, 4)(random);
        for (int i = 0; i < pieces; ++i) {
            if (depth < 2 && random() % 6 == 0) {
                made += U"(?:";
                made += self(depth + 1, self);
                made += U'|';
                made += self(depth + 1, self);
                made += U')';
            } else {
                made += pick(atoms);
            }
            // One quantifier per piece, so no possessive form such as "a*+" arises. A repeated
            // group may still match nothing, as in (?:a?|b)*; a pattern refused for that is
            // skipped below.
            made += pick(quantifiers);
        }
        return made;
    };
    // Calls of match, and those among them not answered Unsure.
    int answers = 0;
    int sure = 0;
    for (int round = 0; round < 1500; ++round) {
        // Chosen once for the whole pattern, since a mix such as (a)|b is refused.
        const bool wrapped = random() % 2 == 0;
        std::u32string pattern;
        const int alternatives = std::uniform_int_distribution<int>(1, 3)(random);
        for (int a = 0; a < alternatives; ++a) {
            if (a > 0)
                pattern += U'|';
            if (wrapped)
                pattern += U'(';
            // An assertion goes at the front of an alternative, as one after a character is
            // refused.
            pattern += pick(starts);
            pattern += sequence(0, sequence);
            if (wrapped)
                pattern += U')';
        }
        const bool caseless = random() % 3 != 0;
        // One engine gives the capture count and then checks all thirty texts of the round.
        const EngineReference engine(pattern, caseless, true);
        ASSERT_TRUE(engine.valid()) << shown(pattern);
        const std::unique_ptr<const AnchoredDfa> dfa =
            AnchoredDfa::of(pattern, caseless, false, engine.captureCount());
        if (!dfa)
            continue;
        for (int t = 0; t < 30; ++t) {
            std::u32string text;
            const int length = std::uniform_int_distribution<int>(0, 14)(random);
            for (int i = 0; i < length; ++i)
                text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
            // The range includes text.size(), so empty texts and starts at the very end are tried
            // as well.
            const auto start = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
            int end = 0;
            int group = 0;
            ++answers;
            sure += dfa->match(text, start, end, group) != AnchoredDfa::Outcome::Unsure;
            std::string why;
            ASSERT_TRUE(agrees(*dfa, engine, text, start, why))
                << shown(pattern) << (caseless ? " (caseless)" : "") << " on " << shown(text) << " from "
                << start << ": " << why;
        }
    }
    // The property means nothing if the automaton always leaves the answer to the engine.
    EXPECT_GT(sure, answers / 2);
}

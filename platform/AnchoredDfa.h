#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// A deterministic automaton for an anchored pattern made of the common pieces (ASCII classes and
// literals, alternatives, greedy and lazy repeats, and \b, \B or a one-character lookbehind where
// a match begins), as a syntax definition's numbers and strings are, which a highlighter tries at
// many places of every line. One table step per character replaces the engine's call, whose fixed
// cost is many times the matching itself on such short pieces.
//
// It finds what the engine finds: the threads of the pattern are kept in the engine's order of
// preference, and a match cuts those after it, as trying them one after another would. It says
// it is unsure, and the engine decides, wherever a character outside ASCII is read (letter case
// is Unicode's there). Patterns whose groups are not each a whole alternative are not taken.
class AnchoredDfa {
public:
    enum class Outcome { Match, NoMatch, Unsure };

    // Nothing for a pattern outside what is taken; caseless and dotAll as the pattern is compiled,
    // captureCount the engine's count of its groups.
    static std::unique_ptr<const AnchoredDfa> of(std::u32string_view pattern, bool caseless, bool dotAll,
                                                 int captureCount);

    // The match at start: its end, and the group that spans it (0 when the pattern has none).
    Outcome match(std::u32string_view text, std::size_t start, int& end, int& group) const;

    struct State {
        int group = -1;    // the group of the match this state holds, or -1 for none
        bool live = false; // some thread may still take a character
        // The characters that lead back to this state (as a run of a class does), taken in a
        // tight loop rather than a table step each: an index into m_loops, or -1.
        int loop = -1;
    };

private:
    AnchoredDfa() = default;

    // What the assertions a match begins with need to know: each one's kind, and for a
    // lookbehind the characters it looks for.
    struct Assertion {
        enum Kind : std::uint8_t { WordBoundary, NotWordBoundary, Behind, NotBehind } kind;
        std::uint64_t setLow = 0;
        std::uint64_t setHigh = 0;
    };
    friend class AnchoredDfaBuilder;

    std::vector<Assertion> m_assertions;
    bool m_wordBoundaries = false; // some assertion looks at the character where a match begins
    // Which assertions hold, one bit each, by the character before (128: none) and by whether the
    // character where a match begins is a word character.
    std::vector<std::uint8_t> m_masksBeforeWord;
    std::vector<std::uint8_t> m_masksBeforeOther;
    std::vector<int> m_initial; // by which assertions hold
    std::vector<State> m_states;
    std::vector<std::int16_t> m_next; // 128 per state; -1 for none
    std::vector<std::array<bool, 128>> m_loops;
};

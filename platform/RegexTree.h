#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// A pattern read into a tree, for what the engine does not tell about a pattern (where its
// matches can begin: LineStartFilter) or tells at a cost (an anchored match: AnchoredDfa). Only
// the common pieces are read: ASCII literals, classes, \d \w \s, \b, ^ and $, groups,
// alternatives, repeats and lookarounds. A pattern with anything else (a character outside
// ASCII, whose letter case is Unicode's; references, inline options, verbs, atomic groups) is
// not read at all, and nothing is said about it.
struct RegexTree {
    // A set of ASCII characters, one bit each.
    struct CharSet {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        bool has(char32_t c) const { return ((c < 64 ? low : high) >> (c & 63)) & 1u; }
        void add(char32_t c) { (c < 64 ? low : high) |= std::uint64_t{1} << (c & 63); }
        void addAll(const CharSet& other)
        {
            low |= other.low;
            high |= other.high;
        }
        CharSet inverted() const { return {~low, ~high}; }
        bool overlaps(const CharSet& other) const { return (low & other.low) != 0 || (high & other.high) != 0; }
    };

    using Sequence = std::vector<int>;

    enum class Kind : std::uint8_t {
        Char,            // one character of `set`
        LineStart,       // ^ (every line)
        LineEnd,         // $ (every line)
        WordBoundary,    // \b
        NotWordBoundary, // \B
        Group,           // alternatives, capturing when `capture` > 0
        Repeat,          // `child` between min and max times
        LookAhead,       // alternatives, tried at the place without taking anything
        LookBehind,      // alternatives, each ending at the place
    };
    enum class Mode : std::uint8_t { Greedy, Lazy, Possessive };
    static constexpr int unlimited = -1;

    struct Node {
        Kind kind = Kind::Char;
        Mode mode = Mode::Greedy;
        bool negated = false; // a lookaround that must not match
        CharSet set;
        int capture = -1;
        int child = -1;
        int min = 1;
        int max = 1; // or unlimited
        std::vector<Sequence> alternatives;
        Sequence body; // a repeat's child as a sequence of its own
    };

    std::vector<Node> nodes;
    Sequence top; // the whole pattern: one group, capture 0
    int captureCount = 0;

    const Node& node(int index) const { return nodes[static_cast<std::size_t>(index)]; }

    // Null for a pattern outside what is read. caseless and dotAll are the options it is compiled
    // with; ^ and $ always match at every line end.
    static std::unique_ptr<const RegexTree> parse(std::u32string_view pattern, bool caseless, bool dotAll);

    // What the rest of a sequence continues with once it is done.
    struct Tail {
        const Sequence* sequence;
        std::size_t index;
        const Tail* next;
    };
    // The characters every match of s from member i on (then the tails) must start with; nothing
    // when a match may take no character, or any.
    bool firstCharacters(const Sequence& s, std::size_t i, const Tail* tail, CharSet& first) const;
};

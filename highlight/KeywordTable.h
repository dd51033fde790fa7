#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The keyword lists of a combined pattern, looked up by word instead of tried one alternative
// after another. A list joined as "\b(k1|k2|...)\b" is tried by the engine at every word start,
// keyword by keyword; with hundreds of keywords that is most of the time spent colouring a line.
// For keywords that are plain words (ASCII letters, digits and underscores, possibly joined by
// ASCII punctuation such as "Graphics.drawArc") the alternation matches at a word start exactly
// when the text from there up to the end of a word is one of them, so a table answers the same.
//
// The table finds what the engine would: of the lists matching at the first such place, the
// earliest list, and in it the earliest keyword. It answers "unsure" wherever the text holds a
// character outside ASCII, since letter case then follows Unicode (a Kelvin sign is a 'k'); the
// caller asks the engine there. Immutable once built, so any number of threads read it at once.
class KeywordTable {
public:
    // Whether every keyword of a list can be looked up here.
    static bool takes(const std::vector<std::u32string>& keywords);

    // Adds a list (which takes() accepted) as the combined pattern's alternative `alternative`.
    void add(int alternative, const std::vector<std::u32string>& keywords);
    bool isEmpty() const { return m_slots.empty(); }

    struct Hit {
        int start = 0;
        int end = 0;
        int alternative = 0;
    };
    enum class Result { Found, None, Unsure };
    // The keyword the alternation matches at `at`, a word start (the character before is no word
    // character): Unsure where a character outside ASCII may take part.
    Result at(std::u32string_view text, std::size_t at, bool caseSensitive, Hit& hit) const;

    // What \b and \w take for a word character (the patterns know ASCII only).
    static bool isWordChar(char32_t c)
    {
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
    }
    // Whether some keyword starts with the ASCII character c, letter case ignored.
    bool mayStartWith(char32_t c) const { return c < 0x80 && m_first[c | (c >= U'A' && c <= U'Z' ? 0x20 : 0)]; }

private:
    struct Entry {
        int alternative;
        int order; // in the list
        std::string spelling;
    };
    struct Slot {
        std::string key; // folded to lower case; empty for a free slot
        std::uint32_t hash = 0;
        std::vector<Entry> entries; // by alternative, then order
    };

    static std::string unescaped(const std::u32string& keyword);
    static std::uint32_t hashStep(std::uint32_t hash, char c) { return (hash ^ static_cast<unsigned char>(c)) * 16777619u; }
    static constexpr std::uint32_t hashStart = 2166136261u;

    void insert(const std::string& spelling, int alternative, int order);
    void grow();
    const Slot* lookUp(std::string_view folded, std::uint32_t hash) const;
    // The best entry among the keywords the text at [start, ends...) spells, or null.
    const Entry* bestAt(std::u32string_view text, std::size_t start, std::size_t wordEnd, bool caseSensitive,
                        std::size_t& end, bool& unsure) const;

    std::vector<Slot> m_slots; // open addressing, a power of two long
    std::size_t m_used = 0;
    std::size_t m_longest = 0;
    std::uint64_t m_lengths = 0;    // bit n: some keyword is n characters long (n < 64)
    bool m_separator[128] = {};     // punctuation that joins the words of some keyword
    bool m_first[128] = {};         // the first characters of the keywords, folded
    bool m_hasSeparators = false;
};

#pragma once

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class AnchoredDfa;
class LineStartFilter;

// One compiled pattern, shared by every search object that uses the same pattern and options.
// Compiled patterns are immutable once made, so threads may match against one at the same time.
// An invalid pattern is kept too, with its error, so that asking again costs nothing.
class CompiledRegex {
public:
    // Room for the offsets of one match, owned by whoever searches and reused from search to
    // search: once it has grown to the largest pattern it serves, a search allocates nothing.
    // One thread uses it at a time (each thread keeps its own); every search overwrites it.
    class MatchData {
    public:
        MatchData() = default;
        ~MatchData();
        MatchData(const MatchData&) = delete;
        MatchData& operator=(const MatchData&) = delete;

        // After a match: the whole match plus each group up to the highest one that took part.
        int count() const { return m_count; }
        // Start and end of sub-expression i (< count()); -1 for a group that took no part.
        int start(int i) const { return offset(2 * i); }
        int end(int i) const { return offset(2 * i + 1); }

    private:
        friend class CompiledRegex;
        int offset(int k) const { return m_ovector[k] == PCRE2_UNSET ? -1 : static_cast<int>(m_ovector[k]); }

        pcre2_match_data* m_data = nullptr;
        std::uint32_t m_pairs = 0;
        PCRE2_SIZE* m_ovector = nullptr;
        int m_count = 0;
    };

    static std::shared_ptr<const CompiledRegex> get(const std::u32string& pattern, std::uint32_t options);
    // The capture groups of a pattern compiled once for this question, outside the cache and
    // without the JIT; nothing when the pattern does not compile.
    static std::optional<int> captureCount(const std::u32string& pattern, std::uint32_t options);
    // The characters a match of a pattern can start with, as startBitmap maps them (also for a
    // pattern whose matches all start with one character), compiled once for this question outside
    // the cache and without the JIT; nothing when the pattern does not compile or a match may start
    // anywhere.
    static std::optional<std::array<std::uint8_t, 32>> startCharacters(const std::u32string& pattern,
                                                                      std::uint32_t options);

    CompiledRegex(const std::u32string& pattern, std::uint32_t options);
    ~CompiledRegex();
    CompiledRegex(const CompiledRegex&) = delete;
    CompiledRegex& operator=(const CompiledRegex&) = delete;

    bool isValid() const { return m_code != nullptr; }
    const std::string& errorMessage() const { return m_error; }
    const pcre2_code* code() const { return m_code; }
    bool usesJit() const { return m_jit; }
    // The characters a match can start with, as the engine found them when compiling: bit c of the
    // 256-bit map is set when a match may start with code point c (bit 255 stands for every code
    // point from 255 on). Null when the engine found no such set; then a match may start anywhere.
    const std::uint8_t* startBitmap() const { return m_startBitmap; }
    // For a pattern whose every match starts a line, the quick and exact "no" that match asks
    // before the engine; null for other patterns.
    const LineStartFilter* lineStartFilter() const { return m_lineStarts.get(); }
    // A character every match holds, as the engine found it when compiling (its first or last
    // literal code unit) where no letter case can stand for it: a text without it holds no match.
    // Nothing when the engine found none of the kind.
    std::optional<char32_t> requiredCharacter() const { return m_required; }

    // Searches subject from start on, as a search of exactly that text: a view into a longer text
    // is searched as if it were a copy of the piece (anchors, lookbehinds and word boundaries do
    // not see past its ends). True with the offsets in data on a match; false when there is none
    // or start lies past the end. context null means the default match limit. Raises
    // RegexException for an invalid pattern or a failed search, RegexLimitException when the
    // search meets the match limit.
    bool match(std::u32string_view subject, std::size_t start, MatchData& data,
               pcre2_match_context* context = nullptr) const;
    // The same into match data of the caller's making, which must hold every group; answers the
    // engine's count of offset pairs set.
    int match(std::u32string_view subject, std::size_t start, pcre2_match_data* data,
              pcre2_match_context* context) const;

private:
    pcre2_code* m_code = nullptr;
    bool m_jit = false;
    std::uint32_t m_captureCount = 0;
    std::uint32_t m_minLength = 0; // no match is shorter (the engine's own bound)
    const std::uint8_t* m_startBitmap = nullptr; // inside m_code
    std::optional<char32_t> m_required;
    // For a pattern whose matches all start lines: the texts where it cannot match, told without
    // the engine. Null for other patterns.
    std::unique_ptr<const LineStartFilter> m_lineStarts;
    // For an anchored pattern of the common pieces: its automaton, tried before the engine.
    std::unique_ptr<const AnchoredDfa> m_dfa;
    std::string m_error;
};

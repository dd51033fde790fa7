#pragma once

#include "platform/CompiledRegex.h"
#include "platform/RegexSearch.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The combined pattern of a definition or a context: its alternatives joined as
// "(p1)|(p2)|...", each in a wrapping group whose number is recorded, so that one search finds
// the next piece of any alternative and tells which one it is.
//
// Searching keeps no state here: a search reads the compiled pattern and writes into the match
// data the caller brings, so one pattern serves any number of threads and nested searches at
// once. A pattern whose first alternative is the built-in white-space one answers a search that
// starts on a blank, tab or line end without the engine: the first alternative matching at the
// start position is the match, whatever the others could match there.
class CombinedPattern {
public:
    struct Match {
        int start = 0;
        int end = 0;
        int alternative = 0; // see MatchAttribution: -1 when the groups disagree with the pattern
        int labelStart = 0;  // the highest group that took part (a placeholder's label)
        int labelLength = 0;
    };

    explicit CombinedPattern(bool dotMatchesAll);

    // Match data for the searches of the calling thread. Every search overwrites it, so a caller
    // takes what it needs of a match before the next search.
    static CompiledRegex::MatchData& threadMatchData();

    // Adds an alternative in a group of its own.
    void append(const std::u32string& alternative);

    const std::u32string& pattern() const { return m_search.pattern(); }
    int groupCount() const { return m_groupCount; }
    const std::vector<int>& groupIndex() const { return m_groupIndex; }
    bool caseSensitive() const { return m_search.caseSensitive(); }
    void setCaseSensitive(bool value) { m_search.setCaseSensitive(value); }

    // The first match at or after start in text, or nothing. Raises RegexException when the
    // pattern does not compile and RegexLimitException when the search meets the match limit.
    std::optional<Match> next(std::u32string_view text, int start, CompiledRegex::MatchData& data) const
    {
        const CompiledRegex& regex = m_search.compiledRegex();
        if (m_whitespaceFirst && regex.isValid() && start >= 0 && static_cast<std::size_t>(start) < text.size()) {
            if (const int length = whitespaceMatchLength(text, static_cast<std::size_t>(start)); length > 0)
                return Match{start, start + length, 0, start, length};
        }
        return search(regex, text, start, data);
    }

private:
    // The length of the white-space alternative's match at a character: a blank, a tab, an LF, or a
    // CR with the LF after it; 0 when it does not match there.
    static int whitespaceMatchLength(std::u32string_view text, std::size_t at)
    {
        switch (text[at]) {
        case U' ':
        case U'\t':
        case U'\n':
            return 1;
        case U'\r':
            return at + 1 < text.size() && text[at + 1] == U'\n' ? 2 : 1;
        default:
            return 0;
        }
    }
    std::optional<Match> search(const CompiledRegex& regex, std::u32string_view text, int start,
                                CompiledRegex::MatchData& data) const;

    RegexSearch m_search; // pattern and options
    int m_groupCount = 0;
    std::vector<int> m_groupIndex;         // the wrapping group of each alternative
    std::vector<int> m_alternativeOfGroup; // the inverse of m_groupIndex
    bool m_whitespaceFirst = false;
};

#pragma once

#include "highlight/KeywordTable.h"
#include "platform/CompiledRegex.h"
#include "platform/RegexSearch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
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
// start position is the match, whatever the others could match there. A pattern of the
// white-space alternative alone (every context has one) needs the engine for nothing.
//
// Keyword lists of plain words are looked up in a KeywordTable rather than tried by the engine
// one keyword after another; the engine tries the other alternatives only where the character
// is one they can start with, and only those that can. Each search
// still answers exactly what the whole pattern would: the earliest match, and of several at
// one place the earliest alternative. Where a table cannot be sure, or where an alternative
// holds something whose meaning depends on the others or on where the search starts (back
// references, \G, verbs), the whole pattern is searched as written.
class CombinedPattern {
public:
    struct Match {
        int start = 0;
        int end = 0;
        int alternative = 0; // see MatchAttribution: -1 when the groups disagree with the pattern
        int labelStart = 0;  // the highest group that took part (a placeholder's label)
        int labelLength = 0;
    };

    // What the searches of one walk over one text found out about it ahead of where they stand,
    // so that a walk reads each stretch of the text a bounded number of times however many
    // searches it makes. Valid for that text only: a walk makes its own.
    class Cursor {
    private:
        friend class CombinedPattern;
        int othersFrom = -1; // the search of the other alternatives from here found othersMatch
        int othersUntil = -1; // ... and finds the same from every start up to here
        std::optional<Match> othersMatch;
        int othersOrder = 0; // the alternative that matched, whatever the attribution says
        // A copy of othersMatch read a field at a time: it was mostly just written so, and reading
        // it back whole would wait for those writes to land.
        std::optional<Match> remembered() const
        {
            if (!othersMatch)
                return std::nullopt;
            // Volatile, or the compiler joins the reads into one wide read again.
            const volatile Match& match = *othersMatch;
            return Match{match.start, match.end, match.alternative, match.labelStart, match.labelLength};
        }
    };

    explicit CombinedPattern(bool dotMatchesAll);

    // Match data for the searches of the calling thread. Every search overwrites it, so a caller
    // takes what it needs of a match before the next search.
    static CompiledRegex::MatchData& threadMatchData();

    // Adds an alternative in a group of its own. keywords, when given, is the list the
    // alternative joins as "\b(k1|k2|...)\b"; it lets the search look them up.
    void append(const std::u32string& alternative, const std::vector<std::u32string>* keywords = nullptr);

    const std::u32string& pattern() const { return m_search.pattern(); }
    // The length of the match at `at` when the white-space alternative comes first and takes the
    // character there (a search from `at` would answer it), else 0.
    int whitespaceAt(std::u32string_view text, int at) const
    {
        if (!m_whitespaceFirst || at < 0 || static_cast<std::size_t>(at) >= text.size())
            return 0;
        const int length = whitespaceMatchLength(text, static_cast<std::size_t>(at));
        return length > 0 && m_search.compiledRegex().isValid() ? length : 0;
    }
    // Whether the pattern is the built-in white-space alternative alone.
    bool whitespaceOnly() const { return m_whitespaceOnly; }
    // The length of the white-space alternative's match at a character: a blank, a tab, an LF, or a
    // CR with the LF after it; 0 when it does not match there.
    static int whitespaceMatchLength(std::u32string_view text, std::size_t at)
    {
        if (text[at] > U' ')
            return 0; // most characters: one comparison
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

    int groupCount() const { return m_groupCount; }
    const std::vector<int>& groupIndex() const { return m_groupIndex; }
    bool caseSensitive() const { return m_search.caseSensitive(); }
    void setCaseSensitive(bool value);

    // The first match at or after start in text, or nothing. Raises RegexException when the
    // pattern does not compile and RegexLimitException when the search meets the match limit.
    // A walk that searches one text again and again passes the same cursor to every search.
    std::optional<Match> next(std::u32string_view text, int start, CompiledRegex::MatchData& data,
                              Cursor& cursor) const
    {
        const CompiledRegex& regex = m_search.compiledRegex();
        // Most searches start on a word: the test for a blank comes before the one for the pattern.
        if (m_whitespaceFirst && start >= 0 && static_cast<std::size_t>(start) < text.size()) {
            if (const int length = whitespaceMatchLength(text, static_cast<std::size_t>(start));
                length > 0 && regex.isValid())
                return Match{start, start + length, 0, start, length};
        }
        if (whitespaceOnly() && regex.isValid())
            return nextWhitespace(text, start);
        if (!m_keywords.isEmpty() && regex.isValid())
            return nextWithKeywords(regex, text, start, data, cursor);
        return search(regex, text, start, data);
    }
    std::optional<Match> next(std::u32string_view text, int start, CompiledRegex::MatchData& data) const
    {
        Cursor cursor;
        return next(text, start, data, cursor);
    }

private:
    static std::optional<Match> nextWhitespace(std::u32string_view text, int start)
    {
        for (std::size_t at = static_cast<std::size_t>(std::max(start, 0)); at < text.size(); ++at) {
            if (const int length = whitespaceMatchLength(text, at); length > 0)
                return Match{static_cast<int>(at), static_cast<int>(at) + length, 0, static_cast<int>(at), length};
        }
        return std::nullopt;
    }
    std::optional<Match> search(const CompiledRegex& regex, std::u32string_view text, int start,
                                CompiledRegex::MatchData& data) const;
    std::optional<Match> nextWithKeywords(const CompiledRegex& regex, std::u32string_view text, int start,
                                          CompiledRegex::MatchData& data, Cursor& cursor) const;
    // The alternatives other than the keyword lists that may start with one character, joined in
    // their order as an anchored pattern: what the whole pattern can match at a place where that
    // character stands and no keyword starts.
    struct Branches {
        RegexSearch search;
        std::vector<int> groupIndex;
        std::vector<int> alternativeOfGroup;
        std::vector<int> alternatives; // their numbers in the whole pattern
        bool whitespaceOnly = false;
    };
    // Tries the branches at `at` (when anchored; else from `at` on); on a match, stores it in the
    // cursor as the answer for every start from `start` up to the match. Unanchored, it also
    // stores that nothing matches from `start` on when so.
    bool matchBranchesAt(const Branches& branches, std::u32string_view text, int start, int at,
                         CompiledRegex::MatchData& data, Cursor& cursor) const;
    void rebuildKeywordSearch();
    // What an alternative other than a keyword list is when searched alone, found once (again
    // after a change of letter case): whether it means the same there, and what it starts with.
    struct AlternativeFacts {
        bool standsAlone = false;
        std::optional<std::array<std::uint8_t, 32>> starts;
    };
    const AlternativeFacts& factsOf(std::size_t k);

    RegexSearch m_search; // pattern and options
    int m_groupCount = 0;
    std::vector<int> m_groupIndex;         // the wrapping group of each alternative
    std::vector<int> m_alternativeOfGroup; // the inverse of m_groupIndex
    bool m_whitespaceFirst = false;
    bool m_whitespaceOnly = false; // read on every search, so kept rather than counted

    // Looking keywords up: every alternative as given, the table of those that are keyword lists,
    // and the others by the characters they can start with.
    std::vector<std::u32string> m_alternatives;
    std::vector<std::optional<std::vector<std::u32string>>> m_keywordLists;
    std::vector<std::optional<AlternativeFacts>> m_facts;
    KeywordTable m_keywords;
    std::vector<std::shared_ptr<const Branches>> m_branches; // shared by copies; never changed once made
    // All the others, searched from a place inside a word on: there most tries would fail, and
    // one search finds the next match wherever it is.
    std::shared_ptr<const Branches> m_allOthers;
    static constexpr int endOfText = 128; // the branches that may match the empty text at the end
    std::array<std::int16_t, endOfText + 1> m_branchesAt{}; // by ASCII character; -1: none
};

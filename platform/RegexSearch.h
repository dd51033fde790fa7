#pragma once

#include "platform/RegexMatch.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class CompiledRegex;
struct pcre2_real_match_context_32;
struct pcre2_real_match_data_32;

// The search object: a pattern, the options case-sensitive and dot-matches-all, and a start
// position into the text of its last search. Offsets are characters (the subject is UTF-32).
//
// Defaults: letter case ignored, the dot does not match line ends, ^ and $ match at every line
// end (CR, LF or CR+LF), \w \d \s \b know ASCII only. Characters that are not valid code points
// (lone surrogates) never match but do not stop a search.
//
// An invalid pattern is accepted by setPattern; a search with it raises RegexException. A search
// that meets the match limit raises RegexLimitException (a RegexException too).
//
// One object serves one search at a time. Copying is cheap and shares the compiled pattern, so
// a shared object can serve as a template that each search copies; copying is safe from any
// thread while nobody changes the template.
class RegexSearch {
public:
    RegexSearch();
    explicit RegexSearch(std::u32string pattern);
    ~RegexSearch();
    RegexSearch(const RegexSearch& other);
    RegexSearch& operator=(const RegexSearch& other);

    // A pattern that finds text as it reads to a user, who cannot see how a line ends: each
    // character stands for itself, except that each line break of text (a CR+LF, a lone CR or a
    // lone LF, each one break) stands for any one line ending: a CR+LF, a lone CR or a lone LF,
    // whole. A match never begins or ends between a CR and its LF, wherever the search starts.
    static std::u32string literalPattern(std::u32string_view text);

    const std::u32string& pattern() const { return m_pattern; }
    // Leaves the start position where it is.
    void setPattern(std::u32string pattern);

    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool value);
    bool dotMatchesAll() const { return m_dotMatchesAll; }
    void setDotMatchesAll(bool value);
    // An anchored search matches only at its start position or not at all.
    bool anchored() const { return m_anchored; }
    void setAnchored(bool value);

    // How many times the engine may step back and try again from one start position before the
    // search gives up. A pattern such as "(a+)+b" tries some 2^n ways on a run of n letters; the
    // default stops that within a few milliseconds (the engine's own default takes ten times as
    // long), yet is far beyond what any sensible pattern needs at one position of any text.
    static constexpr std::uint32_t defaultMatchLimit = 1'000'000;
    std::uint32_t matchLimit() const { return m_matchLimit; }
    void setMatchLimit(std::uint32_t limit);

    // Where a continued search starts: after a match, its end; after an empty match, one
    // character further, so that repeated searches always come to an end.
    int startPosition() const { return m_startPosition; }
    void setStartPosition(int position) { m_startPosition = position; }

    // Searches text from its beginning.
    std::optional<RegexMatch> search(const std::u32string& text);
    // Searches text from a character offset.
    std::optional<RegexMatch> search(const std::u32string& text, int start);
    // Searches a shared text from a character offset without copying it; the matches refer to it.
    std::optional<RegexMatch> search(std::shared_ptr<const std::u32string> text, int start);
    // Searches a text kept elsewhere from a character offset without copying it, as a find over
    // a whole document does on its buffer's contiguous text. The text must stay unchanged while
    // the matches are read and the search is continued.
    std::optional<RegexMatch> searchView(std::u32string_view text, int start);
    // Continues in the text of this object's last search, whatever pattern that search used.
    std::optional<RegexMatch> search();

    // Whether the pattern compiles with the current options; errorMessage() says why not.
    bool isValid() const;
    std::string errorMessage() const;
    // The capture groups of the pattern as it compiles with the current options, or nothing when
    // it does not compile. Compiled for this question alone (no cache, no JIT), so that checking
    // many patterns once, as a syntax definition does when it loads, is cheap and evicts nothing.
    std::optional<int> groupCount() const;
    // The characters a match can start with, as CompiledRegex::startBitmap gives them, compiled for
    // this question alone like groupCount; nothing when the pattern does not compile or a match may
    // start with any character (or be empty).
    std::optional<std::array<std::uint8_t, 32>> startCharacters() const;

    // The compiled pattern for the current pattern and options, for searches that keep their own
    // state (CompiledRegex::match on a view with match data of their own). Compiled on the first
    // request; after that, asking costs one atomic read, from any thread. Valid until the pattern
    // or an option changes.
    const CompiledRegex& compiledRegex() const
    {
        if (const CompiledRegex* ready = m_ready.load(std::memory_order_acquire))
            return *ready;
        return compiledRegexSlowly();
    }

private:
    std::optional<RegexMatch> searchFrom(int start);
    std::shared_ptr<const CompiledRegex> compiled() const;
    const CompiledRegex& compiledRegexSlowly() const;
    std::uint32_t compileOptions() const;
    void resetCompiled();

    std::u32string m_pattern;
    bool m_caseSensitive = false;
    bool m_dotMatchesAll = false;
    bool m_anchored = false;
    int m_startPosition = 0;
    std::uint32_t m_matchLimit = defaultMatchLimit;
    // Null for the default limit, which every search object shares; otherwise made when the limit
    // is set and never changed after, so copies share it too.
    std::shared_ptr<pcre2_real_match_context_32> m_matchContext;
    std::shared_ptr<const std::u32string> m_subject; // the text searched, when this object keeps it
    std::u32string_view m_text;                        // the text searched
    mutable std::mutex m_compiledMutex; // guards m_compiled, which copies fill in on a template
    mutable std::shared_ptr<const CompiledRegex> m_compiled; // null until needed after a change
    mutable std::atomic<const CompiledRegex*> m_ready{nullptr}; // m_compiled once made, read without the lock
    struct MatchDataDeleter {
        void operator()(pcre2_real_match_data_32* data) const;
    };
    std::unique_ptr<pcre2_real_match_data_32, MatchDataDeleter> m_matchData;
};

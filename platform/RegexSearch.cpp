/*
 * Finds a pattern in a text with PCRE2, compiling only when a search, a copy or a question first
 * needs the result. The searches differ in the text and start they set; they then meet in
 * searchFrom, which compiles if needed, runs the match and moves m_startPosition on for the next
 * search. Changing the pattern or an option drops the compiled pattern and the match data
 * together, since the match data is sized for the pattern's groups. The mutex is there for the
 * compiled pattern; the text and the start position have no guard, so threads must not search with
 * one object at once.
 */
#include "platform/RegexSearch.h"

#include "platform/CompiledRegex.h"
#include "platform/RegexException.h"

#include <new>
#include <utility>
#include <vector>

void RegexSearch::MatchDataDeleter::operator()(pcre2_real_match_data_32* data) const
{
    pcre2_match_data_free(data);
}

namespace {

std::shared_ptr<pcre2_match_context> makeMatchContext(std::uint32_t limit)
{
    std::shared_ptr<pcre2_match_context> context(pcre2_match_context_create(nullptr), &pcre2_match_context_free);
    if (!context)
        throw std::bad_alloc();
    pcre2_set_match_limit(context.get(), limit);
    return context;
}

// One line ending of any kind, whole. The lookahead keeps the lone CR from taking the CR of a
// CR+LF (a term of two breaks would otherwise match one CR+LF as two), the lookbehind keeps the
// lone LF from taking its LF (a search that starts between the two would otherwise begin there).
constexpr std::u32string_view anyLineEnding = U"(?:\\r\\n|\\r(?!\\n)|(?<!\\r)\\n)";

} // namespace

std::u32string RegexSearch::literalPattern(std::u32string_view text)
{
    static constexpr std::u32string_view special = U"\\()[]{}?*+|^$.";
    std::u32string pattern;
    // Room for a backslash before each character, as "a.b" becomes "a\.b"; a line break adds a
    // longer piece, for which the string grows by itself.
    pattern.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            pattern += anyLineEnding;
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i; // a CR+LF is one break
        } else {
            if (special.find(c) != std::u32string_view::npos)
                pattern += U'\\';
            pattern += c;
        }
    }
    return pattern;
}

RegexSearch::RegexSearch() = default;

RegexSearch::RegexSearch(std::u32string pattern) : m_pattern(std::move(pattern)) {}

RegexSearch::~RegexSearch() = default;

// Takes everything but the match data, which a search writes to and which each copy therefore
// makes for itself. other.compiled() locks the mutex of other, so threads copying one template at
// the same time are served in turn.
RegexSearch::RegexSearch(const RegexSearch& other)
    : m_pattern(other.m_pattern),
      m_caseSensitive(other.m_caseSensitive),
      m_dotMatchesAll(other.m_dotMatchesAll),
      m_anchored(other.m_anchored),
      m_startPosition(other.m_startPosition),
      m_matchLimit(other.m_matchLimit),
      m_matchContext(other.m_matchContext),
      m_subject(other.m_subject),
      m_text(other.m_text),
      m_compiled(other.compiled()) // compiled once on the template, not once per copy
{
    m_ready.store(m_compiled.get(), std::memory_order_release);
}

RegexSearch& RegexSearch::operator=(const RegexSearch& other)
{
    if (this != &other) {
        m_pattern = other.m_pattern;
        m_caseSensitive = other.m_caseSensitive;
        m_dotMatchesAll = other.m_dotMatchesAll;
        m_anchored = other.m_anchored;
        m_startPosition = other.m_startPosition;
        m_matchLimit = other.m_matchLimit;
        m_matchContext = other.m_matchContext;
        m_subject = other.m_subject;
        m_text = other.m_text;
        // Fetched before this object's own mutex is locked, so that two of these mutexes are never
        // held at once and crosswise assignments cannot deadlock.
        auto compiledPattern = other.compiled();
        std::lock_guard<std::mutex> lock(m_compiledMutex);
        m_compiled = std::move(compiledPattern);
        m_ready.store(m_compiled.get(), std::memory_order_release);
        m_matchData.reset();
    }
    return *this;
}

void RegexSearch::setPattern(std::u32string pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = std::move(pattern);
    resetCompiled();
}

void RegexSearch::setCaseSensitive(bool value)
{
    if (value == m_caseSensitive)
        return;
    m_caseSensitive = value;
    resetCompiled();
}

void RegexSearch::setDotMatchesAll(bool value)
{
    if (value == m_dotMatchesAll)
        return;
    m_dotMatchesAll = value;
    resetCompiled();
}

void RegexSearch::setAnchored(bool value)
{
    if (value == m_anchored)
        return;
    m_anchored = value;
    resetCompiled();
}

void RegexSearch::setMatchLimit(std::uint32_t limit)
{
    if (limit == m_matchLimit)
        return;
    m_matchLimit = limit;
    // The limit is no compile option, so the compiled pattern stays. A new context is made instead
    // of altering the old one, which copies may share.
    m_matchContext = limit == defaultMatchLimit ? nullptr : makeMatchContext(limit);
}

std::uint32_t RegexSearch::compileOptions() const
{
    // No PCRE2_UCP: \w, \d, \s and \b stay ASCII. PCRE2_MATCH_INVALID_UTF lets a text with lone
    // surrogates be searched instead of failing the whole search.
    std::uint32_t options = PCRE2_UTF | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF;
    if (!m_caseSensitive)
        options |= PCRE2_CASELESS;
    if (m_dotMatchesAll)
        options |= PCRE2_DOTALL;
    if (m_anchored)
        options |= PCRE2_ANCHORED;
    return options;
}

std::shared_ptr<const CompiledRegex> RegexSearch::compiled() const
{
    // Held while compiling, so that threads asking at the same time compile once and share the
    // result.
    std::lock_guard<std::mutex> lock(m_compiledMutex);
    if (!m_compiled) {
        m_compiled = CompiledRegex::get(m_pattern, compileOptions());
        // Pairs with the acquire load in compiledRegex(), so that a reader who sees the pointer
        // also sees the finished object.
        m_ready.store(m_compiled.get(), std::memory_order_release);
    }
    return m_compiled;
}

const CompiledRegex& RegexSearch::compiledRegexSlowly() const
{
    return *compiled(); // kept by m_compiled until the pattern or an option changes
}

void RegexSearch::resetCompiled()
{
    std::lock_guard<std::mutex> lock(m_compiledMutex);
    m_ready.store(nullptr, std::memory_order_release);
    m_compiled.reset();
    m_matchData.reset();
}

bool RegexSearch::isValid() const
{
    return compiled()->isValid();
}

std::string RegexSearch::errorMessage() const
{
    return compiled()->errorMessage();
}

std::optional<int> RegexSearch::groupCount() const
{
    return CompiledRegex::captureCount(m_pattern, compileOptions());
}

std::optional<std::array<std::uint8_t, 32>> RegexSearch::startCharacters() const
{
    return CompiledRegex::startCharacters(m_pattern, compileOptions());
}

std::optional<RegexMatch> RegexSearch::search(const std::u32string& text)
{
    return search(text, 0);
}

std::optional<RegexMatch> RegexSearch::search(const std::u32string& text, int start)
{
    // The matches share this copy, so they stay readable after the caller's text or this object is
    // gone.
    m_subject = std::make_shared<const std::u32string>(text);
    m_text = *m_subject;
    return searchFrom(start);
}

std::optional<RegexMatch> RegexSearch::search(std::shared_ptr<const std::u32string> text, int start)
{
    // A null pointer is searched as an empty text.
    m_subject = text ? std::move(text) : std::make_shared<const std::u32string>();
    m_text = *m_subject;
    return searchFrom(start);
}

std::optional<RegexMatch> RegexSearch::searchView(std::u32string_view text, int start)
{
    // With no m_subject, searchFrom returns a match that only refers to the text.
    m_subject.reset();
    m_text = text;
    return searchFrom(start);
}

std::optional<RegexMatch> RegexSearch::search()
{
    return searchFrom(m_startPosition);
}

std::optional<RegexMatch> RegexSearch::searchFrom(int start)
{
    const std::shared_ptr<const CompiledRegex> compiledPattern = compiled();
    const CompiledRegex& regex = *compiledPattern;
    if (!regex.isValid())
        throw RegexException(regex.errorMessage());
    const std::u32string_view subject = m_text;
    if (start < 0)
        start = 0;
    // A start equal to the size is allowed, since a pattern such as "$" can match there. An empty
    // match at the end of 5 characters leaves the start position at 6, which ends the next search
    // here.
    if (static_cast<std::size_t>(start) > subject.size())
        return std::nullopt;
    if (!m_matchData)
        m_matchData.reset(pcre2_match_data_create_from_pattern(regex.code(), nullptr));

    const int rc = regex.match(subject, static_cast<std::size_t>(start), m_matchData.get(), m_matchContext.get());
    // No match leaves m_startPosition as it was.
    if (rc == 0)
        return std::nullopt;

    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_matchData.get());
    // rc counts the offset pairs: when "(a)|(b)|(c)" matches "b" it is 3, and the offsets are 0,
    // 1, -1, -1, 0, 1; group 3 has no pair.
    std::vector<int> offsets(static_cast<std::size_t>(rc) * 2);
    for (std::size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = ovector[i] == PCRE2_UNSET ? -1 : static_cast<int>(ovector[i]);
    // An empty match moves the next search on by one character, so that no loop of searches
    // can find the same empty match forever.
    m_startPosition = offsets[1] > offsets[0] ? offsets[1] : offsets[1] + 1;
    if (m_subject)
        return RegexMatch(m_subject, std::move(offsets));
    return RegexMatch(subject, std::move(offsets));
}

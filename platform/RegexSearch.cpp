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

// The engine only reads a match context, so one serves every search with the default limit on
// every thread.
pcre2_match_context* defaultMatchContext()
{
    static const std::shared_ptr<pcre2_match_context> context = makeMatchContext(RegexSearch::defaultMatchLimit);
    return context.get();
}

// The search failed for want of steps or memory on this text, not because of the pattern.
bool isLimit(int rc)
{
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT
           || rc == PCRE2_ERROR_NOMEMORY || rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

} // namespace

RegexSearch::RegexSearch() = default;

RegexSearch::RegexSearch(std::u32string pattern) : m_pattern(std::move(pattern)) {}

RegexSearch::~RegexSearch() = default;

RegexSearch::RegexSearch(const RegexSearch& other)
    : m_pattern(other.m_pattern),
      m_caseSensitive(other.m_caseSensitive),
      m_dotMatchesAll(other.m_dotMatchesAll),
      m_startPosition(other.m_startPosition),
      m_matchLimit(other.m_matchLimit),
      m_matchContext(other.m_matchContext),
      m_subject(other.m_subject),
      m_compiled(other.compiled()) // compiled once on the template, not once per copy
{
}

RegexSearch& RegexSearch::operator=(const RegexSearch& other)
{
    if (this != &other) {
        m_pattern = other.m_pattern;
        m_caseSensitive = other.m_caseSensitive;
        m_dotMatchesAll = other.m_dotMatchesAll;
        m_startPosition = other.m_startPosition;
        m_matchLimit = other.m_matchLimit;
        m_matchContext = other.m_matchContext;
        m_subject = other.m_subject;
        auto compiledPattern = other.compiled();
        std::lock_guard<std::mutex> lock(m_compiledMutex);
        m_compiled = std::move(compiledPattern);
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

void RegexSearch::setMatchLimit(std::uint32_t limit)
{
    if (limit == m_matchLimit)
        return;
    m_matchLimit = limit;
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
    return options;
}

std::shared_ptr<const CompiledRegex> RegexSearch::compiled() const
{
    std::lock_guard<std::mutex> lock(m_compiledMutex);
    if (!m_compiled)
        m_compiled = CompiledRegex::get(m_pattern, compileOptions());
    return m_compiled;
}

void RegexSearch::resetCompiled()
{
    std::lock_guard<std::mutex> lock(m_compiledMutex);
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

std::optional<RegexMatch> RegexSearch::search(const std::u32string& text)
{
    return search(text, 0);
}

std::optional<RegexMatch> RegexSearch::search(const std::u32string& text, int start)
{
    m_subject = std::make_shared<const std::u32string>(text);
    return searchFrom(start);
}

std::optional<RegexMatch> RegexSearch::search(std::shared_ptr<const std::u32string> text, int start)
{
    m_subject = text ? std::move(text) : std::make_shared<const std::u32string>();
    return searchFrom(start);
}

std::optional<RegexMatch> RegexSearch::search()
{
    if (!m_subject)
        m_subject = std::make_shared<const std::u32string>();
    return searchFrom(m_startPosition);
}

std::optional<RegexMatch> RegexSearch::searchFrom(int start)
{
    const std::shared_ptr<const CompiledRegex> compiledPattern = compiled();
    const CompiledRegex& regex = *compiledPattern;
    if (!regex.isValid())
        throw RegexException(regex.errorMessage());
    const std::u32string& subject = *m_subject;
    if (start < 0)
        start = 0;
    if (static_cast<std::size_t>(start) > subject.size())
        return std::nullopt;
    if (!m_matchData)
        m_matchData.reset(pcre2_match_data_create_from_pattern(regex.code(), nullptr));

    const auto subjectData = reinterpret_cast<PCRE2_SPTR>(subject.data());
    pcre2_match_context* const context = m_matchContext ? m_matchContext.get() : defaultMatchContext();
    int rc = pcre2_match(regex.code(), subjectData, subject.size(), static_cast<PCRE2_SIZE>(start), 0,
                         m_matchData.get(), context);
    // The JIT's own stack is small; the interpreter can still finish a deeply nested match.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(regex.code(), subjectData, subject.size(), static_cast<PCRE2_SIZE>(start), PCRE2_NO_JIT,
                         m_matchData.get(), context);
    if (rc == PCRE2_ERROR_NOMATCH)
        return std::nullopt;
    if (rc < 0) {
        PCRE2_UCHAR buffer[256];
        const int length = pcre2_get_error_message(rc, buffer, sizeof buffer / sizeof buffer[0]);
        std::string message = "Regular expression search failed: ";
        for (int i = 0; i < length; ++i)
            message.push_back(buffer[i] < 128 ? static_cast<char>(buffer[i]) : '?');
        if (isLimit(rc))
            throw RegexLimitException(message);
        throw RegexException(message);
    }

    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_matchData.get());
    std::vector<int> offsets(static_cast<std::size_t>(rc) * 2);
    for (std::size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = ovector[i] == PCRE2_UNSET ? -1 : static_cast<int>(ovector[i]);
    // An empty match moves the next search on by one character, so that no loop of searches
    // can find the same empty match forever.
    m_startPosition = offsets[1] > offsets[0] ? offsets[1] : offsets[1] + 1;
    return RegexMatch(m_subject, std::move(offsets));
}

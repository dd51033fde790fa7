#include "platform/CompiledRegex.h"

#include "platform/AnchoredDfa.h"
#include "platform/LineStartFilter.h"
#include "platform/RegexException.h"
#include "platform/RegexSearch.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <utility>

namespace {

// Patterns come from the syntax definition and from the user's searches, so the set stays
// small; the bound only guards against a session that searches for very many patterns.
constexpr std::size_t maxCachedPatterns = 512;

struct PatternCache {
    std::mutex mutex;
    std::map<std::pair<std::u32string, std::uint32_t>, std::shared_ptr<const CompiledRegex>> entries;
};

PatternCache& cache()
{
    static PatternCache instance;
    return instance;
}

using CompileContext = std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)>;

CompileContext compileContext()
{
    CompileContext context(pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
    // Documents end their lines with CR, LF or CR+LF; ^, $ and the dot must know all three.
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    return context;
}

std::string pcre2Message(int errorCode)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(errorCode, buffer, sizeof buffer / sizeof buffer[0]);
    std::string message;
    for (int i = 0; i < length; ++i)
        message.push_back(buffer[i] < 128 ? static_cast<char>(buffer[i]) : '?');
    return message;
}

// The engine only reads a match context, so one serves every search with the default limit on
// every thread.
pcre2_match_context* defaultMatchContext()
{
    static const std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context = [] {
        std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> made(
            pcre2_match_context_create(nullptr), &pcre2_match_context_free);
        if (!made)
            throw std::bad_alloc();
        pcre2_set_match_limit(made.get(), RegexSearch::defaultMatchLimit);
        return made;
    }();
    return context.get();
}

// The search failed for want of steps or memory on this text, not because of the pattern.
bool isLimit(int rc)
{
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT
           || rc == PCRE2_ERROR_NOMEMORY || rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

// Apart from the search itself, so that a search that succeeds pays nothing for the message.
[[noreturn, gnu::noinline, gnu::cold]] void failSearch(int rc)
{
    const std::string message = "Regular expression search failed: " + pcre2Message(rc);
    if (isLimit(rc))
        throw RegexLimitException(message);
    throw RegexException(message);
}

[[noreturn, gnu::noinline, gnu::cold]] void failPattern(const std::string& error)
{
    throw RegexException(error);
}

// Runs the compiled pattern; answers the engine's count of offset pairs set, 0 for no match.
inline int run(const pcre2_code* code, bool jit, std::u32string_view subject, std::size_t start,
               pcre2_match_data* data, pcre2_match_context* context)
{
    // The engine refuses a null text even when it is empty.
    static constexpr char32_t nothing = 0;
    const auto subjectData = reinterpret_cast<PCRE2_SPTR>(subject.data() ? subject.data() : &nothing);
    // The JIT's own entry skips the checks the general one repeats on every call; both run the
    // same compiled code.
    int rc = jit ? pcre2_jit_match(code, subjectData, subject.size(), start, 0, data, context)
                 : pcre2_match(code, subjectData, subject.size(), start, 0, data, context);
    // The JIT's own stack is small; the interpreter can still finish a deeply nested match.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(code, subjectData, subject.size(), start, PCRE2_NO_JIT, data, context);
    if (rc == PCRE2_ERROR_NOMATCH)
        return 0;
    if (rc < 0)
        failSearch(rc);
    return rc;
}

} // namespace

CompiledRegex::MatchData::~MatchData()
{
    pcre2_match_data_free(m_data);
}

std::shared_ptr<const CompiledRegex> CompiledRegex::get(const std::u32string& pattern, std::uint32_t options)
{
    PatternCache& c = cache();
    auto key = std::make_pair(pattern, options);
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        const auto it = c.entries.find(key);
        if (it != c.entries.end())
            return it->second;
    }
    // Compiled outside the lock: two threads may compile the same pattern once each, which is harmless.
    auto compiled = std::make_shared<const CompiledRegex>(pattern, options);
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.entries.size() >= maxCachedPatterns)
        c.entries.clear();
    return c.entries.emplace(std::move(key), std::move(compiled)).first->second;
}

namespace {

using CodeHolder = std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)>;

// A pattern compiled for a question about it alone: no cache, no JIT.
CodeHolder compiledAlone(const std::u32string& pattern, std::uint32_t options)
{
    const CompileContext context = compileContext();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    return CodeHolder(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &errorCode,
                                    &errorOffset, context.get()),
                      &pcre2_code_free);
}

// The engine's last literal code unit of every match (which may also lie in a lookahead), else
// its first. A pattern ignoring case (or a part of it that does) matches a letter in its other
// cases too, which for some ASCII letters lie outside ASCII; the engine does not say which of
// its units ignore case, so only a unit that no case can stand for is taken: an ASCII character
// that is no letter.
std::optional<char32_t> requiredCodeUnit(const pcre2_code* code)
{
    const auto caseless = [](std::uint32_t unit) {
        return unit >= 128 || ((unit | 0x20u) >= 'a' && (unit | 0x20u) <= 'z');
    };
    for (const auto& [typeWhat, unitWhat] : {std::pair{PCRE2_INFO_LASTCODETYPE, PCRE2_INFO_LASTCODEUNIT},
                                            std::pair{PCRE2_INFO_FIRSTCODETYPE, PCRE2_INFO_FIRSTCODEUNIT}}) {
        std::uint32_t type = 0;
        std::uint32_t unit = 0;
        // Type 1: a code unit is known (type 2 of the first stands for "at a line start").
        if (pcre2_pattern_info(code, typeWhat, &type) == 0 && type == 1
            && pcre2_pattern_info(code, unitWhat, &unit) == 0 && !caseless(unit))
            return static_cast<char32_t>(unit);
    }
    return std::nullopt;
}

} // namespace

std::optional<int> CompiledRegex::captureCount(const std::u32string& pattern, std::uint32_t options)
{
    const CodeHolder code = compiledAlone(pattern, options);
    if (!code)
        return std::nullopt;
    std::uint32_t count = 0;
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &count);
    return static_cast<int>(count);
}

std::optional<std::array<std::uint8_t, 32>> CompiledRegex::startCharacters(const std::u32string& pattern,
                                                                          std::uint32_t options)
{
    const CodeHolder code = compiledAlone(pattern, options);
    if (!code)
        return std::nullopt;
    std::array<std::uint8_t, 32> bits{};
    const auto set = [&bits](std::uint32_t c) { bits[std::min<std::uint32_t>(c, 255) >> 3] |= 1u << (std::min<std::uint32_t>(c, 255) & 7); };
    const std::uint8_t* bitmap = nullptr;
    if (pcre2_pattern_info(code.get(), PCRE2_INFO_FIRSTBITMAP, &bitmap) == 0 && bitmap) {
        std::copy(bitmap, bitmap + bits.size(), bits.begin());
        return bits;
    }
    // A pattern with one first character has it instead of a map; ignoring case, its other case
    // (a letter outside ASCII may have several: any character from 255 on may then start).
    std::uint32_t type = 0;
    std::uint32_t unit = 0;
    if (pcre2_pattern_info(code.get(), PCRE2_INFO_FIRSTCODETYPE, &type) != 0 || type != 1
        || pcre2_pattern_info(code.get(), PCRE2_INFO_FIRSTCODEUNIT, &unit) != 0)
        return std::nullopt;
    set(unit);
    if ((options & PCRE2_CASELESS) != 0) {
        if (unit >= 'A' && unit <= 'Z')
            set(unit + 32);
        else if (unit >= 'a' && unit <= 'z')
            set(unit - 32);
        if (unit >= 0x80 || unit == 'k' || unit == 'K' || unit == 's' || unit == 'S')
            set(255);
        if (unit >= 0x80)
            for (std::uint32_t c = 'A'; c <= 'z'; ++c)
                set(c); // an ASCII letter may be its other case
    }
    return bits;
}

CompiledRegex::CompiledRegex(const std::u32string& pattern, std::uint32_t options)
{
    const CompileContext context = compileContext();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &errorCode,
                           &errorOffset, context.get());
    if (!m_code) {
        m_error = "Invalid regular expression at character " + std::to_string(errorOffset) + ": " + pcre2Message(errorCode);
        return;
    }
    pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &m_captureCount);
    pcre2_pattern_info(m_code, PCRE2_INFO_MINLENGTH, &m_minLength);
    pcre2_pattern_info(m_code, PCRE2_INFO_FIRSTBITMAP, &m_startBitmap);
    m_required = requiredCodeUnit(m_code);
    // A pattern is compiled once and searched for every line, so the JIT pays; when the JIT is not
    // available the interpreter runs the same pattern.
    m_jit = pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE) == 0;
    constexpr std::uint32_t filterable =
        PCRE2_UTF | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF | PCRE2_CASELESS | PCRE2_DOTALL | PCRE2_ANCHORED;
    if ((options & ~filterable) == 0 && (options & PCRE2_MULTILINE) != 0) {
        if (std::optional<LineStartFilter> filter =
                LineStartFilter::of(pattern, (options & PCRE2_CASELESS) != 0, (options & PCRE2_DOTALL) != 0,
                                    static_cast<int>(m_captureCount)))
            m_lineStarts = std::make_unique<const LineStartFilter>(std::move(*filter));
        if ((options & PCRE2_ANCHORED) != 0)
            m_dfa = AnchoredDfa::of(pattern, (options & PCRE2_CASELESS) != 0, (options & PCRE2_DOTALL) != 0,
                                    static_cast<int>(m_captureCount));
    }
}

CompiledRegex::~CompiledRegex()
{
    pcre2_code_free(m_code);
}

bool CompiledRegex::match(std::u32string_view subject, std::size_t start, MatchData& data,
                          pcre2_match_context* context) const
{
    if (!m_code)
        failPattern(m_error);
    // What is left is shorter than any match: the engine would answer no match without trying.
    if (start > subject.size() || subject.size() - start < m_minLength) {
        data.m_count = 0;
        return false;
    }
    const std::uint32_t pairs = m_captureCount + 1;
    if (data.m_pairs < pairs) {
        pcre2_match_data* const grown = pcre2_match_data_create(pairs, nullptr);
        if (!grown)
            throw std::bad_alloc();
        pcre2_match_data_free(data.m_data);
        data.m_data = grown;
        data.m_pairs = pairs;
        data.m_ovector = pcre2_get_ovector_pointer(grown);
    }
    // With a limit of the caller's own, the engine's answer may be that the limit was met.
    if (m_lineStarts && !context && !m_lineStarts->mayMatch(subject, start)) {
        data.m_count = 0;
        return false;
    }
    if (m_dfa && !context) {
        int end = 0;
        int group = 0;
        switch (m_dfa->match(subject, start, end, group)) {
        case AnchoredDfa::Outcome::Match:
            // The match and the one group that spans it, as the engine reports them; the groups
            // before it took no part, and those after it are not counted.
            for (int unset = 2; unset < 2 * group; ++unset)
                data.m_ovector[unset] = PCRE2_UNSET;
            data.m_ovector[0] = data.m_ovector[2 * group] = start;
            data.m_ovector[1] = data.m_ovector[2 * group + 1] = static_cast<PCRE2_SIZE>(end);
            data.m_count = group + 1;
            return true;
        case AnchoredDfa::Outcome::NoMatch:
            data.m_count = 0;
            return false;
        case AnchoredDfa::Outcome::Unsure:
            break;
        }
    }
    data.m_count = run(m_code, m_jit, subject, start, data.m_data, context ? context : defaultMatchContext());
    return data.m_count > 0;
}

int CompiledRegex::match(std::u32string_view subject, std::size_t start, pcre2_match_data* data,
                         pcre2_match_context* context) const
{
    if (!m_code)
        failPattern(m_error);
    if (m_lineStarts && !context && !m_lineStarts->mayMatch(subject, start))
        return 0;
    return run(m_code, m_jit, subject, start, data, context ? context : defaultMatchContext());
}

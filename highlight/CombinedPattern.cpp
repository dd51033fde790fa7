#include "highlight/CombinedPattern.h"

#include "highlight/CaptureGroupCounter.h"
#include "highlight/HighlightContext.h"
#include "highlight/MatchAttribution.h"
#include "platform/RegexException.h"

#include <cstddef>

namespace {

// The length of the white-space alternative's match at a character: a blank, a tab, an LF, or a
// CR with the LF after it; 0 when it does not match there.
int whitespaceMatchLength(std::u32string_view text, std::size_t at)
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

} // namespace

CombinedPattern::CombinedPattern(bool dotMatchesAll)
{
    m_search.setDotMatchesAll(dotMatchesAll);
}

CompiledRegex::MatchData& CombinedPattern::threadMatchData()
{
    thread_local CompiledRegex::MatchData data;
    return data;
}

void CombinedPattern::append(const std::u32string& alternative)
{
    std::u32string combined = m_search.pattern();
    CaptureGroupCounter::appendAlternative(combined, m_groupCount, m_groupIndex, alternative);
    m_search.setPattern(std::move(combined));
    m_alternativeOfGroup = MatchAttribution::alternativesOfGroups(m_groupIndex);
    if (m_groupIndex.size() == 1)
        m_whitespaceFirst = alternative == HighlightContext::WhitespacePattern;
}

std::optional<CombinedPattern::Match> CombinedPattern::next(std::u32string_view text, int start,
                                                            CompiledRegex::MatchData& data) const
{
    const CompiledRegex& regex = m_search.compiledRegex();
    if (!regex.isValid())
        throw RegexException(regex.errorMessage());
    if (start < 0)
        start = 0;
    const auto at = static_cast<std::size_t>(start);
    if (at > text.size())
        return std::nullopt;
    if (m_whitespaceFirst && at < text.size()) {
        if (const int length = whitespaceMatchLength(text, at); length > 0)
            return Match{start, start + length, 0, start, length};
    }
    if (!regex.match(text, at, data))
        return std::nullopt;
    const int label = data.count() - 1;
    return Match{data.start(0), data.end(0), MatchAttribution::alternativeOf(data, text, m_alternativeOfGroup),
                 data.start(label), data.end(label) - data.start(label)};
}

#include "highlight/CombinedPattern.h"

#include "highlight/CaptureGroupCounter.h"
#include "highlight/HighlightContext.h"
#include "highlight/MatchAttribution.h"
#include "platform/RegexException.h"

#include <cstddef>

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

std::optional<CombinedPattern::Match> CombinedPattern::search(const CompiledRegex& regex, std::u32string_view text,
                                                              int start, CompiledRegex::MatchData& data) const
{
    if (!regex.isValid())
        throw RegexException(regex.errorMessage());
    if (start < 0)
        start = 0;
    if (!regex.match(text, static_cast<std::size_t>(start), data))
        return std::nullopt;
    const int label = data.count() - 1;
    return Match{data.start(0), data.end(0), MatchAttribution::alternativeOf(data, text, m_alternativeOfGroup),
                 data.start(label), data.end(label) - data.start(label)};
}

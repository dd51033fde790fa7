/*
 * Reads one match out of a flat list of offsets, sub-expression n at entries 2n and 2n + 1, with
 * tookPart checked first so that an unset or unknown group yields an empty string, -1 or length 0.
 */
#include "platform/RegexMatch.h"

#include <utility>

// The subject must not be null; m_subject is declared ahead of m_text, so it is set before the
// view is taken.
RegexMatch::RegexMatch(std::shared_ptr<const std::u32string> subject, std::vector<int> offsets)
    : m_subject(std::move(subject)), m_text(*m_subject), m_offsets(std::move(offsets))
{
}

RegexMatch::RegexMatch(std::u32string_view subject, std::vector<int> offsets)
    : m_text(subject), m_offsets(std::move(offsets))
{
}

bool RegexMatch::tookPart(int index) const
{
    return index >= 0 && index < subExpressionCount() && m_offsets[2 * index] >= 0;
}

std::u32string RegexMatch::subExpressionString(int index) const
{
    if (!tookPart(index))
        return {};
    return std::u32string(m_text.substr(static_cast<std::size_t>(m_offsets[2 * index]),
                                          static_cast<std::size_t>(m_offsets[2 * index + 1] - m_offsets[2 * index])));
}

int RegexMatch::subExpressionStart(int index) const
{
    return tookPart(index) ? m_offsets[2 * index] : -1;
}

int RegexMatch::subExpressionLength(int index) const
{
    return tookPart(index) ? m_offsets[2 * index + 1] - m_offsets[2 * index] : 0;
}

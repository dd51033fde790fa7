#include "highlight/CombinedPattern.h"

#include "highlight/CaptureGroupCounter.h"
#include "highlight/HighlightContext.h"
#include "highlight/MatchAttribution.h"
#include "platform/RegexException.h"

#include <array>
#include <cstddef>

namespace {

// Whether an alternative means the same searched alone as among the others: no reference to a
// group by number or name (the numbers change), no \G (it depends on where the search starts),
// no \K (it moves the match's start), no verbs or callouts (they reach past the alternative).
// Read roughly, erring towards "no", which only costs the whole pattern's search.
bool standsAlone(std::u32string_view alternative)
{
    static constexpr std::array<std::u32string_view, 11> risky{U"\\G", U"\\K", U"\\g", U"\\k", U"(*", U"(?R",
                                                               U"(?&", U"(?P", U"(?(", U"(?+", U"(?C"};
    for (const std::u32string_view piece : risky) {
        if (alternative.find(piece) != std::u32string_view::npos)
            return false;
    }
    for (std::size_t i = 0; i + 1 < alternative.size(); ++i) {
        const char32_t c = alternative[i];
        const char32_t after = alternative[i + 1];
        if (c == U'\\' && after >= U'1' && after <= U'9')
            return false; // a back reference
        if (c == U'(' && after == U'?' && i + 2 < alternative.size()) {
            const char32_t third = alternative[i + 2];
            if ((third >= U'0' && third <= U'9')
                || (third == U'-' && i + 3 < alternative.size() && alternative[i + 3] >= U'0' && alternative[i + 3] <= U'9'))
                return false; // a call of a group by number
        }
    }
    return true;
}

std::u32string keywordAlternation(const std::vector<std::u32string>& keywords)
{
    std::u32string joined = U"\\b(";
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        if (i > 0)
            joined += U'|';
        joined += keywords[i];
    }
    return joined + U")\\b";
}

} // namespace

CombinedPattern::CombinedPattern(bool dotMatchesAll)
{
    m_search.setDotMatchesAll(dotMatchesAll);
    m_others.setDotMatchesAll(dotMatchesAll);
}

CompiledRegex::MatchData& CombinedPattern::threadMatchData()
{
    thread_local CompiledRegex::MatchData data;
    return data;
}

void CombinedPattern::setCaseSensitive(bool value)
{
    m_search.setCaseSensitive(value);
    m_others.setCaseSensitive(value);
}

void CombinedPattern::append(const std::u32string& alternative, const std::vector<std::u32string>* keywords)
{
    std::u32string combined = m_search.pattern();
    CaptureGroupCounter::appendAlternative(combined, m_groupCount, m_groupIndex, alternative);
    m_search.setPattern(std::move(combined));
    m_alternativeOfGroup = MatchAttribution::alternativesOfGroups(m_groupIndex);
    if (m_groupIndex.size() == 1)
        m_whitespaceFirst = alternative == HighlightContext::WhitespacePattern;
    m_whitespaceOnly = m_whitespaceFirst && m_groupIndex.size() == 1;
    m_alternatives.push_back(alternative);
    if (keywords && KeywordTable::takes(*keywords) && keywordAlternation(*keywords) == alternative)
        m_keywordLists.emplace_back(*keywords);
    else
        m_keywordLists.emplace_back(std::nullopt);
    rebuildKeywordSearch();
}

void CombinedPattern::rebuildKeywordSearch()
{
    m_keywords = KeywordTable();
    m_othersGroupIndex.clear();
    m_othersAlternative.clear();
    std::u32string others;
    int othersGroups = 0;
    bool anyList = false;
    for (std::size_t k = 0; k < m_alternatives.size(); ++k) {
        if (m_keywordLists[k]) {
            m_keywords.add(static_cast<int>(k), *m_keywordLists[k]);
            anyList = true;
            continue;
        }
        // The groups counted in the text must be the engine's, or the two patterns would number
        // them apart; an alternative that does not compile alone is not looked at further either.
        if (!standsAlone(m_alternatives[k])
            || RegexSearch(m_alternatives[k]).groupCount() != CaptureGroupCounter::count(m_alternatives[k])) {
            m_keywords = KeywordTable();
            return;
        }
        CaptureGroupCounter::appendAlternative(others, othersGroups, m_othersGroupIndex, m_alternatives[k]);
        m_othersAlternative.push_back(static_cast<int>(k));
    }
    if (!anyList)
        return;
    m_others.setPattern(std::move(others));
    m_othersAlternativeOfGroup = MatchAttribution::alternativesOfGroups(m_othersGroupIndex);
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

std::optional<CombinedPattern::Match> CombinedPattern::nextWithKeywords(const CompiledRegex& regex,
                                                                        std::u32string_view text, int start,
                                                                        CompiledRegex::MatchData& data,
                                                                        Cursor& cursor) const
{
    if (start < 0)
        start = 0;
    const int size = static_cast<int>(text.size());
    if (start > size)
        return std::nullopt;
    const bool hasOthers = !m_othersAlternative.empty();
    const std::uint8_t* bitmap = nullptr;
    if (hasOthers) {
        const CompiledRegex& others = m_others.compiledRegex();
        if (!others.isValid())
            throw RegexException(others.errorMessage());
        bitmap = others.startBitmap();
    }
    bool othersKnown = !hasOthers || (cursor.othersFrom >= 0 && start >= cursor.othersFrom && start <= cursor.othersUntil);
    const auto othersAt = [&] { return hasOthers && cursor.othersMatch ? cursor.othersMatch->start : size + 1; };

    // One pass over the text finds the first place where a keyword starts or where the other
    // alternatives may start (as the engine's own map of first characters says; everywhere when
    // it has none). The others are searched there once and remembered; keywords up to their match
    // are looked up word by word.
    for (int p = start;; ++p) {
        if (othersKnown && p >= othersAt()) {
            if (p == othersAt() && p < size && KeywordTable::isWordChar(text[static_cast<std::size_t>(p)])
                && (p == 0 || !KeywordTable::isWordChar(text[static_cast<std::size_t>(p) - 1]))
                && m_keywords.mayStartWith(text[static_cast<std::size_t>(p)])) {
                // A keyword and another alternative at one place: the earlier alternative wins.
                KeywordTable::Hit hit;
                const auto found = m_keywords.at(text, static_cast<std::size_t>(p), caseSensitive(), hit);
                if (found == KeywordTable::Result::Unsure)
                    return search(regex, text, start, data);
                if (found == KeywordTable::Result::Found && hit.alternative < cursor.othersOrder)
                    return Match{hit.start, hit.end, hit.alternative, hit.start, hit.end - hit.start};
            }
            return cursor.othersMatch;
        }
        if (p >= size) {
            if (!othersKnown && bitmap) {
                // No match starts at the end, or the engine would know a first character for it.
                cursor.othersFrom = start;
                cursor.othersUntil = size;
                cursor.othersMatch.reset();
                return std::nullopt;
            }
            if (!othersKnown) {
                searchOthers(text, start, size, data, cursor);
                othersKnown = true;
                --p; // look again at the end with what was found
                continue;
            }
            return std::nullopt;
        }
        const char32_t c = text[static_cast<std::size_t>(p)];
        if (c >= 0x80)
            return search(regex, text, start, data); // letter case outside ASCII: the engine decides
        if (!othersKnown && (!bitmap || (bitmap[c >> 3] >> (c & 7)) & 1u)) {
            searchOthers(text, start, p, data, cursor);
            othersKnown = true;
            --p;
            continue;
        }
        if (m_keywords.mayStartWith(c) && (p == 0 || !KeywordTable::isWordChar(text[static_cast<std::size_t>(p) - 1]))) {
            KeywordTable::Hit hit;
            const auto found = m_keywords.at(text, static_cast<std::size_t>(p), caseSensitive(), hit);
            if (found == KeywordTable::Result::Unsure)
                return search(regex, text, start, data);
            if (found == KeywordTable::Result::Found)
                return Match{hit.start, hit.end, hit.alternative, hit.start, hit.end - hit.start};
        }
    }
}

void CombinedPattern::searchOthers(std::u32string_view text, int start, int from, CompiledRegex::MatchData& data,
                                   Cursor& cursor) const
{
    const CompiledRegex& regex = m_others.compiledRegex();
    const int size = static_cast<int>(text.size());
    cursor.othersFrom = start;
    if (m_whitespaceFirst && from < size) {
        if (const int length = whitespaceMatchLength(text, static_cast<std::size_t>(from)); length > 0) {
            cursor.othersUntil = from;
            cursor.othersMatch = Match{from, from + length, 0, from, length};
            cursor.othersOrder = 0;
            return;
        }
    }
    if (!regex.match(text, static_cast<std::size_t>(from), data)) {
        cursor.othersUntil = size;
        cursor.othersMatch.reset();
        return;
    }
    const int label = data.count() - 1;
    Match found{data.start(0), data.end(0), 0, data.start(label), data.end(label) - data.start(label)};
    // The alternative that matched is the one whose group took part. When that group holds the whole
    // match, the attribution names it too (the groups before it took no part); an empty match is
    // the first alternative's in the whole pattern, whose first group then has the same text.
    cursor.othersOrder = 0;
    bool wholeGroup = false;
    for (std::size_t k = 0; k < m_othersGroupIndex.size(); ++k) {
        const int group = m_othersGroupIndex[k];
        if (group < data.count() && data.start(group) >= 0) {
            cursor.othersOrder = m_othersAlternative[k];
            wholeGroup = data.start(group) == found.start && data.end(group) == found.end;
            break;
        }
    }
    if (found.end > found.start) {
        if (wholeGroup) {
            found.alternative = cursor.othersOrder;
        } else {
            const int alternative = MatchAttribution::alternativeOf(data, text, m_othersAlternativeOfGroup);
            found.alternative = alternative < 0 ? -1 : m_othersAlternative[static_cast<std::size_t>(alternative)];
        }
    }
    cursor.othersUntil = found.start;
    cursor.othersMatch = found;
}

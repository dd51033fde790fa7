#include "highlight/CombinedPattern.h"

#include "highlight/CaptureGroupCounter.h"
#include "highlight/HighlightContext.h"
#include "highlight/MatchAttribution.h"
#include "platform/RegexException.h"

#include <algorithm>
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

} // namespace

CombinedPattern::CombinedPattern(bool dotMatchesAll)
{
    m_search.setDotMatchesAll(dotMatchesAll);
    m_branchesAt.fill(-1);
}

CompiledRegex::MatchData& CombinedPattern::threadMatchData()
{
    thread_local CompiledRegex::MatchData data;
    return data;
}

void CombinedPattern::setCaseSensitive(bool value)
{
    if (value == m_search.caseSensitive())
        return;
    m_search.setCaseSensitive(value);
    m_facts.clear(); // what the alternatives can start with follows letter case
    rebuildKeywordSearch();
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
    if (keywords && KeywordTable::takes(*keywords) && HighlightContext::KeywordsPattern(*keywords) == alternative)
        m_keywordLists.emplace_back(*keywords);
    else
        m_keywordLists.emplace_back(std::nullopt);
    rebuildKeywordSearch();
}

void CombinedPattern::rebuildKeywordSearch()
{
    m_keywords = KeywordTable();
    m_branches.clear();
    m_allOthers.reset();
    m_branchesAt.fill(-1);
    if (std::none_of(m_keywordLists.begin(), m_keywordLists.end(), [](const auto& list) { return list.has_value(); }))
        return;
    // The others, each with the characters it can start with (none known: any, or the empty text).
    std::vector<int> others;
    std::vector<std::optional<std::array<std::uint8_t, 32>>> starts;
    KeywordTable keywords;
    for (std::size_t k = 0; k < m_alternatives.size(); ++k) {
        if (m_keywordLists[k]) {
            keywords.add(static_cast<int>(k), *m_keywordLists[k]);
            continue;
        }
        const AlternativeFacts& facts = factsOf(k);
        if (!facts.standsAlone)
            return;
        others.push_back(static_cast<int>(k));
        starts.push_back(facts.starts);
    }
    if (others.size() > 64)
        return;
    const auto makeBranches = [&](std::uint64_t set, bool anchored) {
        auto branches = std::make_shared<Branches>();
        std::u32string pattern;
        int groups = 0;
        for (std::size_t j = 0; j < others.size(); ++j) {
            if (!((set >> j) & 1u))
                continue;
            const int k = others[j];
            CaptureGroupCounter::appendAlternative(pattern, groups, branches->groupIndex,
                                                   m_alternatives[static_cast<std::size_t>(k)]);
            branches->alternatives.push_back(k);
        }
        branches->whitespaceOnly = anchored && m_whitespaceFirst && branches->alternatives == std::vector<int>{0};
        branches->alternativeOfGroup = MatchAttribution::alternativesOfGroups(branches->groupIndex);
        branches->search.setPattern(std::move(pattern));
        branches->search.setCaseSensitive(m_search.caseSensitive());
        branches->search.setDotMatchesAll(m_search.dotMatchesAll());
        branches->search.setAnchored(anchored);
        return branches;
    };
    if (!others.empty())
        m_allOthers = makeBranches(others.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << others.size()) - 1, false);
    std::vector<std::uint64_t> sets; // the distinct sets of others, as bits, in m_branches' order
    for (int at = 0; at <= endOfText; ++at) {
        std::uint64_t set = 0;
        for (std::size_t j = 0; j < others.size(); ++j) {
            const auto& bits = starts[j];
            const bool may = at == endOfText ? !bits : !bits || ((*bits)[at >> 3] >> (at & 7)) & 1u;
            if (may)
                set |= std::uint64_t{1} << j;
        }
        if (set == 0)
            continue;
        const auto known = std::find(sets.begin(), sets.end(), set);
        if (known != sets.end()) {
            m_branchesAt[at] = static_cast<std::int16_t>(known - sets.begin());
            continue;
        }
        m_branchesAt[at] = static_cast<std::int16_t>(sets.size());
        sets.push_back(set);
        m_branches.push_back(makeBranches(set, true));
    }
    m_keywords = std::move(keywords);
}

const CombinedPattern::AlternativeFacts& CombinedPattern::factsOf(std::size_t k)
{
    if (m_facts.size() < m_alternatives.size())
        m_facts.resize(m_alternatives.size());
    std::optional<AlternativeFacts>& facts = m_facts[k];
    if (!facts) {
        // The groups counted in the text must be the engine's, or the patterns made of a part of
        // the alternatives would number them apart; an alternative that does not compile alone is
        // not looked at further either.
        RegexSearch alone(m_alternatives[k]);
        alone.setCaseSensitive(m_search.caseSensitive());
        alone.setDotMatchesAll(m_search.dotMatchesAll());
        const bool separable =
            standsAlone(m_alternatives[k]) && alone.groupCount() == CaptureGroupCounter::count(m_alternatives[k]);
        facts = AlternativeFacts{separable, separable ? alone.startCharacters() : std::nullopt};
    }
    return *facts;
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
    bool othersKnown = cursor.othersFrom >= 0 && start >= cursor.othersFrom && start <= cursor.othersUntil;
    const auto othersAt = [&] { return cursor.othersMatch ? cursor.othersMatch->start : size + 1; };
    const auto wordStartsAt = [&](int p) {
        const char32_t c = text[static_cast<std::size_t>(p)];
        return m_keywords.mayStartWith(c) && (p == 0 || !KeywordTable::isWordChar(text[static_cast<std::size_t>(p) - 1]));
    };

    // One pass over the text: at each place the other alternatives that can start there are tried,
    // until one matches (it is remembered for the searches after this one), and a word a keyword
    // can start with is looked up.
    for (int p = start;; ++p) {
        if (othersKnown && p >= othersAt()) {
            if (p == othersAt() && p < size && wordStartsAt(p)) {
                // A keyword and another alternative at one place: the earlier alternative wins.
                KeywordTable::Hit hit;
                const auto found = m_keywords.at(text, static_cast<std::size_t>(p), caseSensitive(), hit);
                if (found == KeywordTable::Result::Unsure)
                    return search(regex, text, start, data);
                if (found == KeywordTable::Result::Found && hit.alternative < cursor.othersOrder)
                    return Match{hit.start, hit.end, hit.alternative, hit.start, hit.end - hit.start};
            }
            return cursor.remembered();
        }
        if (p >= size) {
            if (othersKnown)
                return std::nullopt;
            const int end = m_branchesAt[endOfText];
            if (end >= 0 && matchBranchesAt(*m_branches[static_cast<std::size_t>(end)], text, start, size, data, cursor))
                return cursor.remembered();
            cursor.othersFrom = start;
            cursor.othersUntil = size;
            cursor.othersMatch.reset();
            return std::nullopt;
        }
        const char32_t c = text[static_cast<std::size_t>(p)];
        if (c >= 0x80)
            return search(regex, text, start, data); // letter case outside ASCII: the engine decides
        if (!othersKnown) {
            if (const int at = m_branchesAt[c]; at >= 0) {
                const bool insideWord = p > 0 && KeywordTable::isWordChar(c)
                                        && KeywordTable::isWordChar(text[static_cast<std::size_t>(p) - 1]);
                if (insideWord) {
                    matchBranchesAt(*m_allOthers, text, start, p, data, cursor);
                    othersKnown = true;
                    --p; // look again with what was found
                    continue;
                }
                if (matchBranchesAt(*m_branches[static_cast<std::size_t>(at)], text, start, p, data, cursor)) {
                    othersKnown = true;
                    --p; // weigh it against a keyword at the same place
                    continue;
                }
            }
        }
        if (wordStartsAt(p)) {
            KeywordTable::Hit hit;
            const auto found = m_keywords.at(text, static_cast<std::size_t>(p), caseSensitive(), hit);
            if (found == KeywordTable::Result::Unsure)
                return search(regex, text, start, data);
            if (found == KeywordTable::Result::Found)
                return Match{hit.start, hit.end, hit.alternative, hit.start, hit.end - hit.start};
        }
        // No keyword starts inside a word; where no other alternative can start either, the rest
        // of the word is passed over at once.
        if (!othersKnown && KeywordTable::isWordChar(c)) {
            while (p + 1 < size) {
                const char32_t after = text[static_cast<std::size_t>(p) + 1];
                if (after >= 0x80 || !KeywordTable::isWordChar(after) || m_branchesAt[after] >= 0)
                    break;
                ++p;
            }
        }
    }
}

bool CombinedPattern::matchBranchesAt(const Branches& branches, std::u32string_view text, int start, int at,
                                      CompiledRegex::MatchData& data, Cursor& cursor) const
{
    // The match is made in place in the cursor: a copy of a match just written piece by piece
    // would be read back before the writes settle, which stalls.
    if (branches.whitespaceOnly) {
        const int length =
            at < static_cast<int>(text.size()) ? whitespaceMatchLength(text, static_cast<std::size_t>(at)) : 0;
        if (length == 0)
            return false;
        cursor.othersMatch.emplace(Match{at, at + length, 0, at, length});
        cursor.othersOrder = 0;
    } else {
        const CompiledRegex& regex = branches.search.compiledRegex();
        if (!regex.match(text, static_cast<std::size_t>(at), data)) {
            if (!branches.search.anchored()) {
                cursor.othersFrom = start;
                cursor.othersUntil = static_cast<int>(text.size());
                cursor.othersMatch.reset();
            }
            return false;
        }
        const int label = data.count() - 1;
        const int matchStart = data.start(0);
        const int matchEnd = data.end(0);
        // The alternative that matched is the one whose group took part. When that group holds
        // the whole match, the attribution names it too (the groups before it took no part); an
        // empty match is the first alternative's in the whole pattern, whose first group then has
        // the same text.
        int order = 0;
        bool wholeGroup = false;
        for (std::size_t j = 0; j < branches.groupIndex.size(); ++j) {
            const int group = branches.groupIndex[j];
            if (group < data.count() && data.start(group) >= 0) {
                order = branches.alternatives[j];
                wholeGroup = data.start(group) == matchStart && data.end(group) == matchEnd;
                break;
            }
        }
        int alternative = 0;
        if (matchEnd > matchStart) {
            if (wholeGroup) {
                alternative = order;
            } else {
                const int j = MatchAttribution::alternativeOf(data, text, branches.alternativeOfGroup);
                alternative = j < 0 ? -1 : branches.alternatives[static_cast<std::size_t>(j)];
            }
        }
        cursor.othersMatch.emplace(
            Match{matchStart, matchEnd, alternative, data.start(label), data.end(label) - data.start(label)});
        cursor.othersOrder = order;
    }
    cursor.othersFrom = start;
    cursor.othersUntil = cursor.othersMatch->start;
    return true;
}

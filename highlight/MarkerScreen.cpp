#include "highlight/MarkerScreen.h"

#include "highlight/CombinedPattern.h"
#include "platform/CharacterScan.h"
#include "platform/CompiledRegex.h"
#include "platform/LineStartFilter.h"
#include "platform/RegexException.h"
#include "platform/RegexSearch.h"

#include <algorithm>
#include <bit>
#include <optional>

MarkerScreen::MarkerScreen(const std::vector<BlockMarker>& markers) : m_markers(&markers)
{
    const std::size_t count = std::min(markers.size(), screened);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint64_t bit = std::uint64_t{1} << k;
        m_all |= bit;
        // A pattern that does not compile has no filter: its search raises the error in turn.
        const LineStartFilter* const filter = markers[k].pattern.compiledRegex().lineStartFilter();
        if (!filter) {
            m_onEmpty |= bit;
            for (std::uint64_t& may : m_byFirst)
                may |= bit;
            continue;
        }
        const RegexTree::CharSet beginnings = filter->lineBeginnings();
        for (char32_t c = 0; c < ascii; ++c) {
            if (beginnings.has(c))
                m_byFirst[c] |= bit;
        }
    }
}

int MarkerScreen::firstHit(std::u32string_view text, bool singleLine) const
{
    const std::vector<BlockMarker>& markers = *m_markers;
    // The first character tells only where no other line starts in the text.
    std::uint64_t candidates = m_all;
    if (text.empty())
        candidates = m_onEmpty;
    else if (singleLine && text.front() < ascii)
        candidates = m_byFirst[text.front()];
    // In the markers' order: the first that hits wins.
    for (; candidates != 0; candidates &= candidates - 1) {
        const int k = std::countr_zero(candidates);
        if (hits(markers[static_cast<std::size_t>(k)].pattern, text))
            return k;
    }
    for (std::size_t k = screened; k < markers.size(); ++k) {
        if (hits(markers[k].pattern, text))
            return static_cast<int>(k);
    }
    return -1;
}

int MarkerScreen::firstHit(const std::vector<BlockMarker>& markers, std::u32string_view text)
{
    std::optional<bool> singleLine; // asked of the first marker with a quick "no"
    for (std::size_t k = 0; k < markers.size(); ++k) {
        const RegexSearch& pattern = markers[k].pattern;
        if (const LineStartFilter* const filter = pattern.compiledRegex().lineStartFilter()) {
            if (!singleLine)
                singleLine = !LineStartFilter::holdsLineBreak(text);
            if (*singleLine && !filter->mayMatchLine(text))
                continue;
        }
        if (hits(pattern, text))
            return static_cast<int>(k);
    }
    return -1;
}

bool MarkerScreen::hits(const RegexSearch& marker, std::u32string_view text)
{
    const CompiledRegex& regex = marker.compiledRegex();
    // A look for one character, where the engine's call would cost more before it looked for it.
    if (const std::optional<char32_t> required = regex.requiredCharacter();
        required && !CharacterScan::holds(text, *required))
        return false;
    try {
        // A marker is shared by every editor; the search state is the calling thread's.
        if (marker.matchLimit() == RegexSearch::defaultMatchLimit)
            return regex.match(text, 0, CombinedPattern::threadMatchData());
        RegexSearch search(marker);
        return search.searchView(text, 0).has_value();
    } catch (const RegexLimitException&) {
        return false; // a marker that cannot tell on this line does not hit it
    }
}

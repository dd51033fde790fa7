/*
 * Traces a match of a combined pattern back to the alternative that produced it. One function
 * turns the alternatives' wrapping group numbers into a table indexed by group; the other walks a
 * match's groups in ascending order and looks up the first that equals the whole match.
 */
#include "highlight/MatchAttribution.h"

#include "platform/CaseFold.h"

#include <cstddef>
#include <string>

int MatchAttribution::alternativeOf(const CompiledRegex::MatchData& data, std::u32string_view subject,
                                    const std::vector<int>& alternativeOfGroup)
{
    const int wholeStart = data.start(0);
    const int wholeLength = data.end(0) - wholeStart;
    for (int i = 1; i < data.count(); ++i) {
        const int start = data.start(i);
        // A group that took no part has the empty text, so it equals an empty whole match.
        const int length = start < 0 ? 0 : data.end(i) - start;
        if (length != wholeLength)
            continue;
        const auto piece = [&](int from) {
            return std::u32string(subject.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(length)));
        };
        // Testing for an empty match first also keeps piece() from a start of -1, on which substr
        // would throw.
        const bool equal = wholeLength == 0 || start == wholeStart || CaseFold::equals(piece(start), piece(wholeStart));
        if (!equal)
            continue;
        // The table ends at the highest wrapping group, so a later group lies past it.
        return static_cast<std::size_t>(i) < alternativeOfGroup.size() ? alternativeOfGroup[static_cast<std::size_t>(i)]
                                                                      : -1;
    }
    return 0;
}

std::vector<int> MatchAttribution::alternativesOfGroups(const std::vector<int>& groupIndex)
{
    std::vector<int> alternatives;
    // Walking backwards lets earlier alternatives overwrite later ones: {1, 3, 1} gives {-1, 0,
    // -1, 1}.
    for (std::size_t k = groupIndex.size(); k-- > 0;) {
        const int group = groupIndex[k];
        if (group < 0)
            continue;
        if (alternatives.size() <= static_cast<std::size_t>(group))
            alternatives.resize(static_cast<std::size_t>(group) + 1, -1);
        alternatives[static_cast<std::size_t>(group)] = static_cast<int>(k); // the earliest wins
    }
    return alternatives;
}

#pragma once

#include "platform/CompiledRegex.h"

#include <string_view>
#include <vector>

// Tells which alternative of a combined pattern ("(p1)|(p2)|...") a match came from: the first
// group whose text equals the whole match (letter case ignored) is the wrapping group of the
// alternative that matched, since the groups of the other alternatives took no part.
class MatchAttribution {
public:
    // The alternative whose wrapping group is the first group equal to the match in subject (the
    // text data's search searched); alternativeOfGroup maps a group number to its alternative, -1
    // for a group that wraps none. 0 when no group equals the match; -1 when the group found is
    // no wrapping group (the counted groups disagree with the pattern's real ones).
    static int alternativeOf(const CompiledRegex::MatchData& data, std::u32string_view subject,
                             const std::vector<int>& alternativeOfGroup);

    // alternativeOfGroup for the wrapping group numbers of the alternatives, in order: the first
    // alternative a group wraps.
    static std::vector<int> alternativesOfGroups(const std::vector<int>& groupIndex);
};

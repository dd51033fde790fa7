#pragma once

#include <vector>

class RegexMatch;

// Tells which alternative of a combined pattern ("(p1)|(p2)|...") a match came from: the first
// group whose text equals the whole match (letter case ignored) is the wrapping group of the
// alternative that matched, since the groups of the other alternatives took no part.
class MatchAttribution {
public:
    // The position in groupIndex (wrapping group numbers, one per alternative) of the matching
    // alternative; 0 when no group equals the match; -1 when the group found is no wrapping group
    // (the counted groups disagree with the pattern's real ones).
    static int alternativeOf(const RegexMatch& match, const std::vector<int>& groupIndex);
};

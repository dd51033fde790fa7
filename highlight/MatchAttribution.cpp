#include "highlight/MatchAttribution.h"

#include "platform/CaseFold.h"
#include "platform/RegexMatch.h"

#include <algorithm>

int MatchAttribution::alternativeOf(const RegexMatch& match, const std::vector<int>& groupIndex)
{
    const int wholeStart = match.start();
    const int wholeLength = match.length();
    for (int i = 1; i < match.subExpressionCount(); ++i) {
        // A group that took no part has the empty text, so it equals an empty whole match.
        if (match.subExpressionLength(i) != wholeLength)
            continue;
        const bool equal = wholeLength == 0 || match.subExpressionStart(i) == wholeStart
                           || CaseFold::equals(match.subExpressionString(i), match.text());
        if (!equal)
            continue;
        const auto it = std::find(groupIndex.begin(), groupIndex.end(), i);
        return it == groupIndex.end() ? -1 : static_cast<int>(it - groupIndex.begin());
    }
    return 0;
}

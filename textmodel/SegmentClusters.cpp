#include "textmodel/SegmentClusters.h"

#include "platform/GraphemeClusters.h"
#include "textmodel/SegmentList.h"
#include "textmodel/TextSegment.h"

#include <QChar>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace {
bool isHangul(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF);
}

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// The letters that a cluster begins with and goes on past (the format characters that do are
// looked at by their kind).
bool isPrependLetter(char32_t c)
{
    return c == 0x0D4E || c == 0x111C2 || c == 0x111C3 || c == 0x1193F || c == 0x11941 || c == 0x11A3A
        || (c >= 0x11A84 && c <= 0x11A89) || c == 0x11D46;
}

// Whether a cluster may carry on past a start, by the two characters either side of it: a mark, a
// joiner or another format character, an emoji modifier or tag, the letters that attach as marks,
// Hangul jamo joining into a syllable, a pair of regional indicators, or a character that begins a
// cluster and carries it on (the Arabic number signs and the like). Only these need the clusters
// found; nearly every line has none beside a start, and ASCII (CR LF aside, which no highlighting
// splits) never carries a cluster on.
bool mayCarryOn(std::u32string_view text, int start)
{
    const auto at = static_cast<std::size_t>(start);
    if (start <= 0 || at >= text.size() || (text[at] < 0x80 && text[at - 1] < 0x80))
        return false;
    const char32_t c = text[at];
    const char32_t before = text[at - 1];
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        break;
    }
    return (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x0E33 || c == 0x0EB3 || c == 0xFF9E || c == 0xFF9F
        || (isHangul(c) && isHangul(before)) || (isRegionalIndicator(c) && isRegionalIndicator(before))
        || QChar::category(before) == QChar::Other_Format || isPrependLetter(before);
}

} // namespace

void SegmentClusters::keepWhole(std::u32string_view text, SegmentList& segments)
{
    // Most lines are ASCII: one pass over their characters, which the compiler runs several at a
    // time, spares them the walk along their segments.
    if (std::reduce(text.begin(), text.end(), char32_t{0}, std::bit_or<>()) < 0x80)
        return;
    bool any = false;
    segments.forEachRange([&](int offset, int, int) { any = any || mayCarryOn(text, offset); });
    if (!any)
        return;

    struct Range {
        int offset;
        int type;
    };
    std::vector<Range> ranges;
    segments.forEachRange([&](int offset, int, int type) { ranges.push_back({offset, type}); });
    // Where the next placeholder starts, past which no cluster is taken.
    std::vector<int> bounds(ranges.size());
    int bound = static_cast<int>(text.size());
    for (std::size_t i = ranges.size(); i-- > 0;) {
        bounds[i] = bound;
        if (ranges[i].type == TextSegment::TypePlaceholder)
            bound = ranges[i].offset;
    }
    std::optional<GraphemeClusters> clusters;
    std::vector<int> starts;
    starts.reserve(ranges.size());
    bool moved = false;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        int start = ranges[i].offset;
        // What a segment before took already stays taken.
        if (!starts.empty() && starts.back() > start)
            start = starts.back();
        const bool movable = i > 0 && ranges[i].type != TextSegment::TypePlaceholder
            && ranges[i].type != TextSegment::TypeLongTail && ranges[i - 1].type == TextSegment::TypeText;
        if (movable && mayCarryOn(text, start)) {
            if (!clusters)
                clusters.emplace(text);
            if (!clusters->beginsAt(start))
                start = std::min(clusters->nextBeginning(start), bounds[i]);
        }
        moved = moved || start != ranges[i].offset;
        starts.push_back(start);
    }
    if (moved)
        segments.moveStarts(starts);
}

#include "textmodel/SegmentClusters.h"

#include "platform/GraphemeClusters.h"
#include "textmodel/SegmentList.h"
#include "textmodel/TextSegment.h"


#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace {
// Whether a cluster may carry on past a start, by the two characters either side of it. Only these
// need the clusters found; nearly every line has none beside a start, and ASCII (CR LF aside, which
// no highlighting splits) never carries a cluster on.
bool mayCarryOn(std::u32string_view text, int start)
{
    const auto at = static_cast<std::size_t>(start);
    return start > 0 && at < text.size() && GraphemeClusters::mayCarryOn(text[at - 1], text[at]);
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

#include "textmodel/IndicatorRuns.h"

#include <algorithm>
#include <utility>

std::optional<IndicatorRuns::Stretch> IndicatorRuns::holdingBefore(int offset) const
{
    for (auto known = mKnown.rbegin(); known != mKnown.rend(); ++known) {
        if (known->first < offset && offset <= known->last)
            return *known;
    }
    return std::nullopt;
}

int IndicatorRuns::nearestEndBefore(int offset, int floor) const
{
    int nearest = floor;
    for (const Stretch& known : mKnown) {
        if (known.last < offset)
            nearest = std::max(nearest, known.last);
    }
    return nearest;
}

void IndicatorRuns::add(Stretch stretch)
{
    if (stretch.first >= stretch.last)
        return;
    // Stretches that overlap or touch join: both hold regional indicators alone, and so does their
    // span. It opens its run where its first part does. A joined stretch may reach others, and
    // those join too.
    for (auto known = mKnown.begin(); known != mKnown.end();) {
        if (known->first > stretch.last || stretch.first > known->last) {
            ++known;
            continue;
        }
        const bool opens = known->first < stretch.first   ? known->opens
                           : stretch.first < known->first ? stretch.opens
                                                          : known->opens || stretch.opens;
        stretch = {std::min(stretch.first, known->first), std::max(stretch.last, known->last), opens};
        mKnown.erase(known);
        known = mKnown.begin();
    }
    while (mKnown.size() >= capacity)
        mKnown.erase(mKnown.begin());
    mKnown.push_back(stretch);
}

void IndicatorRuns::carryThrough(int offset, int count, int inserted)
{
    const int changeEnd = offset + count;
    const int shift = inserted - count;
    std::vector<Stretch> kept;
    for (const Stretch& known : mKnown) {
        // Before the change, unchanged; behind it, moved, and opening its run only where the code
        // point before it was behind the change too.
        if (known.first < offset)
            kept.push_back({known.first, std::min(known.last, offset), known.opens});
        if (known.last > changeEnd) {
            const int first = std::max(known.first, changeEnd);
            kept.push_back({first + shift, known.last + shift, known.opens && first > changeEnd});
        }
    }
    mKnown = std::move(kept);
}

#include "textmodel/MarksDueList.h"

#include <algorithm>

namespace {

// A stretch whose madeTo lies above its from made no lines: it only carries on from there.
bool carries(const MarksDueList::Stretch& stretch)
{
    return stretch.madeTo < stretch.from;
}

// The last line a stretch reaches, whether it made its lines or only carries on from them.
int reach(const MarksDueList::Stretch& stretch)
{
    return std::max(stretch.from, stretch.madeTo);
}

} // namespace

void MarksDueList::clear()
{
    mAbove.clear();
    mBelow.clear();
    mShift = 0;
}

int MarksDueList::firstFrom() const
{
    if (!mAbove.empty())
        return mAbove.front().from;
    return mBelow.empty() ? -1 : nearestBelow().from;
}

void MarksDueList::moveCursorUp()
{
    const Stretch& last = mAbove.back();
    mBelow.push_back({last.from - mShift, last.madeTo - mShift});
    mAbove.pop_back();
    ++mSteps;
}

MarksDueList::Stretch MarksDueList::takeNearestBelow()
{
    const Stretch nearest = nearestBelow();
    mBelow.pop_back();
    // No stretch is left for the shift to move.
    if (mBelow.empty())
        mShift = 0;
    return nearest;
}

void MarksDueList::moveCursorDown()
{
    mAbove.push_back(takeNearestBelow());
    ++mSteps;
}

template <typename Before>
void MarksDueList::placeCursor(Before before)
{
    while (!mAbove.empty() && !before(mAbove.back()))
        moveCursorUp();
    while (!mBelow.empty() && before(nearestBelow()))
        moveCursorDown();
}

void MarksDueList::afterChange(int first, int replacedCount, int madeCount)
{
    const int replacedEnd = first + replacedCount;
    const int lastMade = first + madeCount - 1;
    // What was due in the lines replaced is due in the last line made; with none made, in the line
    // above the change, or at the top of the text in the line that now stands first.
    const auto moved = [&](int index) {
        return index >= replacedEnd ? index + madeCount - replacedCount : std::max(std::min(index, lastMade), 0);
    };
    const auto move = [&](Stretch stretch) {
        const bool carrying = carries(stretch);
        stretch.from = moved(stretch.from);
        stretch.madeTo = carrying ? stretch.from - 1 : moved(stretch.madeTo);
        return stretch;
    };
    placeCursor([first](const Stretch& s) { return s.from < first; });
    // Above the change only the last stretch can reach into it; the stretches that start in the
    // lines replaced end among the lines made; those below move with the shift.
    mMoved.clear();
    if (!mAbove.empty() && mAbove.back().madeTo >= first) {
        mMoved.push_back(move(mAbove.back()));
        mAbove.pop_back();
    }
    while (!mBelow.empty() && nearestBelow().from < replacedEnd) {
        mMoved.push_back(move(takeNearestBelow()));
        ++mSteps;
    }
    if (!mBelow.empty())
        mShift += madeCount - replacedCount;
    add({first, lastMade});
    for (const Stretch& stretch : mMoved)
        add(stretch);
}

void MarksDueList::add(Stretch stretch)
{
    stretch.madeTo = std::max(stretch.madeTo, stretch.from - 1);
    placeCursor([&stretch](const Stretch& s) { return s.from <= stretch.from; });
    // Stretches that touch are one: the walk goes on past the lines made exactly where their states
    // differ. The stretch may touch the one before the cursor, and that one the one before it: a
    // change that made no lines brings the stretches below it up against the one above it, with
    // one of them starting where the change did. Those further above end before it starts.
    mAbove.push_back(stretch);
    while (mAbove.size() > 1 && mAbove.back().from <= mAbove[mAbove.size() - 2].madeTo + 1) {
        const int madeTo = mAbove.back().madeTo;
        mAbove.pop_back();
        mAbove.back().madeTo = std::max(mAbove.back().madeTo, madeTo);
    }
    Stretch& merged = mAbove.back();
    while (!mBelow.empty() && nearestBelow().from <= merged.madeTo + 1) {
        merged.madeTo = std::max(merged.madeTo, takeNearestBelow().madeTo);
        ++mSteps;
    }
}

std::optional<MarksDueList::Stretch> MarksDueList::take(int line)
{
    placeCursor([line](const Stretch& s) { return reach(s) < line; });
    if (mBelow.empty())
        return std::nullopt;
    Stretch taken = takeNearestBelow();
    if (taken.from < line) {
        mAbove.push_back({taken.from, line - 1});
        taken.from = line;
    }
    return taken;
}

std::vector<MarksDueList::Stretch> MarksDueList::stretches() const
{
    std::vector<Stretch> all(mAbove);
    for (auto below = mBelow.rbegin(); below != mBelow.rend(); ++below)
        all.push_back({below->from + mShift, below->madeTo + mShift});
    return all;
}

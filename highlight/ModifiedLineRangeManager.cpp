#include "highlight/ModifiedLineRangeManager.h"

#include "platform/CriticalSectionGuard.h"

#include <algorithm>
#include <iterator>

void ModifiedLineRangeManager::AddRange(int offset, int length)
{
    if (length == 0)
        return;
    CriticalSectionGuard guard(mLock);
    mAdditions.fetch_add(1, std::memory_order_relaxed);
    int first = offset;
    int end = offset + length;
    // The first range the new lines overlap or touch, then every later one they reach.
    auto range = mRanges.upper_bound(first);
    if (range != mRanges.begin() && std::prev(range)->second >= first)
        --range;
    while (range != mRanges.end() && range->first <= end) {
        first = std::min(first, range->first);
        end = std::max(end, range->second);
        range = mRanges.erase(range);
    }
    mRanges.emplace_hint(range, first, end);
}

void ModifiedLineRangeManager::LinesReplaced(int first, int oldCount, int newCount)
{
    if (oldCount < 0 || newCount < 0 || oldCount == newCount)
        return;
    CriticalSectionGuard guard(mLock);
    mAdditions.fetch_add(1, std::memory_order_relaxed);
    const int oldEnd = first + oldCount;
    const int shift = newCount - oldCount;
    // The ranges wholly above the old lines stay as they are.
    auto range = mRanges.upper_bound(first);
    if (range != mRanges.begin() && std::prev(range)->second > first)
        --range;
    std::vector<std::pair<int, int>> moved;
    for (auto r = range; r != mRanges.end(); ++r) {
        // The part above the old lines stays, the part below them moves; what lay among them goes.
        if (r->first < first)
            moved.emplace_back(r->first, std::min(r->second, first));
        if (r->second > oldEnd)
            moved.emplace_back(std::max(r->first, oldEnd) + shift, r->second + shift);
    }
    mRanges.erase(range, mRanges.end());
    // Ranges that met around the dropped lines stay apart: the list never holds touching ranges.
    for (const auto& [start, end] : moved) {
        if (!mRanges.empty() && std::prev(mRanges.end())->second >= start) {
            int& last = std::prev(mRanges.end())->second;
            last = std::max(last, end);
        } else {
            mRanges.emplace_hint(mRanges.end(), start, end);
        }
    }
}

bool ModifiedLineRangeManager::RemoveLine(int lineIndex)
{
    CriticalSectionGuard guard(mLock);
    auto range = mRanges.upper_bound(lineIndex);
    if (range == mRanges.begin())
        return false;
    --range;
    const int start = range->first;
    const int end = range->second;
    if (lineIndex >= end)
        return false;
    // The pass takes the lines one by one from the front of a range: the range's node is kept and
    // given its new first line, so taking a line allocates nothing.
    if (lineIndex + 1 == end) {
        if (start < lineIndex)
            range->second = lineIndex;
        else
            mRanges.erase(range);
        return true;
    }
    if (start == lineIndex) {
        const auto after = std::next(range);
        auto node = mRanges.extract(range);
        node.key() = lineIndex + 1;
        mRanges.insert(after, std::move(node));
        return true;
    }
    range->second = lineIndex;
    mRanges.emplace_hint(std::next(range), lineIndex + 1, end);
    return true;
}

bool ModifiedLineRangeManager::RemoveNextLine(int& lineIndex)
{
    CriticalSectionGuard guard(mLock);
    if (mRanges.empty())
        return false;
    // The front line of the first range, as RemoveLine takes it.
    const auto range = mRanges.begin();
    lineIndex = range->first;
    if (range->second == lineIndex + 1) {
        mRanges.erase(range);
    } else {
        auto node = mRanges.extract(range);
        node.key() = lineIndex + 1;
        mRanges.insert(mRanges.begin(), std::move(node));
    }
    return true;
}

bool ModifiedLineRangeManager::NextLine(int from, int& lineIndex) const
{
    CriticalSectionGuard guard(mLock);
    auto range = mRanges.upper_bound(from);
    if (range != mRanges.begin() && std::prev(range)->second > from) {
        lineIndex = from;
        return true;
    }
    if (range == mRanges.end())
        return false;
    lineIndex = range->first;
    return true;
}

void ModifiedLineRangeManager::Clear()
{
    CriticalSectionGuard guard(mLock);
    mRanges.clear();
}

std::vector<DataRange> ModifiedLineRangeManager::Ranges() const
{
    CriticalSectionGuard guard(mLock);
    std::vector<DataRange> ranges;
    ranges.reserve(mRanges.size());
    for (const auto& [start, end] : mRanges)
        ranges.emplace_back(start, end - start);
    return ranges;
}

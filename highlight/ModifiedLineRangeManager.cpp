#include "highlight/ModifiedLineRangeManager.h"

#include "platform/CoopThread.h"
#include "platform/CriticalSectionGuard.h"

#include <algorithm>

void ModifiedLineRangeManager::AddRange(int offset, int length)
{
    if (length == 0)
        return;
    CriticalSectionGuard guard(mLock);
    const int end = offset + length;
    for (std::size_t i = 0; i < mRanges.size(); ++i) {
        const DataRange& r = mRanges[i];
        if (end < r.Offset()) {
            mRanges.insert(mRanges.begin() + static_cast<std::ptrdiff_t>(i), DataRange(offset, length));
            return;
        }
        if (r.EndOffset() < offset) {
            CoopThread::yieldAfterSlice();
            continue;
        }
        uniteWith(i, offset, end);
        return;
    }
    mRanges.emplace_back(offset, length);
}

void ModifiedLineRangeManager::LinesReplaced(int first, int oldCount, int newCount)
{
    if (oldCount < 0 || newCount < 0 || oldCount == newCount)
        return;
    CriticalSectionGuard guard(mLock);
    const int oldEnd = first + oldCount;
    const int shift = newCount - oldCount;
    std::vector<DataRange> moved;
    moved.reserve(mRanges.size() + 1);
    for (const DataRange& r : mRanges) {
        // The part above the old lines stays, the part below them moves; what lay among them goes.
        if (r.Offset() < first)
            moved.emplace_back(r.Offset(), std::min(r.EndOffset(), first) - r.Offset());
        if (r.EndOffset() > oldEnd) {
            const int from = std::max(r.Offset(), oldEnd);
            moved.emplace_back(from + shift, r.EndOffset() - from);
        }
    }
    mRanges.clear();
    // Ranges that met around the dropped lines stay apart: the list never holds touching ranges.
    for (const DataRange& r : moved) {
        if (!mRanges.empty() && mRanges.back().EndOffset() >= r.Offset())
            mRanges.back().setLength(std::max(mRanges.back().EndOffset(), r.EndOffset()) - mRanges.back().Offset());
        else
            mRanges.push_back(r);
    }
}

// The new lines [offset, end) overlap or touch the range at i: that range becomes the union,
// swallowing the ranges after it that the new lines reach.
void ModifiedLineRangeManager::uniteWith(std::size_t i, int offset, int end)
{
    while (i + 1 < mRanges.size() && mRanges[i + 1].EndOffset() <= end) {
        mRanges.erase(mRanges.begin() + static_cast<std::ptrdiff_t>(i + 1));
        CoopThread::yieldAfterSlice();
    }
    DataRange& r = mRanges[i];
    if (offset < r.Offset()) {
        r.setLength(r.Length() + r.Offset() - offset);
        r.setOffset(offset);
    }
    if (r.EndOffset() < end) {
        r.setLength(end - r.Offset());
        if (i + 1 < mRanges.size() && mRanges[i + 1].Offset() <= r.EndOffset()) {
            r.setLength(mRanges[i + 1].EndOffset() - r.Offset());
            mRanges.erase(mRanges.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
    }
}

bool ModifiedLineRangeManager::RemoveLine(int lineIndex)
{
    CriticalSectionGuard guard(mLock);
    for (std::size_t i = 0; i < mRanges.size(); ++i) {
        DataRange& r = mRanges[i];
        if (lineIndex < r.Offset())
            return false;
        if (lineIndex < r.EndOffset()) {
            if (lineIndex == r.Offset()) {
                r.setOffset(lineIndex + 1);
                r.setLength(r.Length() - 1);
                if (r.Length() == 0)
                    mRanges.erase(mRanges.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (lineIndex == r.EndOffset() - 1) {
                r.setLength(r.Length() - 1);
            } else {
                const DataRange rest(lineIndex + 1, r.EndOffset() - lineIndex - 1);
                r.setLength(lineIndex - r.Offset());
                mRanges.insert(mRanges.begin() + static_cast<std::ptrdiff_t>(i + 1), rest);
            }
            return true;
        }
        CoopThread::yieldAfterSlice();
    }
    return false;
}

bool ModifiedLineRangeManager::RemoveNextLine(int& lineIndex)
{
    CriticalSectionGuard guard(mLock);
    if (mRanges.empty())
        return false;
    lineIndex = mRanges.front().Offset();
    RemoveLine(lineIndex);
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
    return mRanges;
}

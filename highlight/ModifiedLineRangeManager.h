#pragma once

#include "platform/CriticalSection.h"
#include "platform/CriticalSectionGuard.h"
#include "textmodel/DataRange.h"

#include <atomic>
#include <map>
#include <vector>

// The lines whose highlighting is out of date, as sorted ranges of line indexes that neither
// overlap nor touch. The main thread adds while the highlighter thread takes lines out, so the
// list has a lock of its own; the lines lock is always taken before it, never while it is held.
// Whoever adds lines also reports an edit that changed the number of lines (LinesReplaced), so
// that the pending lines below it keep pointing at the same lines. Each addition and removal costs
// the logarithm of the number of ranges: a replace-all or its undo leaves hundreds of thousands
// of separate ranges.
class ModifiedLineRangeManager {
public:
    ModifiedLineRangeManager() = default;

    // Holds the list's lock across many calls of one thread, each of which then only re-enters
    // it: the highlighter holds it while it colours a batch of lines.
    class Hold {
    public:
        explicit Hold(ModifiedLineRangeManager& list) : mGuard(list.mLock) {}

    private:
        CriticalSectionGuard mGuard;
    };

    // Marks lines offset .. offset + length - 1 as pending.
    void AddRange(int offset, int length);
    // The oldCount lines from first on became newCount lines: pending lines among the old ones are
    // dropped (the new ones are added as changed lines), pending lines below them move along.
    void LinesReplaced(int first, int oldCount, int newCount);
    // Whether the line was pending; it no longer is.
    bool RemoveLine(int lineIndex);
    // Takes the lowest pending line; lineIndex is left alone when nothing is pending.
    bool RemoveNextLine(int& lineIndex);
    // The lowest pending line at or after `from`; lineIndex is left alone when there is none.
    bool NextLine(int from, int& lineIndex) const;
    void Clear();
    // The number of ranges, not of lines. Read without the lock: a concurrent addition only makes
    // the highlighter go through its passes once more.
    int RangeCount() const { return static_cast<int>(mRanges.size()); }
    // Counts the additions (AddRange, LinesReplaced): a walk that remembers it learns cheaply,
    // without the lock, whether lines became pending since it last looked.
    unsigned Additions() const { return mAdditions.load(std::memory_order_relaxed); }

    // The pending ranges, oldest first, for inspection.
    std::vector<DataRange> Ranges() const;

private:
    mutable CriticalSection mLock;
    // First line -> one past the last.
    std::map<int, int> mRanges;
    std::atomic<unsigned> mAdditions{0};
};

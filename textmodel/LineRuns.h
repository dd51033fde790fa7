#pragma once

#include <algorithm>
#include <utility>
#include <vector>

// A set of line indexes kept as runs of consecutive lines: what a walk over the lines met, added
// one line at a time in about the order of the lines, so that a whole block shown or folded away
// is one run.
class LineRuns {
public:
    LineRuns() = default;
    LineRuns(int first, int last) { addRange(first, last); }

    bool empty() const { return mRuns.empty(); }
    void add(int line) { addRange(line, line); }
    void addRange(int first, int last)
    {
        if (first > last)
            return;
        if (!mRuns.empty() && first >= mRuns.back().first && first <= mRuns.back().second + 1) {
            mRuns.back().second = std::max(mRuns.back().second, last);
            return;
        }
        mRuns.emplace_back(first, last);
    }
    bool contains(int line) const
    {
        return std::any_of(mRuns.begin(), mRuns.end(),
                           [line](const auto& run) { return run.first <= line && line <= run.second; });
    }

private:
    std::vector<std::pair<int, int>> mRuns;
};

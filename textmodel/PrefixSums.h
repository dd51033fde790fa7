#pragma once

#include <vector>

// The sums of the first counts of a list of counts, where a count changes and a sum is read in
// steps that grow with the logarithm of the list's length (a Fenwick tree): what the folds hide
// in each block of a million-line document is summed this way, so that the row of a line, or the
// line at a row, is found without a walk over the blocks.
class PrefixSums {
public:
    // Starts again from these counts.
    void assign(const std::vector<int>& counts);
    void add(int index, int change);
    // The sum of the counts before index.
    int sumBefore(int index) const;

private:
    // Entry i - 1 holds the sum of the counts (i - lowbit(i)) .. i - 1.
    std::vector<int> mTree;
};

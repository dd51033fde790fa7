#include "textmodel/PrefixSums.h"

#include <cstddef>

namespace {

std::size_t lowestBit(std::size_t i)
{
    return i & (~i + 1);
}

} // namespace

void PrefixSums::assign(const std::vector<int>& counts)
{
    // Each entry passes its sum up to the one entry that covers it too: built in one pass.
    mTree = counts;
    for (std::size_t i = 1; i <= mTree.size(); ++i) {
        const std::size_t parent = i + lowestBit(i);
        if (parent <= mTree.size())
            mTree[parent - 1] += mTree[i - 1];
    }
}

void PrefixSums::add(int index, int change)
{
    for (auto i = static_cast<std::size_t>(index) + 1; i <= mTree.size(); i += lowestBit(i))
        mTree[i - 1] += change;
}

int PrefixSums::sumBefore(int index) const
{
    int sum = 0;
    for (auto i = static_cast<std::size_t>(index); i > 0; i -= lowestBit(i))
        sum += mTree[i - 1];
    return sum;
}

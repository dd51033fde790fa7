#include "platform/LargeBlock.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;
// Below this a block is rounded up by too much of itself to be worth a huge page.
constexpr std::size_t smallestLarge = 4 * hugePage;

bool isLarge(std::size_t bytes)
{
    return bytes >= smallestLarge;
}

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + hugePage - 1) / hugePage * hugePage;
}

} // namespace

void* LargeBlock::allocate(std::size_t bytes)
{
    if (!isLarge(bytes)) {
        if (void* block = std::malloc(bytes == 0 ? 1 : bytes))
            return block;
        throw std::bad_alloc();
    }
    void* const block = std::aligned_alloc(hugePage, roundedUp(bytes));
    if (!block)
        throw std::bad_alloc();
    // Only advice: without huge pages the block is ordinary memory.
    madvise(block, roundedUp(bytes), MADV_HUGEPAGE);
    return block;
}

void LargeBlock::release(void* block, std::size_t) noexcept
{
    std::free(block);
}

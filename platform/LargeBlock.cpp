#include "platform/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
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

void LargeBlock::adviseHugePages(void* block, std::size_t bytes) noexcept
{
    if (!isLarge(bytes))
        return;
    // Every page the block touches, not only its whole huge pages: advice on a part of a mapping
    // would split it in several, and the allocator could then no longer grow the block where it
    // lies (a byte array's realloc) but would copy it.
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = start / page * page;
    const std::uintptr_t end = (start + bytes + page - 1) / page * page;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

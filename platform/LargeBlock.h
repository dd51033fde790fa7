#pragma once

#include <cstddef>

// Memory for a block of many megabytes (a document's text): asked of the system in huge pages
// where it offers them, so that filling the block costs a page fault per two megabytes instead
// of one per four kilobytes. A smaller block comes from the ordinary heap.
class LargeBlock {
public:
    LargeBlock() = delete;

    // Raises std::bad_alloc when the memory cannot be had.
    static void* allocate(std::size_t bytes);
    // Takes back a block from allocate of the same size.
    static void release(void* block, std::size_t bytes) noexcept;
    // Asks for huge pages for a block of many megabytes that another allocator made (a string's,
    // a byte array's), before it is filled: only advice. A smaller block is left as it is.
    static void adviseHugePages(void* block, std::size_t bytes) noexcept;
};

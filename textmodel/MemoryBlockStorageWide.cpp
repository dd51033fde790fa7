#include "textmodel/MemoryBlockStorageWide.h"

#include <algorithm>
#include <cstring>

MemoryBlockStorageWide::MemoryBlockStorageWide(int size)
    : Storage(static_cast<std::size_t>(std::max(size, 0)), U'\0')
{
}

int MemoryBlockStorageWide::ByteAt(int index) const
{
    // Callers read without a bounds check; a unit outside the block reads as 0 instead of
    // touching memory that is not ours.
    if (index < 0 || index >= Size())
        return 0;
    return static_cast<int>(Storage[static_cast<std::size_t>(index)] & 0xFFu);
}

void MemoryBlockStorageWide::Copy(const IBufferStorage& source, int sourceIndex, int targetIndex, int count)
{
    if (source.Size() == 0 || count <= 0 || sourceIndex < 0 || targetIndex < 0)
        return;
    const int n = std::min({count, source.Size() - sourceIndex, Size() - targetIndex});
    if (n <= 0)
        return;
    // Straight from block to block (moving the gap copies within this one, overlapping): text of
    // any size must not go through a string.
    std::memmove(Storage.data() + targetIndex, source.Data() + sourceIndex, static_cast<std::size_t>(n) * sizeof(char32_t));
}

int MemoryBlockStorageWide::Size() const
{
    return static_cast<int>(Storage.size());
}

void MemoryBlockStorageWide::resize(std::size_t newSize, bool fill)
{
    if (newSize > Storage.capacity())
        Storage.reserve(newSize); // exactly: the vector's own growth would double the block
    if (fill)
        Storage.resize(newSize, U'\0');
    else
        Storage.resize(newSize);
    // A large text replaced by a small one must not keep its memory; a block cut by a little
    // (a file decoded into room for one unit per byte) is not worth copying.
    if (Storage.capacity() - newSize > Storage.capacity() / wasteToCapacityRatio)
        Storage.shrink_to_fit();
}

void MemoryBlockStorageWide::setSize(int count)
{
    resize(static_cast<std::size_t>(std::max(count, 0)), true);
}

void MemoryBlockStorageWide::setSizeForOverwrite(int count)
{
    resize(static_cast<std::size_t>(std::max(count, 0)), false);
}

std::u32string MemoryBlockStorageWide::StringValue(int index, int count) const
{
    if (count <= 0 || index < 0 || index >= Size())
        return {};
    const int n = std::min(count, Size() - index);
    return std::u32string(Storage.data() + index, static_cast<std::size_t>(n));
}

void MemoryBlockStorageWide::setStringValue(int index, int count, const std::u32string& text)
{
    if (count <= 0 || index < 0 || index >= Size())
        return;
    const int n = std::min({count, static_cast<int>(text.size()), Size() - index});
    if (n > 0)
        std::copy_n(text.begin(), n, Storage.begin() + index);
}

#include "textmodel/MemoryBlockStorageWide.h"

#include <algorithm>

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
    const auto target = Storage.begin() + targetIndex;
    if (const auto* wide = dynamic_cast<const MemoryBlockStorageWide*>(&source)) {
        // Block to block: a rebuild of a large text must not go through a string.
        const auto from = wide->Storage.begin() + sourceIndex;
        if (wide == this)
            std::copy_n(std::vector<char32_t>(from, from + n).begin(), n, target);
        else
            std::copy_n(from, n, target);
        return;
    }
    const std::u32string units = source.StringValue(sourceIndex, n);
    std::copy(units.begin(), units.end(), target);
}

int MemoryBlockStorageWide::Size() const
{
    return static_cast<int>(Storage.size());
}

void MemoryBlockStorageWide::setSize(int count)
{
    const auto newSize = static_cast<std::size_t>(std::max(count, 0));
    const bool shrinking = newSize < Storage.size();
    Storage.resize(newSize, U'\0');
    // A large text replaced by a small one must not keep its memory.
    if (shrinking)
        Storage.shrink_to_fit();
}

std::u32string MemoryBlockStorageWide::StringValue(int index, int count) const
{
    if (count <= 0 || index < 0 || index >= Size())
        return {};
    const int n = std::min(count, Size() - index);
    const auto from = Storage.begin() + index;
    return std::u32string(from, from + n);
}

void MemoryBlockStorageWide::setStringValue(int index, int count, const std::u32string& text)
{
    if (count <= 0 || index < 0 || index >= Size())
        return;
    const int n = std::min({count, static_cast<int>(text.size()), Size() - index});
    if (n > 0)
        std::copy_n(text.begin(), n, Storage.begin() + index);
}

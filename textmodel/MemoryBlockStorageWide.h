#pragma once

#include "platform/LargeBlock.h"
#include "textmodel/IBufferStorage.h"

#include <memory>
#include <utility>
#include <vector>

// One code point per unit in one contiguous, zero-initialised block. Every unit value is kept as
// it is, U+0000 included: nothing here treats a zero unit as the end of a text.
class MemoryBlockStorageWide : public IBufferStorage {
public:
    explicit MemoryBlockStorageWide(int size = 0);

    int ByteAt(int index) const override;
    void Copy(const IBufferStorage& source, int sourceIndex, int targetIndex, int count) override;
    int Size() const override;
    void setSize(int count) override;
    void setSizeForOverwrite(int count) override;
    std::u32string StringValue(int index, int count) const override;
    void setStringValue(int index, int count, const std::u32string& text) override;
    const char32_t* Data() const override { return Storage.data(); }
    char32_t* Data() override { return Storage.data(); }

private:
    // Leaves a unit made without a value unwritten, so that growing the block for overwriting
    // does not fill it first; setSize still fills with zeros. A large block comes in huge pages.
    template <typename T>
    struct UnfilledAllocator : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = UnfilledAllocator<U>;
        };
        UnfilledAllocator() = default;
        template <typename U>
        UnfilledAllocator(const UnfilledAllocator<U>&) noexcept
        {
        }
        // A document's text is the largest block the program fills.
        T* allocate(std::size_t n) { return static_cast<T*>(LargeBlock::allocate(n * sizeof(T))); }
        void deallocate(T* block, std::size_t n) noexcept { LargeBlock::release(block, n * sizeof(T)); }
        template <typename U>
        void construct(U* unit) noexcept
        {
            ::new (static_cast<void*>(unit)) U;
        }
        template <typename U, typename... Args>
        void construct(U* unit, Args&&... args)
        {
            std::construct_at(unit, std::forward<Args>(args)...);
        }
    };

    // A block keeps unused room up to this part of its capacity after it was made smaller.
    static constexpr std::size_t wasteToCapacityRatio = 8;

    void resize(std::size_t newSize, bool fill);

    std::vector<char32_t, UnfilledAllocator<char32_t>> Storage;
};

#pragma once

#include "textmodel/IBufferStorage.h"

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
    std::u32string StringValue(int index, int count) const override;
    void setStringValue(int index, int count, const std::u32string& text) override;

private:
    std::vector<char32_t> Storage;
};

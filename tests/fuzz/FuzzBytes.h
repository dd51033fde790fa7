#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads numbers and text off a fuzz input, front to back; past the end everything reads as 0
// and empty, so any input is a whole program of operations.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

    bool atEnd() const { return mAt >= mSize; }
    int byte() { return atEnd() ? 0 : mData[mAt++]; }
    // Little-endian, as the seed script writes it.
    int word()
    {
        const int low = byte();
        return low | (byte() << 8);
    }
    // count bytes, each taken as the character with that code (Latin-1).
    std::u32string text(int count)
    {
        std::u32string result;
        for (int i = 0; i < count && !atEnd(); ++i)
            result += static_cast<char32_t>(byte());
        return result;
    }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mAt = 0;
};

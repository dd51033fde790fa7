#pragma once

#include <string>

// Where a gap buffer keeps its units. Indexes and counts are in characters (units), never bytes.
class IBufferStorage {
public:
    IBufferStorage() = default;
    IBufferStorage(const IBufferStorage&) = delete;
    IBufferStorage& operator=(const IBufferStorage&) = delete;
    virtual ~IBufferStorage() = default;

    // The low-order byte of the unit at an index.
    virtual int ByteAt(int index) const = 0;
    // Copies units of another storage, or of this one to an overlapping place, into this one,
    // as many as both sides hold.
    virtual void Copy(const IBufferStorage& source, int sourceIndex, int targetIndex, int count) = 0;
    virtual int Size() const = 0;
    // New units are U+0000.
    virtual void setSize(int count) = 0;
    // New units are left as they come, for a caller that writes them all at once right after:
    // filling a large block first would cost a load a second pass over it.
    virtual void setSizeForOverwrite(int count) = 0;
    virtual std::u32string StringValue(int index, int count) const = 0;
    virtual void setStringValue(int index, int count, const std::u32string& text) = 0;

    // The Size() units as one contiguous block, for work on many units at once (decoding a
    // file into place, reading the whole text): valid until the next change of the size.
    virtual const char32_t* Data() const = 0;
    virtual char32_t* Data() = 0;
};

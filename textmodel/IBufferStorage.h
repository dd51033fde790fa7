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
    // Copies units of another storage into this one, as many as both sides hold.
    virtual void Copy(const IBufferStorage& source, int sourceIndex, int targetIndex, int count) = 0;
    virtual int Size() const = 0;
    virtual void setSize(int count) = 0;
    virtual std::u32string StringValue(int index, int count) const = 0;
    virtual void setStringValue(int index, int count, const std::u32string& text) = 0;
};

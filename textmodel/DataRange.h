#pragma once

#include "platform/Object.h"

#include <string>

// A range given by a first position and a length: character offsets for text, line indexes for
// the dirty-line list and the lines in view.
class DataRange : public Object {
public:
    DataRange() : DataRange(0, 0) {}
    DataRange(int offset, int length) : mLength(length), moffset(offset) {}

    // Virtual: a line of the table reads its start from the table.
    virtual int Offset() const { return moffset; }
    void setOffset(int offset) { moffset = offset; }

    int Length() const { return mLength; }
    // A different length is stored first and then announced, so that a line can mark itself dirty.
    void setLength(int length);

    int EndOffset() const { return Offset() + mLength; }

    // "[offset,end[", for debugging only.
    std::u32string DebugDescription() const;

    // Whether x lies inside; an empty range contains nothing.
    virtual bool InRange(int x) const;
    // Ranges that only meet at an end count.
    bool OverlapsOrTouchesRange(const DataRange& other) const;
    bool OverlapsRange(const DataRange& other) const;

protected:
    virtual void LengthChanged() {}

private:
    int mLength = 0;
    int moffset = 0;
};

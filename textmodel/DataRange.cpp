/*
 * Changes a range's length and tests ranges through the virtual Offset(), so an override's start
 * is what counts.
 */
#include "textmodel/DataRange.h"

#include "platform/TextConvert.h"

void DataRange::setLength(int length)
{
    if (length == mLength)
        return;
    mLength = length;
    LengthChanged();
}

std::u32string DataRange::DebugDescription() const
{
    return TextConvert::toU32(QStringLiteral("[%1,%2[").arg(Offset()).arg(EndOffset()));
}

bool DataRange::InRange(int x) const
{
    return Offset() <= x && x < Offset() + Length();
}

bool DataRange::OverlapsOrTouchesRange(const DataRange& other) const
{
    return Offset() <= other.EndOffset() && other.Offset() <= EndOffset();
}

bool DataRange::OverlapsRange(const DataRange& other) const
{
    // An empty range strictly inside another counts as overlapping: [3,3[ against [0,5[ gives 3 <
    // 5 and 0 < 3.
    return Offset() < other.EndOffset() && other.Offset() < EndOffset();
}

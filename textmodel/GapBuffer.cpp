#include "textmodel/GapBuffer.h"

#include "platform/Exceptions.h"
#include "textmodel/MemoryBlockStorageWide.h"

#include <algorithm>
#include <cstdint>

GapBuffer::GapBuffer()
    : buffer(getBufferStorage(0))
{
}

QString GapBuffer::Stats() const
{
    return QStringLiteral("buffer physical: %1, logical: %2, gap: %3")
        .arg(buffer->Size())
        .arg(Length())
        .arg(GapLength());
}

void GapBuffer::setGapEnd(int value)
{
    mgapEnd = std::min(value, buffer->Size());
}

void GapBuffer::checkBounds(int index) const
{
    if (index < 0 || index > Length())
        throw OutOfBoundsException("Tried to access the buffer at invalid index.\nLogic length = "
                                   + std::to_string(Length()) + ", index = " + std::to_string(index));
}

std::unique_ptr<IBufferStorage> GapBuffer::getBufferStorage(int size) const
{
    return std::make_unique<MemoryBlockStorageWide>(size);
}

std::u32string GapBuffer::getCharAt(int offset) const
{
    if (offset < 0)
        return {};
    return buffer->StringValue(physicalIndex(offset), 1);
}

int GapBuffer::getByteAt(int offset) const
{
    if (offset < 0)
        return 0;
    return buffer->ByteAt(physicalIndex(offset));
}

std::u32string GapBuffer::getText(int offset, int count) const
{
    if (count < 1 || Length() == 0)
        return {};
    checkBounds(offset);
    // Cutting first keeps offset + count from overflowing and a huge count from allocating room
    // the text does not have.
    count = std::min(count, Length() - offset);
    if (offset + count <= gapStart || offset >= gapStart)
        return buffer->StringValue(physicalIndex(offset), count);

    // The range holds the gap's start: the part in front of the gap, then the part behind it.
    const int front = gapStart - offset;
    std::u32string text;
    text.reserve(static_cast<std::size_t>(count));
    text += buffer->StringValue(offset, front);
    text += buffer->StringValue(gapEnd(), count - front);
    return text;
}

void GapBuffer::insert(int offset, const std::u32string& text)
{
    replace(offset, 0, text);
}

bool GapBuffer::remove(int offset, int count)
{
    if (offset < 0 || offset > Length() || Length() == 0)
        return false;
    replace(offset, count, std::u32string());
    return true;
}

void GapBuffer::replace(int offset, int count, const std::u32string& text)
{
    checkBounds(offset);
    const int n = static_cast<int>(text.size());
    placeGap(offset);
    ensureBufferSize(n);
    // The characters behind the gap join it; a count past the end removes up to the end. A
    // negative count removes nothing: the gap may never end before it starts.
    const std::int64_t newEnd = std::int64_t(gapEnd()) + std::max(count, 0);
    setGapEnd(static_cast<int>(std::min<std::int64_t>(newEnd, buffer->Size())));
    buffer->setStringValue(offset, n, text);
    gapStart += n;
}

void GapBuffer::setText(const std::u32string& text)
{
    const int n = static_cast<int>(text.size());
    buffer->setSize(n);
    buffer->setStringValue(0, n, text);
    gapStart = n / 2;
    setGapEnd(n / 2);
}

void GapBuffer::placeGap(int offset)
{
    if (offset == gapStart || buffer->Size() == 0)
        return;
    const int gap = GapLength();
    if (offset < gapStart) {
        const int d = gapStart - offset;
        buffer->setStringValue(offset + gap, d, buffer->StringValue(offset, d));
        gapStart -= d;
        setGapEnd(gapEnd() - d);
    } else {
        const int d = offset - gapStart;
        buffer->setStringValue(gapStart, d, buffer->StringValue(gapEnd(), d));
        gapStart += d;
        setGapEnd(gapEnd() + d);
    }
}

void GapBuffer::ensureBufferSize(int required)
{
    // A fixed gap would make a large text be copied whole every couple of hundred keystrokes, so
    // the gap grows with the text; up to 32 × 256 characters the sizes are the fixed ones (a
    // grown gap is only shrunk once it is twice the grown size).
    const int growSize = std::max(defaultGapSize, Length() / gapToLengthRatio);
    const int shrinkLimit = std::max(defaultGapSize, 2 * Length() / gapToLengthRatio);

    const int gap = GapLength();
    int newGap = gap;
    if (gap < required || gap < minimumGapSize)
        newGap = std::max(required, growSize);
    else if (gap > shrinkLimit)
        newGap = std::max(required, minimumGapSize);
    if (newGap == gap)
        return;

    const int delta = newGap - gap;
    const int oldSize = buffer->Size();
    const int tail = oldSize - gapEnd();
    std::unique_ptr<IBufferStorage> rebuilt = getBufferStorage(oldSize + delta);
    rebuilt->Copy(*buffer, 0, 0, gapStart);
    rebuilt->Copy(*buffer, gapEnd(), rebuilt->Size() - tail, tail);
    buffer = std::move(rebuilt);
    setGapEnd(gapEnd() + delta);
}

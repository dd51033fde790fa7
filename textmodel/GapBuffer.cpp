#include "textmodel/GapBuffer.h"

#include "platform/Exceptions.h"
#include "platform/LargeBlock.h"
#include "platform/TextConvert.h"
#include "textmodel/MemoryBlockStorageWide.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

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
    std::u32string text;
    readText(offset, count, text);
    return text;
}

template <typename Take>
int GapBuffer::forEachPiece(int offset, int count, Take take) const
{
    if (count < 1 || Length() == 0)
        return 0;
    checkBounds(offset);
    // Cutting first keeps offset + count from overflowing and a huge count from allocating room
    // the text does not have.
    count = std::min(count, Length() - offset);
    const char32_t* const units = buffer->Data();
    if (offset + count <= gapStart || offset >= gapStart) {
        take(units + physicalIndex(offset), static_cast<std::size_t>(count));
        return count;
    }
    // The range holds the gap's start: the part in front of the gap, then the part behind it,
    // copied once each.
    const auto front = static_cast<std::size_t>(gapStart - offset);
    take(units + offset, front);
    take(units + gapEnd(), static_cast<std::size_t>(count) - front);
    return count;
}

void GapBuffer::readText(int offset, int count, std::u32string& into) const
{
    into.clear();
    if (count > 1 && count <= Length())
        into.reserve(static_cast<std::size_t>(count));
    forEachPiece(offset, count, [&into](const char32_t* piece, std::size_t length) { into.append(piece, length); });
}

int GapBuffer::copyText(int offset, int count, char32_t* into) const
{
    return forEachPiece(offset, count, [&into](const char32_t* piece, std::size_t length) {
        into = std::copy_n(piece, length, into);
    });
}

std::array<std::u32string_view, 2> GapBuffer::pieces() const
{
    const char32_t* const units = buffer->Data();
    return {std::u32string_view(units, static_cast<std::size_t>(gapStart)),
            std::u32string_view(units + gapEnd(), static_cast<std::size_t>(Length() - gapStart))};
}

bool GapBuffer::equals(std::u32string_view other) const
{
    if (other.size() != static_cast<std::size_t>(Length()))
        return false;
    const char32_t* const units = buffer->Data();
    const auto front = static_cast<std::size_t>(gapStart);
    return other.substr(0, front) == std::u32string_view(units, front)
        && other.substr(front) == std::u32string_view(units + gapEnd(), other.size() - front);
}

bool GapBuffer::holdsAt(int offset, std::u32string_view piece) const
{
    if (offset < 0 || offset > Length() || piece.size() > static_cast<std::size_t>(Length() - offset))
        return false;
    if (piece.empty())
        return true;
    bool same = true;
    std::size_t at = 0;
    forEachPiece(offset, static_cast<int>(piece.size()), [&](const char32_t* units, std::size_t count) {
        same = same && piece.substr(at, count) == std::u32string_view(units, count);
        at += count;
    });
    return same;
}

std::u32string GapBuffer::keepLineEndingsApart(int offset, int count, std::u32string inserted) const
{
    const int end = offset + count;
    const bool loneCrBefore = holdsAt(offset - 1, U"\r") && !splitsLineEnding(offset);
    const bool loneLfAfter = holdsAt(end, U"\n") && !splitsLineEnding(end);
    // A removal: the LF after takes a CR of its own, so that the ending of the line the removal
    // emptied changes; the CR before stays as it is, and so does the line it ends, which a fold
    // may start.
    if (inserted.empty())
        return count > 0 && loneCrBefore && loneLfAfter ? std::u32string(1, U'\r') : std::u32string();
    // A CR goes in before the inserted LF rather than an LF after the CR before: a position at
    // offset stays where it was.
    if (loneCrBefore && inserted.front() == U'\n')
        inserted.insert(inserted.begin(), U'\r');
    if (loneLfAfter && inserted.back() == U'\r')
        inserted += U'\n';
    return inserted;
}

void GapBuffer::markBaseline()
{
    mUnchangedFront = Length();
    mUnchangedBack = Length();
}

bool GapBuffer::equalsBaseline(std::u32string_view baseline) const
{
    const int length = Length();
    if (baseline.size() != static_cast<std::size_t>(length))
        return false;
    // The span no untouched front or back covers; empty when nothing changed.
    const int begin = std::min(mUnchangedFront, length);
    const int end = std::max(begin, length - mUnchangedBack);
    const char32_t* const units = buffer->Data();
    const int beforeGapEnd = std::clamp(gapStart, begin, end);
    const auto span = [&](int from, int to, int physicalFrom) {
        return baseline.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))
            == std::u32string_view(units + physicalFrom, static_cast<std::size_t>(to - from));
    };
    return span(begin, beforeGapEnd, begin) && span(beforeGapEnd, end, beforeGapEnd + GapLength());
}

std::u32string GapBuffer::baselineCopy() const
{
    std::u32string copy;
    const int length = Length();
    const auto room = static_cast<std::size_t>(length + grownGapSize(length));
    copy.reserve(room);
    LargeBlock::adviseHugePages(copy.data(), room * sizeof(char32_t));
    for (const std::u32string_view piece : pieces())
        copy.append(piece);
    return copy;
}

void GapBuffer::updateBaseline(std::u32string& baseline)
{
    const int length = Length();
    auto begin = static_cast<std::size_t>(std::min(mUnchangedFront, length));
    auto end = static_cast<std::size_t>(std::max(std::min(mUnchangedFront, length), length - mUnchangedBack));
    auto back = static_cast<std::size_t>(length) - end;
    // The changes keep the untouched front and back within the baseline; a baseline that was not
    // the one marked is copied whole rather than read outside its end.
    if (back > baseline.size() || begin > baseline.size() - back) {
        begin = 0;
        end = static_cast<std::size_t>(length);
        back = 0;
    }
    const std::size_t oldEnd = baseline.size() - back;
    if (end > oldEnd) {
        baseline.resize(static_cast<std::size_t>(length));
        std::memmove(baseline.data() + end, baseline.data() + oldEnd, back * sizeof(char32_t));
    } else if (end < oldEnd) {
        std::memmove(baseline.data() + end, baseline.data() + oldEnd, back * sizeof(char32_t));
        baseline.resize(static_cast<std::size_t>(length));
    }
    copyText(static_cast<int>(begin), static_cast<int>(end - begin), baseline.data() + begin);
    markBaseline();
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
    mLineEndsOfLoad.reset();
    const int n = static_cast<int>(text.size());
    const int removed = std::clamp(count, 0, Length() - offset);
    placeGap(offset);
    ensureBufferSize(n);
    // The characters behind the gap join it; a count past the end removes up to the end. A
    // negative count removes nothing: the gap may never end before it starts.
    const std::int64_t newEnd = std::int64_t(gapEnd()) + std::max(count, 0);
    setGapEnd(static_cast<int>(std::min<std::int64_t>(newEnd, buffer->Size())));
    buffer->setStringValue(offset, n, text);
    gapStart += n;
    mUnchangedFront = std::min(mUnchangedFront, offset);
    mUnchangedBack = std::min(mUnchangedBack, Length() - (offset + n));
    mIndicatorRuns.changed(offset, removed, n);
}

void GapBuffer::setText(const std::u32string& text)
{
    mLineEndsOfLoad.reset();
    mIndicatorRuns.clear();
    forgetBaseline();
    const int n = static_cast<int>(text.size());
    buffer->setSizeForOverwrite(n);
    std::copy_n(text.data(), n, buffer->Data());
    gapStart = n / 2;
    setGapEnd(n / 2);
}

void GapBuffer::setTextForEditing(const std::u32string& text)
{
    if (text.size() > longestText)
        throw OutOfBoundsException("A text of " + std::to_string(text.size()) + " characters is too long for the buffer.");
    mLineEndsOfLoad.reset();
    mIndicatorRuns.clear();
    forgetBaseline();
    const int n = static_cast<int>(text.size());
    const int gap = grownGapSize(n);
    buffer = getBufferStorage(0); // the old text goes first, so that both are never held at once
    buffer->setSizeForOverwrite(n + gap);
    const int half = n / 2;
    std::copy_n(text.data(), half, buffer->Data());
    std::copy_n(text.data() + half, n - half, buffer->Data() + half + gap);
    gapStart = half;
    setGapEnd(half + gap);
}

void GapBuffer::setTextFromUtf8(std::string_view utf8)
{
    // A byte decodes to one character at most, so the bytes bound the room the text needs.
    if (utf8.size() > longestText)
        throw OutOfBoundsException("A text of " + std::to_string(utf8.size()) + " bytes is too long for the buffer.");
    const int room = static_cast<int>(utf8.size());

    // The old text goes first, so that it and the new one are never held at once.
    forgetBaseline();
    mIndicatorRuns.clear();
    buffer = getBufferStorage(0);
    gapStart = 0;
    setGapEnd(0);
    buffer->setSizeForOverwrite(room + grownGapSize(room));
    std::vector<std::uint32_t> lineEnds;
    const int n = static_cast<int>(TextConvert::decodeUtf8(utf8, buffer->Data(), lineEnds));
    mLineEndsOfLoad = std::move(lineEnds);
    const int gap = grownGapSize(n);
    buffer->setSizeForOverwrite(n + gap);
    gapStart = n;
    setGapEnd(n + gap);
}

std::optional<std::vector<std::uint32_t>> GapBuffer::takeLineEndsOfLoad()
{
    std::optional<std::vector<std::uint32_t>> ends = std::move(mLineEndsOfLoad);
    mLineEndsOfLoad.reset();
    return ends;
}

std::u32string_view GapBuffer::contiguousText()
{
    placeGap(Length());
    return {buffer->Data(), static_cast<std::size_t>(Length())};
}

std::u32string_view GapBuffer::contiguousTextFrom(int offset)
{
    checkBounds(offset);
    placeGap(offset);
    if (buffer->Size() == 0)
        return {};
    return {buffer->Data() + gapEnd(), static_cast<std::size_t>(Length() - offset)};
}

void GapBuffer::placeGap(int offset)
{
    if (offset == gapStart || buffer->Size() == 0)
        return;
    // The characters between the old and the new place cross the gap in one move.
    if (offset < gapStart) {
        const int d = gapStart - offset;
        buffer->Copy(*buffer, offset, gapEnd() - d, d);
        gapStart -= d;
        setGapEnd(gapEnd() - d);
    } else {
        const int d = offset - gapStart;
        buffer->Copy(*buffer, gapEnd(), gapStart, d);
        gapStart += d;
        setGapEnd(gapEnd() + d);
    }
}

void GapBuffer::ensureBufferSize(int required)
{
    // A fixed gap would make a large text be copied whole every couple of hundred keystrokes, so
    // the gap grows with the text; up to 32 × 256 characters the sizes are the fixed ones (a
    // grown gap is only shrunk once it is twice the grown size).
    const int growSize = grownGapSize(Length());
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
    // The new gap's units are never read: the block is not filled before the text is copied in.
    std::unique_ptr<IBufferStorage> rebuilt = getBufferStorage(0);
    rebuilt->setSizeForOverwrite(oldSize + delta);
    rebuilt->Copy(*buffer, 0, 0, gapStart);
    rebuilt->Copy(*buffer, gapEnd(), rebuilt->Size() - tail, tail);
    buffer = std::move(rebuilt);
    setGapEnd(gapEnd() + delta);
}

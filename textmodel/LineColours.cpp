/*
 * Packs the highlighting of many lines into one array of 16-bit words: a head word for each line,
 * an index word if it has rare parts, then its runs. put picks the form of the runs (bytes, narrow
 * or wide) and records it in the head, which every reader decodes by. Parts held by pointer live
 * apart in mRare. A position is an offset into the array, so releasing a line only counts its
 * words as holes, and the space comes back when the lines are copied into a fresh store.
 */
#include "textmodel/LineColours.h"

#include "highlight/SymbolTable.h"
#include "textmodel/SegmentList.h"
#include "textmodel/TextPlaceholder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <utility>

LineColours::At LineColours::put(const SegmentList& words, std::vector<std::shared_ptr<TextPlaceholder>> placeholders,
                                 std::shared_ptr<SymbolTable> symbols, std::shared_ptr<HighlightContext> context,
                                 bool highlighted)
{
    // The head has room for maxCount runs at most. A refusal comes before anything is written, so
    // the store is unchanged.
    if (!words.isCompact() || words.compactRuns().size() > maxCount)
        return none;
    const std::span<const std::uint32_t> runs = words.compactRuns();
    const bool narrow = words.fitsNarrow();
    const auto& segmentPlaceholders = words.compactPlaceholders();
    const bool hasRare = !placeholders.empty() || !segmentPlaceholders.empty() || symbols || context;
    std::uint16_t head = static_cast<std::uint16_t>(runs.size() << flagBits);
    head |= narrow ? narrowFlag : 0;
    head |= highlighted ? highlightedFlag : 0;
    head |= hasRare ? rareFlag : 0;

    // The segments are packed apart first and appended in one piece: a store grows only by what
    // the line keeps.
    thread_local std::vector<std::uint16_t> packed;
    thread_local std::vector<std::uint16_t> bytes; // two a word
    // Wide runs are kept as they are, each in two words.
    const std::uint16_t* kept = reinterpret_cast<const std::uint16_t*>(runs.data());
    std::size_t keptWords = runs.size() * 2;
    if (narrow) {
        packed.resize(runs.size());
        words.copyNarrow(packed.data());
        kept = packed.data();
        keptWords = runs.size();
        // One word a run is room for the worst case, where each run takes two bytes.
        bytes.resize(runs.size());
        // A placeholder's run names it by its index: the palette would fill with them.
        if (const std::size_t written = segmentPlaceholders.empty()
                                            ? packBytes(packed.data(), runs.size(),
                                                        reinterpret_cast<unsigned char*>(bytes.data()))
                                            : 0) {
            // A result of 0, from a full palette, from placeholders or from a line without runs,
            // leaves the narrow form chosen above in place.
            head |= byteFlag;
            kept = bytes.data();
            // Rounded up to whole words: 5 bytes take 3 words. The spare byte is not read, since
            // readers stop after the run count.
            keptWords = (written + 1) / 2;
        }
    }
    const At at = static_cast<At>(mWords.size());
    mWords.push_back(head);
    if (hasRare) {
        auto part = std::make_unique<Rare>();
        part->placeholders = std::move(placeholders);
        part->segmentPlaceholders = segmentPlaceholders;
        part->symbols = std::move(symbols);
        part->context = std::move(context);
        // The index goes straight after the head, where rare, release and copyFrom look for it.
        mWords.push_back(placeRare(std::move(part)));
    }
    mWords.append(kept, keptWords);
    return at;
}

// Gives a look its index, adding it when new, or -1 when the palette is full. The table stores the
// index plus one, so that 0 can mean a look not met yet.
int LineColours::Palette::indexOf(std::uint16_t look)
{
    std::uint8_t& index = mIndexOf[look];
    if (index == 0) {
        if (mCount == size)
            return -1;
        mLooks[mCount++] = look;
        index = static_cast<std::uint8_t>(mCount);
    }
    return index - 1;
}

namespace {
static_assert(16 - SegmentList::narrowLengthBits == 9, "the palette knows a look by the bits above the length");
// With nine bits for the look, seven are left for the length, so a narrow run is at most 127 long.
constexpr std::uint16_t narrowLengthMask = (1u << SegmentList::narrowLengthBits) - 1;
// A byte of the byte form: the palette index above, the length below; a length of 0 there means
// that the length follows in a byte of its own.
constexpr unsigned byteLengthBits = 4;
constexpr unsigned byteLengthMask = (1u << byteLengthBits) - 1;
}

// Returns the bytes written, or 0 as soon as a look finds no place in the palette. Looks added
// before that point stay in the palette.
std::size_t LineColours::packBytes(const std::uint16_t* runs, std::size_t count, unsigned char* bytes)
{
    std::size_t written = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t run = runs[i];
        const int found = mPalette->indexOf(static_cast<std::uint16_t>(run >> SegmentList::narrowLengthBits));
        if (found < 0)
            return 0;
        const auto index = static_cast<unsigned>(found);
        const unsigned length = run & narrowLengthMask;
        if (length <= byteLengthMask) {
            // Index 3 with length 5 becomes the single byte 0x35. The length must not be 0 here,
            // because 0 marks the two-byte form.
            bytes[written++] = static_cast<unsigned char>(index << byteLengthBits | length);
        } else {
            // Index 3 with length 20 becomes 0x30 followed by 20.
            bytes[written++] = static_cast<unsigned char>(index << byteLengthBits);
            bytes[written++] = static_cast<unsigned char>(length);
        }
    }
    return written;
}

// Moves a line's colours here from another store. The old position is released there and must not
// be used again.
LineColours::At LineColours::copyFrom(LineColours& other, At at)
{
    // One list's blocks share its palette: the byte form reads the same in either.
    const std::size_t words = other.length(at);
    const At to = static_cast<At>(mWords.size());
    mWords.append(other.mWords.data() + at, words);
    if (mWords[to] & rareFlag) {
        std::unique_ptr<Rare>& part = other.mRare[other.mWords[at + 1]];
        // The index word just copied names a slot of the other store, so it is rewritten with the
        // part's slot in this one.
        mWords[to + 1] = placeRare(std::move(part));
    }
    other.release(at, words);
    return to;
}

void LineColours::release(At at)
{
    if (at != none)
        release(at, length(at));
}

// Takes the length from a caller that already knows it, which spares copyFrom a second walk over
// the bytes. The words stay where they are, so the positions of other lines remain valid.
void LineColours::release(At at, std::size_t words)
{
    if (mWords[at] & rareFlag) {
        mRare[mWords[at + 1]].reset();
        mFreeRare.push_back(mWords[at + 1]);
    }
    mHoles += words;
}

// Counts the head, the index word if there is one, and the runs. The byte form has to be walked
// because its size is not stored: three runs, one of them long, take 4 bytes, so 2 words, and 3
// with the head.
std::size_t LineColours::length(At at) const
{
    const std::uint16_t head = mWords[at];
    const std::size_t runs = runsAt(at);
    if (!(head & byteFlag))
        return runs - at + count(head) * ((head & narrowFlag) ? 1 : 2);
    const auto* const bytes = reinterpret_cast<const unsigned char*>(mWords.data() + runs);
    std::size_t read = 0;
    for (std::size_t i = count(head); i > 0; --i)
        read += (bytes[read] & byteLengthMask) ? 1 : 2;
    return runs - at + (read + 1) / 2;
}

const LineColours::Rare* LineColours::rare(At at) const
{
    return (mWords[at] & rareFlag) ? mRare[mWords[at + 1]].get() : nullptr;
}

// Freed slots are used first, so mRare grows only with the number of parts held at once.
std::uint16_t LineColours::placeRare(std::unique_ptr<Rare> part)
{
    if (mFreeRare.empty()) {
        mRare.push_back(std::move(part));
        return static_cast<std::uint16_t>(mRare.size() - 1);
    }
    const std::uint16_t index = mFreeRare.back();
    mFreeRare.pop_back();
    mRare[index] = std::move(part);
    return index;
}

const std::shared_ptr<HighlightContext>& LineColours::context(At at) const
{
    // A lasting empty pointer lets the method return a reference even for a line without rare
    // parts.
    static const std::shared_ptr<HighlightContext> nothing;
    const Rare* const part = rare(at);
    return part ? part->context : nothing;
}

const std::shared_ptr<SymbolTable>& LineColours::symbols(At at) const
{
    static const std::shared_ptr<SymbolTable> nothing;
    const Rare* const part = rare(at);
    return part ? part->symbols : nothing;
}

// Hands the colours over and releases them, so the position is spent afterwards. copyInto gives
// the same result and leaves the store as it was.
void LineColours::moveInto(At at, SegmentList& words, std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
                           std::shared_ptr<SymbolTable>& symbols, std::shared_ptr<HighlightContext>& context,
                           bool& highlighted)
{
    const std::uint16_t head = mWords[at];
    std::vector<std::shared_ptr<TextPlaceholder>> segmentPlaceholders;
    if (head & rareFlag) {
        Rare& part = *mRare[mWords[at + 1]];
        placeholders = std::move(part.placeholders);
        segmentPlaceholders = std::move(part.segmentPlaceholders);
        symbols = std::move(part.symbols);
        context = std::move(part.context);
    } else {
        // The outputs may still hold an earlier state of the line, which must not survive.
        placeholders.clear();
        symbols = nullptr;
        context = nullptr;
    }
    runsInto(at, words, std::move(segmentPlaceholders));
    highlighted = (head & highlightedFlag) != 0;
    // Comes last, since it destroys the rare part that the pointers were moved out of.
    release(at);
}

void LineColours::copyInto(At at, SegmentList& words, std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
                           std::shared_ptr<SymbolTable>& symbols, std::shared_ptr<HighlightContext>& context,
                           bool& highlighted) const
{
    const std::uint16_t head = mWords[at];
    const Rare* const part = rare(at);
    placeholders = part ? part->placeholders : std::vector<std::shared_ptr<TextPlaceholder>>();
    symbols = part ? part->symbols : nullptr;
    context = part ? part->context : nullptr;
    runsInto(at, words, part ? part->segmentPlaceholders : std::vector<std::shared_ptr<TextPlaceholder>>());
    highlighted = (head & highlightedFlag) != 0;
}

void LineColours::runsInto(At at, SegmentList& words,
                           std::vector<std::shared_ptr<TextPlaceholder>> segmentPlaceholders) const
{
    const std::uint16_t head = mWords[at];
    const std::uint16_t* const runs = mWords.data() + runsAt(at);
    const std::size_t runCount = count(head);
    if (head & byteFlag) {
        std::vector<std::uint16_t> narrow(runCount);
        const auto* bytes = reinterpret_cast<const unsigned char*>(runs);
        for (std::uint16_t& run : narrow) {
            const unsigned byte = *bytes++;
            // Undoes packBytes: 0x35 gives index 3 and length 5, while 0x30 takes its length from
            // the next byte.
            const unsigned length = (byte & byteLengthMask) ? (byte & byteLengthMask) : *bytes++;
            run = static_cast<std::uint16_t>(mPalette->look(static_cast<int>(byte >> byteLengthBits))
                                                 << SegmentList::narrowLengthBits
                                             | length);
        }
        words.assignRuns(std::span<const std::uint16_t>(narrow), std::move(segmentPlaceholders));
    } else if (head & narrowFlag) {
        words.assignRuns(std::span<const std::uint16_t>(runs, runCount), std::move(segmentPlaceholders));
    } else {
        // Wide runs lie in pairs of words, not necessarily aligned for reading as 32-bit ones.
        std::vector<std::uint32_t> wide(runCount);
        std::memcpy(wide.data(), runs, runCount * sizeof(std::uint32_t));
        words.assignRuns(std::span<const std::uint32_t>(wide), std::move(segmentPlaceholders));
    }
}

// Positions belong to the contents, so after a swap they have to be used with the store that now
// holds those contents.
void LineColours::swap(LineColours& other) noexcept
{
    std::swap(mPalette, other.mPalette);
    mWords.swap(other.mWords);
    std::swap(mHoles, other.mHoles);
    mRare.swap(other.mRare);
    mFreeRare.swap(other.mFreeRare);
}

void LineColours::reserve(std::size_t words)
{
    // Allocates exactly what is asked for, where append would grow by half.
    if (mWords.size() + words > mWords.capacity())
        mWords.reallocate(mWords.size() + words);
}

void LineColours::trim()
{
    // Slack of up to an eighth is kept: 800 words in a capacity of 900 stay put, in 901 they are
    // reallocated.
    if (mWords.capacity() - mWords.size() > mWords.size() / 8)
        mWords.reallocate(mWords.size());
}

// Memory from realloc has to go back through free, not delete.
void LineColours::Words::Free::operator()(std::uint16_t* words) const
{
    std::free(words);
}

void LineColours::Words::reallocate(std::size_t capacity)
{
    // Never below the words in use, so a smaller request cannot cut them off.
    capacity = std::max(capacity, mSize);
    // A realloc to zero bytes behaves differently between platforms, so an empty store is freed
    // here instead.
    if (capacity == 0) {
        mData.reset();
        mCapacity = 0;
        return;
    }
    void* const moved = std::realloc(mData.get(), capacity * sizeof(std::uint16_t));
    if (!moved)
        throw std::bad_alloc();
    // After a successful realloc the old pointer is no longer ours, so it is let go without being
    // freed. On failure the old block is still valid and mData still owns it.
    static_cast<void>(mData.release());
    mData.reset(static_cast<std::uint16_t*>(moved));
    mCapacity = capacity;
}

void LineColours::Words::append(const std::uint16_t* from, std::size_t count)
{
    // Growing by at least half keeps repeated small appends cheap: a full 100 words plus 3 goes to
    // 150, not 103.
    if (mSize + count > mCapacity)
        reallocate(std::max(mSize + count, mCapacity + mCapacity / 2));
    // With nothing to copy either pointer may be null, which memcpy does not allow even for zero
    // bytes.
    if (count > 0)
        std::memcpy(mData.get() + mSize, from, count * sizeof(std::uint16_t));
    mSize += count;
}

void LineColours::Words::swap(Words& other) noexcept
{
    mData.swap(other.mData);
    std::swap(mSize, other.mSize);
    std::swap(mCapacity, other.mCapacity);
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class HighlightContext;
class SegmentList;
class SymbolTable;
class TextPlaceholder;

// What highlighting gave the lines of one block of the line table whose objects nobody has asked
// for yet. A whole document is highlighted while only the lines on screen are ever made, so a line
// keeps its colours here until it is made, and then the line takes them over.
//
// A document has millions of lines: the colours of a block's lines lie one after another in one
// array of 16-bit words, and a line's entry holds only where its colours start. A line's colours
// are a word of count and flags, the index of its rare part where it has one, and its packed
// segments: one word each in the narrow form (see SegmentList::fitsNarrow), two otherwise, and
// where the narrow segments' looks are among the few the document's lines share (Palette), a
// byte each, two for a segment longer than fifteen characters. So a line costs no allocation of
// its own, and a block's colours are read and written in one piece of memory. Colours replaced or
// taken away leave a hole; the block packs its colours again once the holes outweigh what is kept
// (see LineBlock::packColours), so a keystroke's work stays within its block.
//
// No lock of its own: the line table's lines lock guards it, as it guards the whole table.
class LineColours {
public:
    // The looks and kinds of narrow segments a document's lines have in their byte form, each by
    // its index. A document's lines share a handful; the first ones met are taken, and one
    // stays at its index for as long as the list lives. The line table's, shared by its blocks.
    class Palette {
    public:
        static constexpr int size = 15;
        // The index of a narrow segment's look and kind, taken now if need be; -1 when full.
        int indexOf(std::uint16_t look);
        std::uint16_t look(int index) const { return mLooks[static_cast<std::size_t>(index)]; }

    private:
        // A narrow segment's look and kind: the bits above its length.
        static constexpr int looks = 1 << 9;
        std::uint16_t mLooks[size] = {};
        std::uint8_t mIndexOf[looks] = {}; // 1 + the index of a look; 0 = none
        int mCount = 0;
    };

    using At = std::uint32_t;
    // An entry without colours.
    static constexpr At none = UINT32_MAX;

    explicit LineColours(Palette& palette) : mPalette(&palette) {}
    Palette& palette() const { return *mPalette; }

    // Where a line's colours were put; `none` when they do not fit the packed form (too many
    // segments, or segments no longer compact): the line's object must hold them then.
    At put(const SegmentList& words, std::vector<std::shared_ptr<TextPlaceholder>> placeholders,
           std::shared_ptr<SymbolTable> symbols, std::shared_ptr<HighlightContext> context, bool highlighted);
    // The same colours in another block's store (a block being cut): where they are now put here.
    At copyFrom(LineColours& other, At at);
    // The line's colours go: their words become a hole.
    void release(At at);

    const std::shared_ptr<HighlightContext>& context(At at) const;
    const std::shared_ptr<SymbolTable>& symbols(At at) const;
    // Moves the colours at `at` into a line's parts and releases them.
    void moveInto(At at, SegmentList& words, std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
                  std::shared_ptr<SymbolTable>& symbols, std::shared_ptr<HighlightContext>& context, bool& highlighted);
    // Copies them there and keeps them, for a line made apart from the table (the parts that are
    // objects are shared).
    void copyInto(At at, SegmentList& words, std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
                  std::shared_ptr<SymbolTable>& symbols, std::shared_ptr<HighlightContext>& context,
                  bool& highlighted) const;

    // Whether the holes outweigh the kept colours, so that packing again is worth its copy.
    bool wantsPacking() const { return mHoles > minimumHoles && mHoles * 2 > mWords.size(); }
    // Packing: the kept colours are copied in a new order into a fresh store (copyFrom) that
    // replaces this one; swap gives the fresh one its place.
    void swap(LineColours& other) noexcept;
    // Room for about this many more words, asked for before a block's lines are first coloured,
    // so that the store grows once instead of doubling; and the room left over given back.
    void reserve(std::size_t words);
    void trim();
    std::size_t words() const { return mWords.size(); }
    std::size_t keptWords() const { return mWords.size() - mHoles; }

private:
    // What few lines have: placeholders, symbols, a context left open.
    struct Rare {
        std::vector<std::shared_ptr<TextPlaceholder>> placeholders;        // the line's list
        std::vector<std::shared_ptr<TextPlaceholder>> segmentPlaceholders; // those the segments refer to
        std::shared_ptr<SymbolTable> symbols;
        std::shared_ptr<HighlightContext> context; // open at the end of the line; nullptr = none
    };

    // The first word: the number of segments above the flags.
    static constexpr std::uint16_t narrowFlag = 1;
    static constexpr std::uint16_t highlightedFlag = 2;
    static constexpr std::uint16_t rareFlag = 4;
    static constexpr std::uint16_t byteFlag = 8;
    static constexpr int flagBits = 4;
    static constexpr std::uint32_t maxCount = UINT16_MAX >> flagBits;
    // Holes smaller than this are not worth packing.
    static constexpr std::size_t minimumHoles = 256;

    static std::size_t count(std::uint16_t head) { return head >> flagBits; }
    // A line's packed segments into words, which refer to the placeholders given.
    void runsInto(At at, SegmentList& words, std::vector<std::shared_ptr<TextPlaceholder>> segmentPlaceholders) const;
    // The first word of a line's segments.
    std::size_t runsAt(At at) const { return at + 1 + ((mWords[at] & rareFlag) ? 1 : 0); }
    // Writes narrow runs in the byte form (at most two bytes a run), where the palette holds their
    // looks; answers how many bytes they take, 0 when they stay narrow.
    std::size_t packBytes(const std::uint16_t* runs, std::size_t count, unsigned char* bytes);
    // The words a line's colours take, its first word included.
    std::size_t length(At at) const;
    const Rare* rare(At at) const;
    std::uint16_t placeRare(std::unique_ptr<Rare> rare);
    // release for colours whose length in words is known.
    void release(At at, std::size_t words);

    // The words, in memory of the C heap that grows and shrinks with realloc: the store of the
    // block being coloured is the newest piece of the heap, so it grows and gives back room in
    // place, and leaves no holes behind for the stores of the blocks after it to search through.
    class Words {
    public:
        std::size_t size() const { return mSize; }
        std::size_t capacity() const { return mCapacity; }
        std::uint16_t* data() { return mData.get(); }
        const std::uint16_t* data() const { return mData.get(); }
        std::uint16_t& operator[](std::size_t index) { return mData.get()[index]; }
        std::uint16_t operator[](std::size_t index) const { return mData.get()[index]; }
        void append(const std::uint16_t* from, std::size_t count);
        void push_back(std::uint16_t word) { append(&word, 1); }
        // Room for at least capacity words; exactly that many when it is less than the room held.
        void reallocate(std::size_t capacity);
        void swap(Words& other) noexcept;

    private:
        struct Free {
            void operator()(std::uint16_t* words) const;
        };
        std::unique_ptr<std::uint16_t, Free> mData;
        std::size_t mSize = 0;
        std::size_t mCapacity = 0;
    };

    Palette* mPalette;
    Words mWords;
    std::size_t mHoles = 0; // words of colours released
    // The rare parts, at the index the line's second word holds; released ones leave nullptr,
    // and their indexes wait in mFreeRare for the next rare part.
    std::vector<std::unique_ptr<Rare>> mRare;
    std::vector<std::uint16_t> mFreeRare;
};

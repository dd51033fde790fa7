#pragma once

#include "platform/Color.h"
#include "textmodel/LineBlock.h"
#include "textmodel/PrefixSums.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class GapBuffer;
struct ColouredText;
class HighlightContext;
class HighlightDefinition;
class TextLine;

// The lines of a document in order: their lengths, line-end lengths and line objects, kept so that
// a keystroke costs the same anywhere in a document of millions of lines.
//
// Lines live in blocks of a few hundred (LineBlock). A change of one line's length rewrites the
// starts of the later lines of its block and adds the difference to the start of each later
// block; a line inserted or removed moves only the entries of its own block. A line object is made
// only when somebody asks for the line, so a freshly loaded document costs a few bytes per line;
// a made line reads its start from its block, so its Offset() is exact after any change.
//
// No lock of its own: the line table's callers hold the lines lock. Logically const reads may make
// a line object (line()).
class LineList {
public:
    using LinePtr = std::shared_ptr<TextLine>;

    // A line being added: its length with its line end, and its object when it already has one.
    struct NewLine {
        int length = 0;
        int delimiterLength = 0;
        LinePtr line;
    };

    // Lines made on request get this tab width.
    explicit LineList(int tabWidth = 4);
    ~LineList();
    LineList(const LineList&) = delete;
    LineList& operator=(const LineList&) = delete;

    int size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    // The sum of all lines' lengths: the length of the text they cover.
    int totalLength() const { return mTotal; }
    void setTabWidth(int value) { mTabWidth = value; }

    int startOf(int index) const;
    int lengthOf(int index) const;
    int endOf(int index) const { return startOf(index) + lengthOf(index); }
    int delimiterLengthOf(int index) const;
    // The last line whose start is at or before offset; -1 for an offset before the text or when
    // there are no lines.
    int indexOfOffset(int offset) const;

    // The line object, made on the first request; nullptr for an index outside the list.
    LinePtr line(int index) const;
    LinePtr operator[](int index) const { return line(index); }
    LinePtr back() const { return line(mCount - 1); }
    // The line object when it was made; otherwise a fresh one as line() would make it (its place,
    // indentation and colours), which the list neither keeps nor follows: reading many lines this
    // way leaves the list as it was. Valid until the text changes; nullptr outside the list.
    LinePtr lineApart(int index) const;
    // The line object when it was made already; nullptr for a line still in its initial state
    // (visible, unfolded, unmarked; maybe highlighted, see contextAt and hasSymbolsAt) or outside
    // the list.
    const TextLine* peek(int index) const;

    // Highlights a line as TextLine::Highlight does, without making its object when it was not
    // made yet: the result waits in the line's place until the line is made. `coloured`, when
    // given, is what the definition made of the line's present text from context; a line whose
    // colours go elsewhere (a made or long line) is highlighted anew.
    std::shared_ptr<HighlightContext> highlight(int index, const HighlightDefinition* definition, const GapBuffer& buffer,
                                                const std::shared_ptr<HighlightContext>& context, Color textColor,
                                                ColouredText* coloured = nullptr);
    // The context open at the end of a line (made or not); nullptr outside the list.
    std::shared_ptr<HighlightContext> contextAt(int index) const;
    // Whether highlighting found symbols in a line (made or not).
    bool hasSymbolsAt(int index) const;
    // A line's indentation and block marks (made or not); nullptr outside the list.
    const LineIndentation* indentationAt(int index) const;
    // The same and the line's object when made, from one look-up: the folding walks read both of
    // every line they pass.
    struct MarksAndLine {
        const LineIndentation* indentation;
        const TextLine* made;
    };
    MarksAndLine marksAndLineAt(int index) const;
    // The same for a change: the block's summary of marks is forgotten, to be worked out again, and
    // the line noted for the folds (noteMarksChanged).
    LineIndentation* indentationToChange(int index);
    // The same for a change of the indentation alone (the indent, the statement a line continues),
    // which leaves the marks as they are: nothing is forgotten or noted.
    LineIndentation* indentationToIndent(int index);

    // Adds lines before index (index == size() appends). Each given object is attached to the
    // list; its length must be the given one.
    void insert(int index, std::vector<NewLine> lines);
    void insert(int index, LinePtr line);
    // Adds one line at the end, as a load does line by line.
    void append(const NewLine& line) { appendEntry(line); }
    // Removes the lines [first, end); their objects keep their last offset and stand alone.
    void erase(int first, int end);
    // Changes a line's length (and line end): makes the line, which marks itself modified when
    // the length changed, and moves every later line.
    void setLength(int index, int length, int delimiterLength);
    void clear();

    // The first of the longest lines; -1 when there are none. Cheap after a change: only the
    // changed blocks are measured again.
    int longestIndex() const;

    // The blocks, for walks that step over whole blocks: the block of a line, a block's first line
    // and line count, and the summary of its block marks (worked out when first asked for after
    // a change).
    int blockCount() const { return static_cast<int>(mBlocks.size()); }
    int blockOfLine(int index) const { return locate(index).block; }
    int firstLineOfBlock(int block) const { return mBlockFirst[static_cast<std::size_t>(block)]; }
    int linesInBlock(int block) const { return static_cast<int>(mBlocks[static_cast<std::size_t>(block)]->entries.size()); }
    const LineBlock::MarkSummary& markSummary(int block) const;
    // The marks of the line at `at` in a block, read without looking the line up.
    const LineIndentation& marksIn(int block, int at) const;

    // --- what folds hide, from the blocks' counts (LineBlock::hiddenLines)
    int hiddenCount() const { return mHidden; }
    // The hidden lines among the lines before index.
    int hiddenBefore(int index) const;
    // The first shown line at or after index; size() when there is none.
    int nextShown(int index) const;
    // The last shown line at or before index; -1 when there is none.
    int previousShown(int index) const;
    // The shown line at that row, row 0 being the first shown line; -1 past the last.
    int shownLineAtRow(int row) const;

    // --- the lines whose block marks changed since the folds were last settled over them (any
    // change of a line's marks notes the line, and the line table settles what it noted)
    void noteMarksChanged(int first, int last) const;
    // Puts the lines noted into `runs` (emptied first), in runs of consecutive lines in order, none
    // touching the next; the note is emptied. A run of changes all over the text settles the folds
    // over the lines it changed, not over all lines from its first change to its last. The two
    // lists trade their room, so that a key typed allocates nothing.
    void takeMarksChanged(std::vector<std::pair<int, int>>& runs);

    // Calls visit(index, line) for every line object made so far, in order.
    template <typename Visit>
    void forEachMadeLine(Visit visit) const
    {
        for (std::size_t b = 0; b < mBlocks.size(); ++b) {
            const LineBlock& block = *mBlocks[b];
            for (std::size_t i = 0; i < block.entries.size(); ++i) {
                if (TextLine* const made = block.lineOf(block.entries[i]))
                    visit(mBlockFirst[b] + static_cast<int>(i), *made);
            }
        }
    }

private:
    friend class LineBlock;

    // Blocks hold between one and twice this many lines; a longer block is cut into pieces of it.
    static constexpr int blockLines = 256;

    struct Place {
        int block;
        int at;
    };
    Place locate(int index) const;
    // The entry of a line and its block; both nullptr outside the list.
    struct Found {
        const LineBlock* block;
        const LineBlock::Entry* entry;
    };
    Found entryAt(int index) const;
    // Room for the colours of a block's lines, from what the lines coloured so far took.
    std::size_t expectedColourWords(const LineBlock& block) const;
    // Packs a block's colours again once their holes outweigh them.
    static void tidyColours(LineBlock& block);
    static int lengthAt(const LineBlock& block, int at);
    void attach(LineBlock& block, int at) const;
    void reattachFrom(LineBlock& block, int at) const;
    void splitBlock(int b);
    void renumberFrom(int b);
    // The block's lines changed: its longest line and its marks must be found again.
    void forgetLongest(int b)
    {
        mBlockLongest[static_cast<std::size_t>(b)] = -1;
        mBlocks[static_cast<std::size_t>(b)]->forgetMarks();
    }
    void appendEntry(const NewLine& made);
    // A block's count of hidden lines changed.
    void hiddenCountChanged(int block, int change) const;
    // The hidden lines of the blocks, summed; made again after the blocks were cut, dropped or
    // added, when their numbers moved.
    const PrefixSums& hiddenSums() const;

    // The looks of the blocks' colours in their byte form; before the blocks, which refer to it.
    mutable LineColours::Palette mPalette;
    std::vector<std::unique_ptr<LineBlock>> mBlocks;
    std::vector<int> mBlockStart; // where each block starts in the text
    std::vector<int> mBlockFirst; // the index of each block's first line
    // The length of each block's longest line, -1 while unknown: apart, so that finding the
    // longest line reads one small array.
    mutable std::vector<int> mBlockLongest;
    int mCount = 0;
    int mTotal = 0;
    int mTabWidth = 4;
    mutable int mHidden = 0;             // the sum of the blocks' hidden lines
    mutable PrefixSums mHiddenSums;
    mutable bool mHiddenSumsStale = true;
    mutable std::vector<std::pair<int, int>> mMarksChanged; // the lines noted by noteMarksChanged
    mutable int mLastBlock = 0; // the block of the last lookup: walks in order find the next at once
    // Words of packed colours put and characters of the lines they were put for, so far.
    std::uint64_t mColourWords = 0;
    std::uint64_t mColouredLength = 0;
};

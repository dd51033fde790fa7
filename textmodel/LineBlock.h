#pragma once

#include "textmodel/LineColours.h"
#include "textmodel/LineIndentation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class LineList;
class TextLine;

// A run of consecutive lines of a LineList. Each line's start is kept relative to the block, so a
// change of one line's length rewrites the starts of the lines after it in its own block only;
// the blocks after it move by one addition each to their start in the list.
//
// What a line holds beyond its place (its object once made, its waiting colours) the block keeps
// for its lines, and an entry only says where: a document has millions of lines, and an entry of
// 32 bytes with nothing behind it is what most of them cost.
class LineBlock {
public:
    using LinePtr = std::shared_ptr<TextLine>;

    struct Entry {
        int start = 0;                    // from the start of the block
        std::uint8_t delimiterLength = 0;
        std::uint32_t made = 0;           // 1 + the index of the line's object in the block; 0 = not made
        // What highlighting gave the line while it was not made, in the block's colours; it goes
        // into the line when made.
        LineColours::At colours = LineColours::none;
        // The line's indentation and block marks while it is not made; the made line holds them.
        LineIndentation indentation;
    };

    LineBlock(const LineList& owner, int index);

    // Where the block starts in the document, read from the owner so that moving every later
    // block stays one addition per block.
    int start() const;
    int index() const { return mIndex; }

    // The object of an entry's line; nullptr while it is not made.
    TextLine* lineOf(const Entry& entry) const
    {
        return entry.made ? mLines[entry.made - 1].get() : nullptr;
    }
    const LinePtr& linePtrOf(const Entry& entry) const;
    // Gives an entry that has no object one (nothing for nullptr).
    void setLine(Entry& entry, LinePtr line);
    // Lets go of what an entry holds, its object and its colours, for an entry leaving the block.
    void release(Entry& entry);
    // Takes over an entry of another block, its object and its colours, for a block being cut.
    void takeOver(LineBlock& from, Entry& entry);
    // Packs the colours of the block's lines again, without the holes, in the order of the lines.
    void packColours();

    std::vector<Entry> entries;
    // The waiting colours of the lines not made.
    LineColours colours;
    int textLength = 0; // the sum of the entries' lengths
    // Where the block's first longest line is; its length is kept by the list.
    int longestAt = 0;

    // What a walk for a block's partner line needs to know of the block's marks, so that it can
    // step over the whole block: a walk that enters the block with `depth` open blocks finds its
    // line inside exactly when the lowest depth reached at a candidate line is at or below
    // -depth. Walking up (to a block start) the depth rises at each end-only line and falls at
    // each start-only line; walking down, the other way round.
    struct MarkSummary {
        int endsLessStarts = 0;     // end-only lines less start-only lines
        int lowestAtStartUp = 1;    // walking up from the last line: the lowest depth at a start line
        int lowestAtEndDown = 1;    // walking down from the first line: the lowest depth at an end line
    };
    // Forgotten whenever a line of the block changes its marks or the block its lines; worked out
    // again by the list when next asked for.
    void forgetMarks() const { mMarks.reset(); }
    // A line of the block changed its marks: besides the summary, where a fold above it ends may
    // have moved, so the list notes the line for the folds to be settled over it.
    void marksChanged(const TextLine& line) const;

    // The lines of the block that a fold hides, counted as their objects are hidden, shown,
    // attached and taken out (a line never made is shown): a walk over the shown lines steps
    // over a block that shows none, and a row is found by counting blocks.
    int hiddenLines() const { return mHidden; }
    void countHidden(int change) const;

private:
    friend class LineList;
    const LineList* mOwner;
    int mIndex;
    mutable std::optional<MarkSummary> mMarks;
    mutable int mHidden = 0;
    // Lets go of the object in a slot of mLines (an entry's `made`).
    void emptySlot(std::uint32_t made);

    // The objects of the lines made, at the index their entries hold; a line that left the block
    // leaves nullptr, which the next line made takes.
    std::vector<LinePtr> mLines;
    // No slot of mLines before this one is empty.
    std::size_t mFirstHole = 0;
};

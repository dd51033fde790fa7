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
class LineBlock {
public:
    struct Entry {
        int start = 0;                   // from the start of the block
        std::uint8_t delimiterLength = 0;
        std::shared_ptr<TextLine> line;  // made on first request; none = a line in its initial state
        // What highlighting gave the line while it was not made; it goes into the line when made.
        LineColours::Ptr colours;
        // The line's indentation and block marks while it is not made; the made line holds them.
        LineIndentation indentation;
    };

    LineBlock(const LineList& owner, int index) : mOwner(&owner), mIndex(index) {}

    // Where the block starts in the document, read from the owner so that moving every later
    // block stays one addition per block.
    int start() const;
    int index() const { return mIndex; }

    std::vector<Entry> entries;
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

private:
    friend class LineList;
    const LineList* mOwner;
    int mIndex;
    mutable std::optional<MarkSummary> mMarks;
};

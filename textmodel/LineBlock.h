#pragma once

#include <cstdint>
#include <memory>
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

private:
    friend class LineList;
    const LineList* mOwner;
    int mIndex;
};

/*
 * Stores the objects and waiting colours behind a block's entries. Objects sit in slots that
 * entries name by number, so a slot is emptied but not erased, which would renumber the ones after
 * it. Filling and emptying slots both maintain mFirstHole, where the next search begins. Moving an
 * entry to another block gives it a new slot and a new colour position there.
 */
#include "textmodel/LineBlock.h"

#include "textmodel/LineList.h"
#include "textmodel/TextLine.h"

#include <algorithm>

static_assert(sizeof(LineBlock::Entry) == 32, "a document has millions of entries");

LineBlock::LineBlock(const LineList& owner, int index) : colours(owner.mPalette), mOwner(&owner), mIndex(index) {}

const LineBlock::LinePtr& LineBlock::linePtrOf(const Entry& entry) const
{
    static const LinePtr none;
    return entry.made ? mLines[entry.made - 1] : none;
}

void LineBlock::setLine(Entry& entry, LinePtr line)
{
    if (!line)
        return;
    // Searched from the first slot that may be empty: lines made one after the other, as a paste
    // of many lines makes them, each take the next slot without a walk over the slots before.
    const auto hole = std::find(mLines.begin() + static_cast<std::ptrdiff_t>(mFirstHole), mLines.end(), nullptr);
    // With slots 0 and 1 taken and 2 empty, the hole is 2, so made becomes 3 and the next search
    // begins at slot 3.
    mFirstHole = static_cast<std::size_t>(hole - mLines.begin()) + 1;
    entry.made = static_cast<std::uint32_t>(mFirstHole);
    if (hole == mLines.end())
        mLines.push_back(std::move(line));
    else
        *hole = std::move(line);
}

void LineBlock::emptySlot(std::uint32_t made)
{
    mLines[made - 1].reset();
    mFirstHole = std::min<std::size_t>(mFirstHole, made - 1);
}

void LineBlock::release(Entry& entry)
{
    if (entry.made)
        emptySlot(entry.made);
    entry.made = 0;
    colours.release(entry.colours);
    entry.colours = LineColours::none;
}

void LineBlock::takeOver(LineBlock& from, Entry& entry)
{
    if (entry.made) {
        LinePtr line = std::move(from.mLines[entry.made - 1]);
        from.emptySlot(entry.made);
        // The old number counts slots of the other block and means nothing here.
        entry.made = 0;
        setLine(entry, std::move(line));
    }
    if (entry.colours != LineColours::none)
        entry.colours = colours.copyFrom(from.colours, entry.colours);
}

void LineBlock::packColours()
{
    LineColours packed(colours.palette());
    packed.reserve(colours.keptWords());
    for (Entry& entry : entries) {
        if (entry.colours != LineColours::none)
            entry.colours = packed.copyFrom(colours, entry.colours);
    }
    packed.trim();
    // The old store, holes included, is freed with packed on return.
    colours.swap(packed);
}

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
    const auto hole = std::find(mLines.begin(), mLines.end(), nullptr);
    entry.made = static_cast<std::uint32_t>(hole - mLines.begin()) + 1;
    if (hole == mLines.end())
        mLines.push_back(std::move(line));
    else
        *hole = std::move(line);
}

void LineBlock::release(Entry& entry)
{
    if (entry.made)
        mLines[entry.made - 1].reset();
    entry.made = 0;
    colours.release(entry.colours);
    entry.colours = LineColours::none;
}

void LineBlock::takeOver(LineBlock& from, Entry& entry)
{
    if (entry.made) {
        LinePtr line = std::move(from.mLines[entry.made - 1]);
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
    colours.swap(packed);
}

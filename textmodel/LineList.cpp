/*
 * Stores a document's lines as entries in blocks, each entry holding its start within its block,
 * so an edit shifts the entries of the blocks it touches and only a few numbers for each block
 * below. mBlocks, mBlockStart, mBlockFirst and mBlockLongest run in parallel and must grow and
 * shrink together. A line's object is made when line() is first asked for it; until then the entry
 * itself holds the indentation and an index into the block's colour store, and readers look at
 * whichever of the two is current. Hidden-line sums, longest lines and mark summaries are caches,
 * dropped by changes and rebuilt on the next question.
 */
#include "textmodel/LineList.h"

#include "highlight/SymbolTable.h"
#include "textmodel/ColouredText.h"
#include "textmodel/TextLine.h"

#include <algorithm>

int LineBlock::start() const
{
    return mOwner->mBlockStart[static_cast<std::size_t>(mIndex)];
}

// Keeps the block's own count and the list's total in step; the list passes the change on to its
// prefix sums when these are current.
void LineBlock::countHidden(int change) const
{
    mHidden += change;
    mOwner->hiddenCountChanged(mIndex, change);
}

void LineBlock::marksChanged(const TextLine& line) const
{
    forgetMarks();
    // Lines hold their start within the block; every line but the last of the text is at least
    // its line end long, so the starts rise and the line is the last entry starting at or before.
    const int local = line.Offset() - start();
    // With starts 0, 10 and 25 and a local start of 10, the search stops at the third entry, and
    // one less gives the second, the line itself.
    const auto after = std::upper_bound(entries.begin(), entries.end(), local,
                                        [](int value, const Entry& entry) { return value < entry.start; });
    const int index = mOwner->firstLineOfBlock(mIndex) + static_cast<int>(after - entries.begin()) - 1;
    mOwner->noteMarksChanged(index, index);
}

namespace {

// Once a line has its object, the object's marks are the current ones and the entry's copy is no
// longer kept up to date, so the object must be asked first.
const LineIndentation& marksOfEntry(const LineBlock& block, const LineBlock::Entry& entry)
{
    const TextLine* const made = block.lineOf(entry);
    return made ? made->indentation() : entry.indentation;
}

// Only a line object can be hidden, so a line not made yet counts as shown.
bool shownAt(const LineBlock& block, int at)
{
    const TextLine* const made = block.lineOf(block.entries[static_cast<std::size_t>(at)]);
    return !made || made->visible();
}

} // namespace

LineList::LineList(int tabWidth) : mTabWidth(tabWidth) {}

LineList::~LineList()
{
    // Line objects are shared and may outlive the list; clear() detaches them while the block
    // starts they need are still there.
    clear();
}

// ---------------------------------------------------------------------------------------------
// Reading

LineList::Place LineList::locate(int index) const
{
    // The index must lie in 0 .. mCount - 1: nothing here checks it, and the place answered for
    // another index would point outside the entries.
    const auto holds = [&](int b) {
        const int first = mBlockFirst[static_cast<std::size_t>(b)];
        return first <= index && index < first + static_cast<int>(mBlocks[static_cast<std::size_t>(b)]->entries.size());
    };
    const int blocks = static_cast<int>(mBlocks.size());
    // The block found last time is tried first, then the one after it, so a walk down the text
    // rarely needs the search. The remembered number may be out of date after a change, which is
    // why it is tested against the block count and by holds().
    int b = mLastBlock;
    if (b >= blocks || !holds(b)) {
        if (b + 1 < blocks && holds(b + 1)) {
            ++b;
        } else {
            const auto after = std::upper_bound(mBlockFirst.begin(), mBlockFirst.end(), index);
            b = static_cast<int>(after - mBlockFirst.begin()) - 1;
        }
        mLastBlock = b;
    }
    return {b, index - mBlockFirst[static_cast<std::size_t>(b)]};
}

// Lengths are not stored in the entries: a line ends where the next one starts, or at the block's
// textLength for the last. Starts 0, 12 and 30 with a textLength of 41 give 12, 18 and 11.
int LineList::lengthAt(const LineBlock& block, int at)
{
    const std::size_t next = static_cast<std::size_t>(at) + 1;
    const int end = next < block.entries.size() ? block.entries[next].start : block.textLength;
    return end - block.entries[static_cast<std::size_t>(at)].start;
}

int LineList::startOf(int index) const
{
    const Place p = locate(index);
    return mBlockStart[static_cast<std::size_t>(p.block)] +
           mBlocks[static_cast<std::size_t>(p.block)]->entries[static_cast<std::size_t>(p.at)].start;
}

int LineList::lengthOf(int index) const
{
    const Place p = locate(index);
    return lengthAt(*mBlocks[static_cast<std::size_t>(p.block)], p.at);
}

int LineList::delimiterLengthOf(int index) const
{
    const Place p = locate(index);
    return mBlocks[static_cast<std::size_t>(p.block)]->entries[static_cast<std::size_t>(p.at)].delimiterLength;
}

// An offset at or beyond the end of the text answers the last line; only a negative offset or an
// empty list answers -1.
int LineList::indexOfOffset(int offset) const
{
    if (mCount == 0 || offset < 0)
        return -1;
    const auto blockAfter = std::upper_bound(mBlockStart.begin(), mBlockStart.end(), offset);
    const std::size_t b = static_cast<std::size_t>(blockAfter - mBlockStart.begin()) - 1;
    const std::vector<LineBlock::Entry>& entries = mBlocks[b]->entries;
    const int local = offset - mBlockStart[b];
    const auto after = std::upper_bound(entries.begin(), entries.end(), local,
                                        [](int value, const LineBlock::Entry& entry) { return value < entry.start; });
    return mBlockFirst[b] + static_cast<int>(after - entries.begin()) - 1;
}

// Answers the line's object and makes it if need be, which moves the entry's marks and colours
// into it. The readers further down (contextAt, hasSymbolsAt, indentationAt, peek) look at a line
// without making one.
LineList::LinePtr LineList::line(int index) const
{
    if (index < 0 || index >= mCount)
        return nullptr;
    const Place p = locate(index);
    LineBlock& block = *mBlocks[static_cast<std::size_t>(p.block)];
    LineBlock::Entry& entry = block.entries[static_cast<std::size_t>(p.at)];
    if (!entry.made) {
        auto made = std::make_shared<TextLine>(0, lengthAt(block, p.at), entry.delimiterLength, mTabWidth, 0, -1);
        // The entry needs its object before attach, which looks it up there and gives it its start
        // within the block; the start of 0 passed to the constructor is only provisional.
        block.setLine(entry, made);
        attach(block, p.at);
        made->adoptIndentation(entry.indentation);
        if (entry.colours != LineColours::none) {
            made->adoptColours(block.colours, entry.colours);
            // The entry lets go of its index before tidyColours, which may pack the store and so
            // move what lies in it.
            entry.colours = LineColours::none;
            tidyColours(block);
        }
        return made;
    }
    return block.linePtrOf(entry);
}

// A line for reading that leaves the table as it was: colours are copied, not moved, and each call
// makes another object, unless the line is already made, when its own object is answered.
LineList::LinePtr LineList::lineApart(int index) const
{
    if (index < 0 || index >= mCount)
        return nullptr;
    const Place p = locate(index);
    const LineBlock& block = *mBlocks[static_cast<std::size_t>(p.block)];
    const LineBlock::Entry& entry = block.entries[static_cast<std::size_t>(p.at)];
    if (entry.made)
        return block.linePtrOf(entry);
    // Not attached to a block, the line keeps the start it is given.
    auto apart = std::make_shared<TextLine>(block.start() + entry.start, lengthAt(block, p.at), entry.delimiterLength,
                                            mTabWidth, 0, -1);
    apart->adoptIndentation(entry.indentation);
    if (entry.colours != LineColours::none)
        apart->copyColours(block.colours, entry.colours);
    return apart;
}

// Colours one line and answers the context open at its end. A made line is coloured by its object,
// any other in the block's store, with no object made unless the packed form cannot hold the
// result. A result handed in as `coloured` spares the work of HighlightText, but its placeholders
// and symbols are moved out of it, and the paths through the line object do not use it.
std::shared_ptr<HighlightContext> LineList::highlight(int index, const HighlightDefinition* definition,
                                                      const GapBuffer& buffer,
                                                      const std::shared_ptr<HighlightContext>& context, Color textColor,
                                                      ColouredText* coloured)
{
    if (index < 0 || index >= mCount)
        return nullptr;
    const Place p = locate(index);
    LineBlock& block = *mBlocks[static_cast<std::size_t>(p.block)];
    LineBlock::Entry& entry = block.entries[static_cast<std::size_t>(p.at)];
    // The plain split without a definition is the line object's own, and so is a long line, whose
    // tail is a segment object (see TextLine::longLineHead).
    const int length = lengthAt(block, p.at);
    if (entry.made || !definition || length > TextLine::longLineHead)
        return line(index)->Highlight(definition, buffer, context, textColor);
    if (length == 0) {
        if (entry.colours == LineColours::none)
            return nullptr; // nothing to take away from a line in its initial state
        // An empty line loses its segments, placeholders and symbols; its stored context stays.
        std::shared_ptr<HighlightContext> kept = block.colours.context(entry.colours);
        // The context was copied into `kept` first, because context() answers a reference into the
        // store, which must not be relied on once the colours are released.
        block.colours.release(entry.colours);
        entry.colours = block.colours.put(SegmentList(), {}, nullptr, std::move(kept), false);
        tidyColours(block);
        return nullptr;
    }
    // Room is asked for only while the store is still empty, before the block's first line is
    // coloured.
    if (block.colours.words() == 0)
        block.colours.reserve(expectedColourWords(block));
    const int offset = mBlockStart[static_cast<std::size_t>(p.block)] + entry.start;
    std::vector<std::shared_ptr<TextPlaceholder>> placeholders;
    std::shared_ptr<SymbolTable> symbols;
    std::shared_ptr<HighlightContext> open;
    const SegmentList* made = nullptr;
    if (coloured) {
        made = &coloured->segments;
        placeholders = std::move(coloured->placeholders);
        symbols = std::move(coloured->symbols);
        open = coloured->open;
    } else {
        made = TextLine::HighlightText(*definition, buffer, offset, length, context, placeholders, symbols, open);
    }
    // The old colours still belong to the entry here. If put answers none, line(index) takes them
    // into the new object before that object is highlighted afresh; otherwise they are released
    // below, once the new ones are in place.
    const std::size_t before = block.colours.words();
    const LineColours::At at =
        made ? block.colours.put(*made, std::move(placeholders), std::move(symbols), open, true) : LineColours::none;
    // What the packed form cannot hold stays with the line object.
    if (at == LineColours::none)
        return line(index)->Highlight(definition, buffer, context, textColor);
    // These two totals serve only as a ratio, words per character, so a line coloured several
    // times may count several times.
    mColourWords += block.colours.words() - before;
    mColouredLength += static_cast<std::uint64_t>(length);
    block.colours.release(entry.colours);
    entry.colours = at;
    // The block's last line coloured: the room reserved for the block and not taken goes back.
    if (p.at + 1 == static_cast<int>(block.entries.size()))
        block.colours.trim();
    tidyColours(block);
    return open;
}

std::size_t LineList::expectedColourWords(const LineBlock& block) const
{
    // Before any line is coloured, one word a character: the block grows once or twice at most.
    if (mColouredLength == 0)
        return static_cast<std::size_t>(block.textLength);
    // The average so far with five percent to spare: 5000 words for 10000 characters make 0.5 a
    // character, so a block of 2000 characters asks for 1050 + 16 = 1066 words.
    const double perCharacter = static_cast<double>(mColourWords) / static_cast<double>(mColouredLength);
    return static_cast<std::size_t>(perCharacter * 1.05 * block.textLength) + 16;
}

// Called after colours were released or moved out. A store of 1000 words is packed from 501 words
// of holes on, while one of 300 words with 200 in holes is left alone, being below the minimum.
// Packing moves colours, so an index read from an entry before this call must not be used after
// it.
void LineList::tidyColours(LineBlock& block)
{
    if (block.colours.wantsPacking())
        block.packColours();
}

// Both pointers are null for an index outside the list, so callers need to test only the entry.
// They point into the block's vector and hold until its entries change.
LineList::Found LineList::entryAt(int index) const
{
    if (index < 0 || index >= mCount)
        return {nullptr, nullptr};
    const Place p = locate(index);
    const LineBlock& block = *mBlocks[static_cast<std::size_t>(p.block)];
    return {&block, &block.entries[static_cast<std::size_t>(p.at)]};
}

std::shared_ptr<HighlightContext> LineList::contextAt(int index) const
{
    const auto [block, entry] = entryAt(index);
    if (!entry)
        return nullptr;
    if (const TextLine* const made = block->lineOf(*entry))
        return made->Context;
    return entry->colours != LineColours::none ? block->colours.context(entry->colours) : nullptr;
}

bool LineList::hasSymbolsAt(int index) const
{
    const auto [block, entry] = entryAt(index);
    if (!entry)
        return false;
    if (const TextLine* const made = block->lineOf(*entry))
        return made->hasSymbols();
    if (entry->colours == LineColours::none)
        return false;
    // A table without any symbols counts as none, the same as no table at all.
    const std::shared_ptr<SymbolTable>& symbols = block->colours.symbols(entry->colours);
    return symbols && symbols->count() > 0;
}

// The pointer leads into the entry or into the line's object, so it must not be kept across a call
// that makes the line or moves entries.
const LineIndentation* LineList::indentationAt(int index) const
{
    const auto [block, entry] = entryAt(index);
    if (!entry)
        return nullptr;
    const TextLine* const made = block->lineOf(*entry);
    return made ? &made->indentation() : &entry->indentation;
}

// One lookup for both answers. The marks are null only outside the list, while the line is also
// null when it has no object yet.
LineList::MarksAndLine LineList::marksAndLineAt(int index) const
{
    const auto [block, entry] = entryAt(index);
    if (!entry)
        return {nullptr, nullptr};
    const TextLine* const made = block->lineOf(*entry);
    return {made ? &made->indentation() : &entry->indentation, made};
}

// For changes that leave the block marks alone, such as the indentation: the block's mark summary
// is kept and no changed line is noted. Whoever changes marks needs indentationToChange.
LineIndentation* LineList::indentationToIndent(int index)
{
    if (index < 0 || index >= mCount)
        return nullptr;
    const Place p = locate(index);
    LineBlock& block = *mBlocks[static_cast<std::size_t>(p.block)];
    LineBlock::Entry& entry = block.entries[static_cast<std::size_t>(p.at)];
    TextLine* const made = block.lineOf(entry);
    return made ? &made->mIndentation : &entry.indentation;
}

// The summary is dropped before the caller writes, so the change must be made before markSummary
// is asked again, or the old marks would be summed up and kept.
LineIndentation* LineList::indentationToChange(int index)
{
    LineIndentation* const marks = indentationToIndent(index);
    if (marks) {
        mBlocks[static_cast<std::size_t>(locate(index).block)]->forgetMarks();
        noteMarksChanged(index, index);
    }
    return marks;
}

const TextLine* LineList::peek(int index) const
{
    const auto [block, entry] = entryAt(index);
    return entry ? block->lineOf(*entry) : nullptr;
}

// Scans only the blocks whose longest line is not known (-1) and remembers what it finds. Both
// comparisons are strict, so among equally long lines the first one wins, and an empty line, at
// length 0, still beats the initial -1.
int LineList::longestIndex() const
{
    std::size_t best = 0;
    int bestLength = -1;
    for (std::size_t b = 0; b < mBlocks.size(); ++b) {
        if (mBlockLongest[b] < 0) {
            LineBlock& block = *mBlocks[b];
            for (int i = 0; i < static_cast<int>(block.entries.size()); ++i) {
                const int length = lengthAt(block, i);
                if (length > mBlockLongest[b]) {
                    mBlockLongest[b] = length;
                    block.longestAt = i;
                }
            }
        }
        if (mBlockLongest[b] > bestLength) {
            bestLength = mBlockLongest[b];
            best = b;
        }
    }
    return bestLength < 0 ? -1 : mBlockFirst[best] + mBlocks[best]->longestAt;
}

const LineIndentation& LineList::marksIn(int block, int at) const
{
    const LineBlock& held = *mBlocks[static_cast<std::size_t>(block)];
    return marksOfEntry(held, held.entries[static_cast<std::size_t>(at)]);
}

// Sums up a block's marks in two walks, one up and one down, and keeps the result until
// forgetMarks drops it. A line that both starts and ends a block leaves the depth as it is but
// still takes part in both minimums.
const LineBlock::MarkSummary& LineList::markSummary(int b) const
{
    const LineBlock& block = *mBlocks[static_cast<std::size_t>(b)];
    if (block.mMarks)
        return *block.mMarks;
    LineBlock::MarkSummary summary;
    int depth = 0;
    // Going up, an end raises the depth and a start lowers it. For a block of a start and two ends
    // from the top, the walk meets the start at depth 2 and finishes at 1, which is
    // endsLessStarts.
    for (auto entry = block.entries.rbegin(); entry != block.entries.rend(); ++entry) {
        const bool start = marksOfEntry(block, *entry).isBlockStart();
        const bool end = marksOfEntry(block, *entry).isBlockEnd();
        // The depth is taken before the line's own step counts, here and in the walk down.
        if (start)
            summary.lowestAtStartUp = std::min(summary.lowestAtStartUp, depth);
        if (end && !start)
            ++depth;
        else if (start && !end)
            --depth;
    }
    summary.endsLessStarts = depth;
    depth = 0;
    // Going down, the roles are swapped: in the same block the first end is met at depth 1 and the
    // second at 0, so 0 is the lower of the two.
    for (const LineBlock::Entry& entry : block.entries) {
        const bool start = marksOfEntry(block, entry).isBlockStart();
        const bool end = marksOfEntry(block, entry).isBlockEnd();
        if (end)
            summary.lowestAtEndDown = std::min(summary.lowestAtEndDown, depth);
        if (start && !end)
            ++depth;
        else if (end && !start)
            --depth;
    }
    block.mMarks = summary;
    return *block.mMarks;
}

// ---------------------------------------------------------------------------------------------
// What folds hide: whole blocks are summed or stepped over, lines looked at in one or two blocks

void LineList::hiddenCountChanged(int block, int change) const
{
    mHidden += change;
    // Stale sums are left alone: hiddenSums() rebuilds them from the blocks' own counts, which
    // countHidden has already changed by now.
    if (!mHiddenSumsStale)
        mHiddenSums.add(block, change);
}

const PrefixSums& LineList::hiddenSums() const
{
    // The sums are held by block number, so they go stale when blocks are added, split or removed,
    // and are rebuilt once, on the next question, however many such changes came before.
    if (mHiddenSumsStale) {
        std::vector<int> counts;
        counts.reserve(mBlocks.size());
        for (const auto& block : mBlocks)
            counts.push_back(block->hiddenLines());
        mHiddenSums.assign(counts);
        mHiddenSumsStale = false;
    }
    return mHiddenSums;
}

int LineList::hiddenBefore(int index) const
{
    // An index equal to mCount is allowed and answers the total; it has to be dealt with before
    // locate, which has no place for it.
    index = std::clamp(index, 0, mCount);
    if (mHidden == 0 || index == 0)
        return 0;
    if (index == mCount)
        return mHidden;
    const Place p = locate(index);
    const LineBlock& block = *mBlocks[static_cast<std::size_t>(p.block)];
    int hidden = hiddenSums().sumBefore(p.block);
    // The block's lines are counted from its nearer end: a row is asked for on every change that
    // moves the caret under folds.
    const int size = static_cast<int>(block.entries.size());
    // A block shown or hidden as a whole needs no look at its lines: with every line hidden, the
    // p.at lines above the place are all hidden ones.
    if (block.hiddenLines() == 0 || block.hiddenLines() == size)
        return hidden + (block.hiddenLines() == 0 ? 0 : p.at);
    if (p.at <= size / 2) {
        for (int at = 0; at < p.at; ++at)
            hidden += shownAt(block, at) ? 0 : 1;
        return hidden;
    }
    // From the far end, the whole count is taken and the hidden lines at or below the place are
    // subtracted. With 4 hidden lines in a block of 10, one of them at 9, place 8 has 3 above it
    // in the block.
    hidden += block.hiddenLines();
    for (int at = p.at; at < size; ++at)
        hidden -= shownAt(block, at) ? 0 : 1;
    return hidden;
}

// Answers the index itself when that line is shown, and mCount when nothing from there on is. Only
// blocks that are partly hidden have their lines looked at.
int LineList::nextShown(int index) const
{
    index = std::max(index, 0);
    if (index >= mCount)
        return mCount;
    if (mHidden == 0)
        return index;
    const Place p = locate(index);
    for (int b = p.block; b < static_cast<int>(mBlocks.size()); ++b) {
        const LineBlock& block = *mBlocks[static_cast<std::size_t>(b)];
        const int size = static_cast<int>(block.entries.size());
        const int from = b == p.block ? p.at : 0;
        if (block.hiddenLines() == 0)
            return firstLineOfBlock(b) + from;
        if (block.hiddenLines() == size)
            continue;
        for (int at = from; at < size; ++at) {
            if (shownAt(block, at))
                return firstLineOfBlock(b) + at;
        }
    }
    return mCount;
}

// The mirror of nextShown: an index past the end starts at the last line, and -1 means that no
// line at or above is shown.
int LineList::previousShown(int index) const
{
    if (index < 0 || mCount == 0)
        return -1;
    index = std::min(index, mCount - 1);
    if (mHidden == 0)
        return index;
    const Place p = locate(index);
    for (int b = p.block; b >= 0; --b) {
        const LineBlock& block = *mBlocks[static_cast<std::size_t>(b)];
        const int size = static_cast<int>(block.entries.size());
        const int from = b == p.block ? p.at : size - 1;
        if (block.hiddenLines() == 0)
            return firstLineOfBlock(b) + from;
        if (block.hiddenLines() == size)
            continue;
        for (int at = from; at >= 0; --at) {
            if (shownAt(block, at))
                return firstLineOfBlock(b) + at;
        }
    }
    return -1;
}

// Finds the block by a binary search over the shown lines before each block, then counts shown
// lines within it. Negative rows count as row 0, and a row below the last shown line answers -1.
int LineList::shownLineAtRow(int row) const
{
    row = std::max(row, 0);
    if (mBlocks.empty())
        return -1;
    const PrefixSums& hidden = hiddenSums();
    const auto shownBefore = [&](int b) { return mBlockFirst[static_cast<std::size_t>(b)] - hidden.sumBefore(b); };
    // The last block whose shown lines start at or before the row; the first block's start at 0.
    int low = 0;
    int high = static_cast<int>(mBlocks.size()) - 1;
    while (low < high) {
        // Rounded up, so that low = middle always moves on: with low 3 and high 4 the middle is 4,
        // where rounding down would give 3 again and again.
        const int middle = low + (high - low + 1) / 2;
        if (shownBefore(middle) <= row)
            low = middle;
        else
            high = middle - 1;
    }
    const LineBlock& block = *mBlocks[static_cast<std::size_t>(low)];
    const int size = static_cast<int>(block.entries.size());
    // Taking the last fitting block steps over blocks hidden as a whole. Three blocks of 10 lines
    // with the middle one hidden have 0, 10 and 10 shown lines before them, so row 12 lands in the
    // third with 2 left.
    int left = row - shownBefore(low);
    if (left >= size - block.hiddenLines())
        return -1;
    if (block.hiddenLines() == 0)
        return firstLineOfBlock(low) + left;
    for (int at = 0; at < size; ++at) {
        // `left` is counted down only at shown lines, because the test before it fails first for
        // hidden ones.
        if (shownAt(block, at) && left-- == 0)
            return firstLineOfBlock(low) + at;
    }
    return -1;
}

void LineList::noteMarksChanged(int first, int last) const
{
    // A pass notes its lines one by one down the text: they extend the last run.
    if (!mMarksChanged.empty() && first >= mMarksChanged.back().first && first <= mMarksChanged.back().second + 1)
        mMarksChanged.back().second = std::max(mMarksChanged.back().second, last);
    else
        mMarksChanged.emplace_back(first, last);
}

// Hands over the noted runs, sorted and joined, and leaves the list's own record empty. Runs that
// overlap or touch become one: (8,9), (2,3) and (4,6) come back as (2,6) and (8,9).
void LineList::takeMarksChanged(std::vector<std::pair<int, int>>& runs)
{
    runs.clear();
    runs.swap(mMarksChanged);
    std::sort(runs.begin(), runs.end());
    std::size_t kept = 0;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (runs[i].first <= runs[kept].second + 1)
            runs[kept].second = std::max(runs[kept].second, runs[i].second);
        else
            runs[++kept] = runs[i];
    }
    runs.resize(runs.empty() ? 0 : kept + 1);
}

// ---------------------------------------------------------------------------------------------
// Line objects

void LineList::attach(LineBlock& block, int at) const
{
    // An object holds its block and its start within that block, so when whole blocks move, the
    // objects in them need no visit.
    const LineBlock::Entry& entry = block.entries[static_cast<std::size_t>(at)];
    if (TextLine* const made = block.lineOf(entry))
        made->attachToList(&block, entry.start);
}

// Needed whenever entries from `at` on were shifted or moved to another block, since their objects
// would otherwise keep the old start or the old block.
void LineList::reattachFrom(LineBlock& block, int at) const
{
    for (int i = at; i < static_cast<int>(block.entries.size()); ++i)
        attach(block, i);
}

// ---------------------------------------------------------------------------------------------
// Changing

void LineList::appendEntry(const NewLine& made)
{
    // A full last block is followed by a new one, which starts at the lengths and lines counted so
    // far, mTotal and mCount; both are raised only at the end for that reason.
    if (mBlocks.empty() || static_cast<int>(mBlocks.back()->entries.size()) >= blockLines) {
        mHiddenSumsStale = true;
        mBlocks.push_back(std::make_unique<LineBlock>(*this, static_cast<int>(mBlocks.size())));
        mBlocks.back()->entries.reserve(blockLines);
        mBlockStart.push_back(mTotal);
        mBlockFirst.push_back(mCount);
        mBlockLongest.push_back(-1);
    }
    LineBlock& block = *mBlocks.back();
    block.forgetMarks();
    // The block's length so far is the new line's start, so textLength grows only afterwards: a
    // line of 12 appended to a block of 30 starts at 30 and leaves 42.
    block.entries.push_back({block.textLength, static_cast<std::uint8_t>(made.delimiterLength), 0, LineColours::none, {}});
    block.setLine(block.entries.back(), made.line);
    block.textLength += made.length;
    // A line appended can only become the block's longest.
    int& longest = mBlockLongest.back();
    if (longest >= 0 && made.length > longest) {
        longest = made.length;
        block.longestAt = static_cast<int>(block.entries.size()) - 1;
    } else if (block.entries.size() == 1) {
        longest = made.length;
        block.longestAt = 0;
    }
    attach(block, static_cast<int>(block.entries.size()) - 1);
    mTotal += made.length;
    ++mCount;
}

void LineList::insert(int index, LinePtr line)
{
    // The length and the delimiter are read out first because the line itself is then moved into
    // the new entry; it must not be null.
    const int length = line->Length();
    const int delimiter = line->delimiterLength;
    insert(index, std::vector<NewLine>{{length, delimiter, std::move(line)}});
}

void LineList::insert(int index, std::vector<NewLine> lines)
{
    if (lines.empty())
        return;
    // Lines added at the end go through appendEntry and fill block after block. Lines added
    // anywhere else all go into the block of the line they push down, which may grow far past its
    // usual size until splitBlock cuts it.
    index = std::clamp(index, 0, mCount);
    if (index == mCount) {
        for (const NewLine& made : lines)
            appendEntry(made);
        return;
    }

    const Place p = locate(index);
    LineBlock& block = *mBlocks[static_cast<std::size_t>(p.block)];
    int start = block.entries[static_cast<std::size_t>(p.at)].start;
    std::vector<LineBlock::Entry> entries;
    entries.reserve(lines.size());
    // Inserting lines of 4 and 6 at the second of the starts 0, 10 and 25 gives them starts 10 and
    // 14, and `added` = 10 then moves the old ones to 20 and 35.
    for (const NewLine& made : lines) {
        entries.push_back({start, static_cast<std::uint8_t>(made.delimiterLength), 0, LineColours::none, {}});
        start += made.length;
    }
    const int added = start - block.entries[static_cast<std::size_t>(p.at)].start;
    const int count = static_cast<int>(entries.size());
    block.entries.insert(block.entries.begin() + p.at, entries.begin(), entries.end());
    for (std::size_t k = 0; k < lines.size(); ++k)
        block.setLine(block.entries[static_cast<std::size_t>(p.at) + k], std::move(lines[k].line));
    for (std::size_t i = static_cast<std::size_t>(p.at + count); i < block.entries.size(); ++i)
        block.entries[i].start += added;
    block.textLength += added;
    forgetLongest(p.block);
    reattachFrom(block, p.at);
    for (std::size_t b = static_cast<std::size_t>(p.block) + 1; b < mBlocks.size(); ++b) {
        mBlockStart[b] += added;
        mBlockFirst[b] += count;
    }
    mTotal += added;
    mCount += count;
    // A block may reach twice its usual size before it is cut, so repeated typing in one place
    // does not split at every line. If blockLines were 100, 201 entries would become blocks of
    // 100, 100 and 1.
    if (static_cast<int>(block.entries.size()) > 2 * blockLines)
        splitBlock(p.block);
}

void LineList::splitBlock(int b)
{
    // Set before any line moves: the pieces carry the provisional number 0 until renumberFrom, so
    // a count reported by one of them must not reach the sums.
    mHiddenSumsStale = true;
    LineBlock& block = *mBlocks[static_cast<std::size_t>(b)];
    // Read before the entries are cut off: the first line that leaves starts exactly where the
    // kept part ends.
    const int keptLength = block.entries[blockLines].start;
    std::vector<std::unique_ptr<LineBlock>> pieces;
    for (std::size_t from = blockLines; from < block.entries.size(); from += blockLines) {
        const std::size_t to = std::min(block.entries.size(), from + blockLines);
        auto piece = std::make_unique<LineBlock>(*this, 0);
        const int base = block.entries[from].start;
        const int end = to < block.entries.size() ? block.entries[to].start : block.textLength;
        piece->textLength = end - base;
        piece->entries.assign(block.entries.begin() + static_cast<std::ptrdiff_t>(from),
                              block.entries.begin() + static_cast<std::ptrdiff_t>(to));
        for (LineBlock::Entry& entry : piece->entries) {
            // Starts are made relative to the new block. The old block still has its store here,
            // and it is packed only after the last piece has taken its lines.
            entry.start -= base;
            piece->takeOver(block, entry);
        }
        pieces.push_back(std::move(piece));
    }
    block.textLength = keptLength;
    block.entries.resize(blockLines);
    block.packColours();
    forgetLongest(b);
    const auto at = static_cast<std::ptrdiff_t>(b) + 1;
    const std::size_t pieceCount = pieces.size();
    mBlocks.insert(mBlocks.begin() + at, std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
    // The zeros only keep the arrays parallel; renumberFrom fills in the real starts, and the -1
    // lets longestIndex scan each new block.
    mBlockStart.insert(mBlockStart.begin() + at, pieceCount, 0);
    mBlockFirst.insert(mBlockFirst.begin() + at, pieceCount, 0);
    mBlockLongest.insert(mBlockLongest.begin() + at, pieceCount, -1);
    renumberFrom(b + 1);
    for (std::size_t k = static_cast<std::size_t>(b) + 1; k <= static_cast<std::size_t>(b) + pieceCount; ++k)
        reattachFrom(*mBlocks[k], 0);
}

void LineList::renumberFrom(int b)
{
    // Every block's start and first line follow from the block before it, so everything above b
    // must already be right.
    for (std::size_t k = static_cast<std::size_t>(std::max(b, 0)); k < mBlocks.size(); ++k) {
        mBlocks[k]->mIndex = static_cast<int>(k);
        if (k == 0) {
            mBlockStart[k] = 0;
            mBlockFirst[k] = 0;
        } else {
            mBlockStart[k] = mBlockStart[k - 1] + mBlocks[k - 1]->textLength;
            mBlockFirst[k] = mBlockFirst[k - 1] + static_cast<int>(mBlocks[k - 1]->entries.size());
        }
    }
}

// Takes the lines first .. end - 1 out block by block, from `first` in its block and from the top
// of each later one, and removes blocks left empty. The numbers of the blocks below are put right
// only after the loop.
void LineList::erase(int first, int end)
{
    first = std::max(first, 0);
    end = std::min(end, mCount);
    if (first >= end)
        return;
    const Place p = locate(first);
    const int firstBlock = p.block;
    int b = p.block;
    int at = p.at;
    int remaining = end - first;
    int removedLength = 0;
    bool oneBlockKept = true; // the common case: a few lines out of one block, which stays
    while (remaining > 0) {
        LineBlock& block = *mBlocks[static_cast<std::size_t>(b)];
        const int take = std::min(remaining, static_cast<int>(block.entries.size()) - at);
        const int from = block.entries[static_cast<std::size_t>(at)].start;
        const std::size_t stop = static_cast<std::size_t>(at + take);
        const int removed = (stop < block.entries.size() ? block.entries[stop].start : block.textLength) - from;
        // The starts of later blocks are not shifted during the loop, so each detached object is
        // given the offset it had before the erase, even when the lines span several blocks.
        const int blockStart = mBlockStart[static_cast<std::size_t>(b)];
        for (std::size_t i = static_cast<std::size_t>(at); i < stop; ++i) {
            if (TextLine* const made = block.lineOf(block.entries[i]))
                made->detachFromList(blockStart + block.entries[i].start);
            block.release(block.entries[i]);
        }
        block.entries.erase(block.entries.begin() + at, block.entries.begin() + static_cast<std::ptrdiff_t>(stop));
        for (std::size_t i = static_cast<std::size_t>(at); i < block.entries.size(); ++i)
            block.entries[i].start -= removed;
        block.textLength -= removed;
        forgetLongest(b);
        reattachFrom(block, at);
        tidyColours(block);
        mTotal -= removed;
        mCount -= take;
        remaining -= take;
        removedLength += removed;
        if (block.entries.empty()) {
            // The blocks below are numbered again once the erase is done.
            mHiddenSumsStale = true;
            const auto gone = static_cast<std::ptrdiff_t>(b);
            mBlocks.erase(mBlocks.begin() + gone);
            mBlockStart.erase(mBlockStart.begin() + gone);
            mBlockFirst.erase(mBlockFirst.begin() + gone);
            mBlockLongest.erase(mBlockLongest.begin() + gone);
            oneBlockKept = false;
        } else {
            // Only a block that stays is stepped past; after a removal the next block already
            // stands at b.
            ++b;
            oneBlockKept = oneBlockKept && remaining == 0 && b == firstBlock + 1;
        }
        at = 0;
    }
    if (oneBlockKept) {
        const int removedLines = end - first;
        // With no block gone, the numbers in mIndex still hold and two subtractions per block are
        // enough, without reading the blocks themselves.
        for (std::size_t k = static_cast<std::size_t>(firstBlock) + 1; k < mBlocks.size(); ++k) {
            mBlockStart[k] -= removedLength;
            mBlockFirst[k] -= removedLines;
        }
    } else {
        renumberFrom(firstBlock);
    }
    mLastBlock = 0;
}

void LineList::setLength(int index, int length, int delimiterLength)
{
    // Makes the line's object if there is none, since the new length goes to the object as well as
    // to the table.
    const LinePtr made = line(index);
    if (!made)
        return;
    const Place p = locate(index);
    LineBlock& block = *mBlocks[static_cast<std::size_t>(p.block)];
    const int delta = length - lengthAt(block, p.at);
    // Stored even when the length stays the same: a line of 10 whose ending shrinks from 2 to 1
    // while its text gains a character has a delta of 0.
    block.entries[static_cast<std::size_t>(p.at)].delimiterLength = static_cast<std::uint8_t>(delimiterLength);
    if (delta != 0) {
        for (std::size_t i = static_cast<std::size_t>(p.at) + 1; i < block.entries.size(); ++i) {
            LineBlock::Entry& entry = block.entries[i];
            entry.start += delta;
            if (TextLine* const line = block.lineOf(entry))
                line->attachToList(&block, entry.start);
        }
        block.textLength += delta;
        // Growing can only make this line the block's longest; shrinking may hand that on.
        int& longest = mBlockLongest[static_cast<std::size_t>(p.block)];
        if (longest >= 0 && delta > 0 && length > longest) {
            longest = length;
            block.longestAt = p.at;
        } else if (longest >= 0 && (delta < 0 ? block.longestAt == p.at : length == longest && p.at < block.longestAt)) {
            // With lengths 20, 50 and 50 the second line is remembered. If it shrinks, another may
            // be the longest; if the first grows to 50, it now ties and comes earlier. Either way
            // longestIndex must scan again.
            forgetLongest(p.block);
        }
        // The number of lines has not changed, so mBlockFirst stays as it is.
        for (std::size_t b = static_cast<std::size_t>(p.block) + 1; b < mBlockStart.size(); ++b)
            mBlockStart[b] += delta;
        mTotal += delta;
    }
    made->delimiterLength = delimiterLength;
    made->setLength(length);
}

void LineList::clear()
{
    for (std::size_t b = 0; b < mBlocks.size(); ++b) {
        for (const LineBlock::Entry& entry : mBlocks[b]->entries) {
            // Each object is given its offset in the whole text while mBlockStart still holds its
            // block's start; once the blocks are gone there is nothing left to work it out from.
            if (TextLine* const made = mBlocks[b]->lineOf(entry))
                made->detachFromList(mBlockStart[b] + entry.start);
        }
    }
    mBlocks.clear();
    mBlockStart.clear();
    mBlockFirst.clear();
    mBlockLongest.clear();
    mCount = 0;
    mTotal = 0;
    mHidden = 0;
    mHiddenSumsStale = true;
    mMarksChanged.clear();
    mLastBlock = 0;
    // Forgotten with the text, so the next one is first estimated at one word a character and not
    // by the averages of the old one.
    mColourWords = 0;
    mColouredLength = 0;
}

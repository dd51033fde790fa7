/*
 * Copies a run of pending lines out of the buffer, highlights the copies in order, and hands back
 * each line's colours once the line is found to match its copy still. The calls go take, colour,
 * coloured. mCount bounds the usable lines throughout, and a step that cannot go on cuts it short.
 * The made flag, set by colour and cleared by coloured, tells take whether colours are still
 * waiting.
 */
#include "highlight/ColouringBatch.h"

#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <mutex>
#include <shared_mutex>
#include <string_view>

void ColouringBatch::take(const LineManager& lines, const GapBuffer& buffer, const ModifiedLineRangeManager& pending,
                          int first, std::shared_ptr<HighlightContext> start, bool carryContexts)
{
    if (holds(first))
        return;
    mCount = 0;
    mFirst = first;
    mCarryContexts = carryContexts;
    mText.clear();
    // The limits are tested before a line is added, so the last line may carry the text past
    // CharacterLimit.
    for (int index = first; index < lines.Count() && mCount < LineLimit && mText.size() < CharacterLimit; ++index) {
        int next = 0;
        if (!pending.NextLine(index, next) || next != index)
            break;
        const int length = lines.lineLength(index);
        // The lines whose colours the table keeps in the line's place (see LineList::highlight).
        if (length <= 0 || length > TextLine::longLineHead || lines.madeLine(index))
            break;
        if (mLines.size() <= static_cast<std::size_t>(mCount))
            mLines.emplace_back();
        Line& line = mLines[static_cast<std::size_t>(mCount)];
        line.offset = lines.lineStart(index);
        line.from = mText.size();
        // Room for the line and its CR; the second resize fits it to what copyText returned. With
        // from 12 and 5 characters copied, the size is 18 and the CR sits at 17.
        mText.resize(line.from + static_cast<std::size_t>(length) + 1);
        line.length = static_cast<std::size_t>(buffer.copyText(line.offset, length, mText.data() + line.from));
        mText.resize(line.from + line.length + 1);
        mText.back() = U'\r';
        // Slots are reused, so the further lines drop the start of an earlier batch here; colour
        // gives them theirs.
        line.start = mCount == 0 ? std::move(start) : nullptr;
        line.made = false;
        ++mCount;
    }
}

bool ColouringBatch::holds(int index) const
{
    return index >= mFirst && index < mFirst + mCount && mLines[static_cast<std::size_t>(index - mFirst)].made;
}

void ColouringBatch::colour(const HighlightDefinition& definition, const std::function<bool()>& stopAsked)
{
    // Held over the whole loop, so that the one count read below goes for each line coloured.
    const std::shared_lock styles(HighlightContext::styleLock());
    mStyleChanges = HighlightContext::styleChanges();
    std::shared_ptr<HighlightContext> open;
    for (int k = 0; k < mCount; ++k) {
        if (stopAsked && stopAsked()) {
            mCount = k;
            return;
        }
        Line& line = mLines[static_cast<std::size_t>(k)];
        if (k > 0)
            line.start = mCarryContexts ? open : nullptr;
        const std::u32string_view text(mText.data() + line.from, line.length + 1);
        line.made = TextLine::HighlightCopy(definition, text, line.start, line.colours);
        if (!line.made) {
            // The lines below would start from a guess: they are highlighted where they lie.
            mCount = k;
            return;
        }
        mLinesColoured.fetch_add(1, std::memory_order_relaxed);
        // Kept for the next line's start, which is why the lines must be coloured in order.
        open = line.colours.open;
    }
}

ColouredText* ColouringBatch::coloured(int index, const std::shared_ptr<HighlightContext>& start,
                                       const LineManager& lines, const GapBuffer& buffer)
{
    if (index < mFirst || index >= mFirst + mCount)
        return nullptr;
    Line& line = mLines[static_cast<std::size_t>(index - mFirst)];
    if (!line.made)
        return nullptr;
    // Cleared before the checks, so refused colours are not offered again and take can copy the
    // line anew.
    line.made = false;
    // An edit since the copy, anywhere above or in the line, shows here: the line is found
    // elsewhere, or holds another text.
    if (line.start != start || HighlightContext::styleChanges() != mStyleChanges || index >= lines.Count() ||
        lines.madeLine(index) || lines.lineStart(index) != line.offset ||
        static_cast<std::size_t>(lines.lineLength(index)) != line.length ||
        !buffer.holdsAt(line.offset, std::u32string_view(mText.data() + line.from, line.length))) {
        // Keeps only the lines above: with mFirst 10 and index 12 refused, mCount becomes 2.
        mCount = index - mFirst;
        return nullptr;
    }
    ++mLinesHandedOut;
    // Points into mLines, so it must be used before a later take and colour fill the slot again.
    return &line.colours;
}

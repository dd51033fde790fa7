// Folding and the mapping between line indexes and visible rows.
#include "textmodel/LineManager.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <vector>

namespace {

bool startOnly(const LineManager::LineState& line)
{
    return line.isBlockStart() && !line.isBlockEnd();
}

bool endOnly(const LineManager::LineState& line)
{
    return line.isBlockEnd() && !line.isBlockStart();
}

// While lines are hidden the walks index the table directly; an index outside it is a caller's
// error and fails in an orderly way.
void checkIndex(const LineList& lines, int index)
{
    if (index < 0 || index >= lines.size())
        throw OutOfBoundsException("Line index out of bounds");
}

} // namespace

// The two walks for a block's partner line step over every whole block of the line list that
// cannot hold it, by the block's summary of marks, so that a block end far from its start (or
// without one) costs a look per block of lines rather than one per line.

int LineManager::nextBlockEndLine(int lineIndex, bool force) const
{
    if (lineIndex < 0 || lineIndex >= Count() || (!force && !state(lineIndex).isBlockStart()))
        return -1;
    int depth = 0;
    for (int i = lineIndex + 1; i < Count();) {
        const int block = lines.blockOfLine(i);
        if (i == lines.firstLineOfBlock(block)) {
            const LineBlock::MarkSummary& marks = lines.markSummary(block);
            if (marks.lowestAtEndDown > -depth) {
                depth -= marks.endsLessStarts;
                i += lines.linesInBlock(block);
                continue;
            }
        }
        const LineState m = state(i);
        if (depth == 0 && m.isBlockEnd())
            return i;
        if (startOnly(m))
            ++depth;
        else if (endOnly(m))
            --depth;
        ++i;
    }
    return -1;
}

int LineManager::previousBlockStartLine(int lineIndex, bool force) const
{
    if (lineIndex < 0 || lineIndex >= Count() || (!force && !state(lineIndex).isBlockEnd()))
        return -1;
    int depth = 0;
    for (int i = lineIndex - 1; i >= 0;) {
        const int block = lines.blockOfLine(i);
        const int first = lines.firstLineOfBlock(block);
        if (i == first + lines.linesInBlock(block) - 1) {
            const LineBlock::MarkSummary& marks = lines.markSummary(block);
            if (marks.lowestAtStartUp > -depth) {
                depth += marks.endsLessStarts;
                i = first - 1;
                continue;
            }
        }
        const LineState m = state(i);
        if (depth == 0 && m.isBlockStart())
            return i;
        if (endOnly(m))
            ++depth;
        else if (startOnly(m))
            --depth;
        --i;
    }
    return -1;
}

int LineManager::toggleLineFolding(int lineIndex)
{
    // The block is found by marks that may have moved folds since they were last settled.
    foldsFollowMarks();
    LinePtr line = getLine(lineIndex);
    if (!line)
        return -1;
    // A folded line that no longer opens a block must not keep the lines it hid hidden with no
    // fold above them; so it is opened instead of toggled.
    if (line->folded && !line->isBlockStart()) {
        openFold(lineIndex);
        return -1;
    }
    if (!line->isBlockStart() && !line->isBlockEnd())
        return -1;

    int first = lineIndex;
    int last = lineIndex;
    if (line->isBlockStart()) {
        last = nextBlockEndLine(lineIndex, false);
        if (last < 0) {
            // The lost mark may end a folded block around the line elsewhere.
            line->setIsBlockStart(false);
            openFold(lineIndex);
            return -1;
        }
    } else {
        first = previousBlockStartLine(lineIndex, false);
        if (first < 0) {
            line->setIsBlockEnd(false);
            openFold(lineIndex);
            return -1;
        }
        line = getLine(first);
    }

    line->folded = !line->folded;
    if (line->folded) {
        for (int i = first + 1; i <= last; ++i) {
            // A line is made only to change it: lines that already show as they should stay as they are.
            if (state(i).visible)
                lines[i]->setVisible(false);
            letOthersRun();
        }
    } else if (line->visible()) {
        settleVisibility(first + 1, last);
    } else {
        showBlockUnderFold(first, last);
        showUncoveredLines();
    }
    currentInvisibleLines = -1;
    NotifyLineCountChanged();
    return first;
}

void LineManager::showBlockUnderFold(int first, int last)
{
    // Inside a block unfolded under an outer fold a line is shown exactly when no folded block
    // nested in it encloses the line; the outer fold is left to hide the block's first line.
    std::vector<bool> shown{true};
    for (int i = first + 1; i <= last; ++i) {
        const LineState m = state(i);
        letOthersRun();
        if (m.visible != shown.back())
            lines[i]->setVisible(shown.back());
        const bool closes = m.isBlockEnd() && shown.size() > 1;
        if (closes)
            shown.pop_back();
        // A turning line closes the block above it and opens its own, which may be folded.
        if (m.isBlockStart() && (closes || !m.isBlockEnd()))
            shown.push_back(!m.folded && shown.back());
    }
}

bool LineManager::settleVisibility(int first, int last)
{
    first = std::max(first, 0);
    if (first >= Count())
        return false;
    bool changed = false;
    // A folded line whose block lost its end (a change took its end line, or its own mark) is
    // opened, as the highlighter's fold upkeep would open it: were it to hide all below it, a key
    // typed on it would hide the rest of the text.
    const auto coverOf = [&](int foldedLine) {
        const int end = state(foldedLine).isBlockStart() ? nextBlockEndLine(foldedLine, false) : -1;
        if (end < 0) {
            lines[foldedLine]->folded = false;
            changed = true;
        }
        return end;
    };
    // The folds that may cover the first line lie between it and the first shown line above it: a
    // fold above a shown line ends above that line, and so on lines that no change reached.
    int coveredUpTo = -1;
    for (int i = first - 1; i >= 0; --i) {
        const LineState line = state(i);
        if (line.folded) {
            const int end = coverOf(i);
            coveredUpTo = std::max(coveredUpTo, end);
            // What an opened fold hid is settled anew, folds below it included.
            if (end < 0) {
                first = i + 1;
                coveredUpTo = -1;
            }
        }
        if (line.visible)
            break;
        letOthersRun();
    }
    for (int i = first; i < Count(); ++i) {
        const LineState line = state(i);
        const bool show = i > coveredUpTo;
        // Below the lines settled, a line that showed and shows still has no fold above it that
        // reached past it, then or now: the lines below it show what they showed.
        if (i > last && line.visible && show)
            break;
        if (line.visible != show) {
            lines[i]->setVisible(show);
            changed = true;
            if (currentInvisibleLines >= 0)
                currentInvisibleLines += show ? -1 : 1;
        }
        if (line.folded)
            coveredUpTo = std::max(coveredUpTo, coverOf(i));
        letOthersRun();
    }
    if (changed) {
        neededCache.clear();
        visibleCache.clear();
    }
    return changed;
}

void LineManager::noteFoldsDue(int first, int last)
{
    mFoldsDueFrom = mFoldsDueFrom < 0 ? first : std::min(mFoldsDueFrom, first);
    mFoldsDueTo = std::max(mFoldsDueTo, last);
}

bool LineManager::settleFolds()
{
    const int first = mFoldsDueFrom;
    const int last = mFoldsDueTo;
    mFoldsDueFrom = -1;
    mFoldsDueTo = -1;
    // Without a hidden line there is no fold to cover one.
    if (first < 0 || invisibleLines() == 0)
        return false;
    return settleVisibility(first, std::min(last, Count() - 1));
}

void LineManager::foldsFollowMarks()
{
    if (settleFolds())
        NotifyLineCountChanged();
}

void LineManager::showUncoveredLines()
{
    // A block can end earlier than it did when it was folded; the lines it hid past its new end
    // would then stay hidden with no fold left to open them.
    int coveredUpTo = -1;
    for (int i = 0; i < Count(); ++i) {
        const LineState line = state(i);
        if (!line.visible && i > coveredUpTo)
            lines[i]->setVisible(true);
        if (line.folded)
            coveredUpTo = std::max(coveredUpTo, foldEnd(i));
        letOthersRun();
    }
}

void LineManager::openFold(int lineIndex)
{
    lines[lineIndex]->folded = false;
    if (settleVisibility(lineIndex, lineIndex))
        NotifyLineCountChanged();
}

void LineManager::foldAll()
{
    for (int i = 0; i < Count(); ++i) {
        const LineState line = state(i);
        if (line.isBlockStart() && !line.folded)
            toggleLineFolding(i);
    }
}

void LineManager::unfoldAll()
{
    const int before = Count() - invisibleLines();
    lines.forEachMadeLine([](int, TextLine& line) {
        line.folded = false;
        line.setVisible(true);
    });
    currentInvisibleLines = -1;
    if (Count() - invisibleLines() != before)
        NotifyLineCountChanged();
}

int LineManager::foldEnd(int foldedLine) const
{
    const int end = state(foldedLine).isBlockStart() ? nextBlockEndLine(foldedLine, false) : -1;
    return end < 0 ? Count() - 1 : end;
}

bool LineManager::foldCovers(int foldedLine, int lineIndex) const
{
    return state(foldedLine).folded && foldEnd(foldedLine) >= lineIndex;
}

void LineManager::revealLine(int lineIndex)
{
    // The walk goes on past visible lines while the target is hidden: a line shown inside a
    // folded block must not keep the fold above it shut. Folds that end above the target stay.
    for (int i = lineIndex; i >= 0; --i) {
        checkIndex(lines, i);
        if (i == lineIndex ? state(i).folded : foldCovers(i, lineIndex))
            toggleLineFolding(i);
        if (state(i).visible && state(lineIndex).visible)
            return;
        letOthersRun();
    }
    // Hidden with no fold covering it: a block that shrank while folded left it behind.
    if (lineIndex >= 0 && !state(lineIndex).visible) {
        showUncoveredLines();
        currentInvisibleLines = -1;
        NotifyLineCountChanged();
    }
}

int LineManager::nextVisibleLine(int lineIndex)
{
    if (invisibleLines() == 0)
        return lineIndex;
    checkIndex(lines, lineIndex);
    for (int i = lineIndex; i < Count(); ++i) {
        if (state(i).visible)
            return i;
    }
    return previousVisibleLine(lineIndex);
}

int LineManager::previousVisibleLine(int lineIndex)
{
    if (invisibleLines() == 0)
        return lineIndex;
    if (lineIndex >= Count())
        checkIndex(lines, lineIndex);
    for (int i = lineIndex; i >= 0; --i) {
        if (state(i).visible)
            return i;
    }
    return -1;
}

int LineManager::getNumberOfLinesNeededToView(int row)
{
    if (invisibleLines() == 0)
        return row;
    if (const auto found = neededCache.find(row); found != neededCache.end())
        return found->second;
    int seen = 0;
    for (int i = 0; i < Count(); ++i) {
        if (state(i).visible && ++seen > row) {
            neededCache[row] = i;
            return i;
        }
    }
    neededCache[row] = Count() - 1;
    return Count() - 1;
}

int LineManager::getNumberOfVisibleLinesUpToLine(int lineIndex)
{
    if (invisibleLines() == 0)
        return lineIndex;
    if (const auto found = visibleCache.find(lineIndex); found != visibleCache.end())
        return found->second;
    if (lineIndex >= Count())
        checkIndex(lines, lineIndex);
    int hidden = 0;
    for (int i = 0; i <= lineIndex; ++i) {
        if (!state(i).visible)
            ++hidden;
    }
    const int row = lineIndex - hidden;
    visibleCache[lineIndex] = row;
    return row;
}

int LineManager::calcInvisibleLines()
{
    neededCache.clear();
    visibleCache.clear();
    int hidden = 0;
    lines.forEachMadeLine([&hidden](int, const TextLine& line) {
        if (!line.visible())
            ++hidden;
    });
    return hidden;
}

int LineManager::invisibleLines()
{
    if (currentInvisibleLines < 0)
        currentInvisibleLines = calcInvisibleLines();
    return currentInvisibleLines;
}

// Folding and the mapping between line indexes and visible rows.
#include "textmodel/LineManager.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

template <typename Marks>
bool startOnly(const Marks& line)
{
    return line.isBlockStart() && !line.isBlockEnd();
}

template <typename Marks>
bool endOnly(const Marks& line)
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
    if (lineIndex < 0 || lineIndex >= Count() - 1 || (!force && !state(lineIndex).isBlockStart()))
        return -1;
    int depth = 0;
    int block = lines.blockOfLine(lineIndex + 1);
    for (int at = lineIndex + 1 - lines.firstLineOfBlock(block); block < lines.blockCount(); ++block, at = 0) {
        if (at == 0) {
            const LineBlock::MarkSummary& marks = lines.markSummary(block);
            if (marks.lowestAtEndDown > -depth) {
                depth -= marks.endsLessStarts;
                continue;
            }
        }
        for (const int size = lines.linesInBlock(block); at < size; ++at) {
            const LineIndentation& m = lines.marksIn(block, at);
            if (depth == 0 && m.isBlockEnd())
                return lines.firstLineOfBlock(block) + at;
            if (startOnly(m))
                ++depth;
            else if (endOnly(m))
                --depth;
        }
    }
    return -1;
}

int LineManager::previousBlockStartLine(int lineIndex, bool force) const
{
    if (lineIndex < 1 || lineIndex >= Count() || (!force && !state(lineIndex).isBlockEnd()))
        return -1;
    int depth = 0;
    int block = lines.blockOfLine(lineIndex - 1);
    for (int at = lineIndex - 1 - lines.firstLineOfBlock(block); block >= 0; --block) {
        if (at < 0)
            at = lines.linesInBlock(block) - 1;
        if (at == lines.linesInBlock(block) - 1) {
            const LineBlock::MarkSummary& marks = lines.markSummary(block);
            if (marks.lowestAtStartUp > -depth) {
                depth += marks.endsLessStarts;
                at = -1;
                continue;
            }
        }
        for (; at >= 0; --at) {
            const LineIndentation& m = lines.marksIn(block, at);
            if (depth == 0 && m.isBlockStart())
                return lines.firstLineOfBlock(block) + at;
            if (endOnly(m))
                ++depth;
            else if (startOnly(m))
                --depth;
        }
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
    if (line->isBlockStart()) {
        if (nextBlockEndLine(lineIndex, false) < 0) {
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
    }

    // A block toggled under a fold would show or hide lines that fold covers: the line is shown
    // first, and the block then folds or unfolds in view.
    showLine(first);
    flipFold(first);
    NotifyLineCountChanged();
    return first;
}

void LineManager::flipFold(int first)
{
    TextLine& line = *lines[first];
    line.folded = !line.folded;
    settleVisibility(first, first, line.folded ? LineRuns(first + 1, Count() - 1) : LineRuns());
}

int LineManager::foldEndOf(int foldedLine) const
{
    return state(foldedLine).isBlockStart() ? nextBlockEndLine(foldedLine, false) : -1;
}

bool LineManager::settleVisibility(int first, int last, const LineRuns& mayHide, StaleSettling* record)
{
    bool changed = false;
    const auto open = [&](int foldedLine) {
        lines[foldedLine]->folded = false;
        if (record)
            record->opened.push_back(foldedLine);
    };
    first = std::max(first, 0);
    while (first < Count()) {
        last = std::min(last, Count() - 1);
        // What covers the first line comes from the last shown line above it: the lines between
        // them are hidden, so it is folded and its block reaches at least to the line above the
        // first; a fold above it ends above it. The fold's end is looked up anew, the changed
        // lines' marks may have moved it; the folds nested in its block end inside it, but its end
        // line may open a folded block of its own (a line that ends one block and opens the next),
        // which hides on below it.
        int coveredUpTo = -1;
        int coveringFold = -1;
        if (first > 0) {
            const int above = lines.previousShown(first - 1);
            int fold = above >= 0 && state(above).folded ? above : -1;
            bool reopened = false;
            while (fold >= 0) {
                const int end = foldEndOf(fold);
                if (end < 0) {
                    // Its block lost its end: what it hid is settled anew.
                    open(fold);
                    first = fold + 1;
                    reopened = true;
                    break;
                }
                coveredUpTo = end;
                coveringFold = fold;
                fold = end < first && state(end).folded ? end : -1;
            }
            if (reopened)
                continue;
            if (coveredUpTo < first - 1 && above < first - 1) {
                // Hidden lines that no fold covers (a caller broke the rule): shown from there on.
                first = std::max(coveredUpTo, above) + 1;
                continue;
            }
            if (coveredUpTo < first) {
                coveredUpTo = -1;
                coveringFold = -1;
            }
        }

        int openAt = -1;
        for (int i = first; i < Count();) {
            const LineState line = state(i);
            if (i <= coveredUpTo) {
                if (line.visible) {
                    if (!mayHide.contains(i)) {
                        // A change made a fold reach over a shown line: the fold opens.
                        openAt = coveringFold;
                        break;
                    }
                    setLineVisible(i, false);
                    changed = true;
                }
                if (line.folded) {
                    // A fold without a block end would cover the rest of the text; the block's end
                    // line may open a folded block that reaches on.
                    const int end = foldEndOf(i);
                    if (end < 0) {
                        open(i);
                    } else if (end > coveredUpTo) {
                        coveredUpTo = end;
                        coveringFold = i;
                    }
                }
                // Lines no change reached stay hidden under the fold; a shown one among them is
                // looked at, the rest stepped over up to the block's end line.
                i = i <= last || i == coveredUpTo ? i + 1 : std::max(i + 1, std::min(lines.nextShown(i + 1), coveredUpTo));
                letOthersRun();
                continue;
            }
            if (!line.visible) {
                setLineVisible(i, true);
                changed = true;
                if (record)
                    record->shown.add(i);
            } else if (i > last) {
                // Past the changed lines, a line that showed and shows still had no fold above it
                // that reached past it, then or now: the lines below it show what they showed.
                break;
            }
            if (line.folded) {
                const int end = foldEndOf(i);
                if (end < 0) {
                    open(i);
                } else {
                    coveredUpTo = end;
                    coveringFold = i;
                }
            }
            ++i;
            letOthersRun();
        }
        if (openAt < 0)
            break;
        // Opening it shows what it hid but what the folds nested in it cover, which may in turn
        // reach over the shown line: settled again from inside it.
        open(openAt);
        first = openAt + 1;
        last = std::max(last, first);
    }
    return changed;
}

bool LineManager::showLine(int lineIndex)
{
    bool changed = false;
    while (lineIndex < Count() && !state(lineIndex).visible) {
        changed = true;
        // The fold over a hidden line is the last shown line above it, or a folded line that ends
        // that one's block and opens the next; each round opens the outermost fold still over it.
        int covering = lines.previousShown(lineIndex - 1);
        while (covering >= 0 && state(covering).folded) {
            const int end = foldEndOf(covering);
            if (end < 0 || end >= lineIndex || !state(end).folded)
                break;
            covering = end;
        }
        if (covering < 0 || !state(covering).folded || foldEndOf(covering) < lineIndex) {
            // A caller broke the rule, maybe showing a line inside a fold: any fold above that
            // reaches the line opens; with none, the line shows where it stands.
            covering = lineIndex - 1;
            while (covering >= 0 && !(state(covering).folded && foldEndOf(covering) >= lineIndex))
                --covering;
            if (covering < 0) {
                settleVisibility(lineIndex, lineIndex);
                continue;
            }
        }
        lines[covering]->folded = false;
        settleVisibility(covering, covering);
    }
    return changed;
}

bool LineManager::settleFolds(bool foldsMayExist)
{
    std::vector<std::pair<int, int>>& changed = mSettleRuns;
    lines.takeMarksChanged(changed);
    StaleSettling stale = std::exchange(mStaleSettling, StaleSettling());
    if (changed.empty())
        return false;
    // The folds the last change opened for the marks its lines had before they got their own fold
    // again; what they would cover that showed before the change opens them once more.
    for (const int opened : stale.opened) {
        if (opened < Count() && !state(opened).folded) {
            lines[opened]->folded = true;
            changed.emplace_back(opened, opened);
            foldsMayExist = true;
        }
    }
    // While the rule holds, a fold hides at least its block's end line: with no hidden line there
    // is no fold to settle.
    if (!foldsMayExist)
        return false;
    if (!stale.opened.empty())
        std::sort(changed.begin(), changed.end());
    // Each run settles with the rule holding above it again; a walk that a run's changed reach
    // takes on over the next run only makes that run's walk short.
    bool settled = false;
    for (const auto& [first, last] : changed)
        settled = settleVisibility(first, last, stale.shown) || settled;
    return settled;
}

void LineManager::foldsFollowMarks()
{
    if (settleFolds(lines.hiddenCount() > 0))
        NotifyLineCountChanged();
}

void LineManager::openFold(int lineIndex)
{
    lines[lineIndex]->folded = false;
    if (settleVisibility(lineIndex, lineIndex))
        NotifyLineCountChanged();
}

void LineManager::foldAll()
{
    foldsFollowMarks();
    for (int i = 0; i < Count(); ++i) {
        const LineState line = state(i);
        if (!line.isBlockStart() || line.folded)
            continue;
        // Through the toggle for what it does to a block start without an end; a nested block is
        // folded where it stands, under the fold around it.
        if (line.visible) {
            toggleLineFolding(i);
        } else if (nextBlockEndLine(i, false) < 0) {
            lines[i]->setIsBlockStart(false);
        } else {
            flipFold(i);
            NotifyLineCountChanged();
        }
    }
}

void LineManager::unfoldAll()
{
    // A fold the last change opened for its lines' old marks is not given back once the user has
    // opened every fold.
    mStaleSettling = {};
    const int before = lines.hiddenCount();
    lines.forEachMadeLine([](int, TextLine& line) {
        line.folded = false;
        line.setVisible(true);
    });
    if (before != 0)
        NotifyLineCountChanged();
}

void LineManager::revealLine(int lineIndex)
{
    if (lineIndex < 0)
        return;
    checkIndex(lines, lineIndex);
    foldsFollowMarks();
    bool changed = showLine(lineIndex);
    if (state(lineIndex).folded) {
        flipFold(lineIndex);
        changed = true;
    }
    if (changed)
        NotifyLineCountChanged();
}

int LineManager::nextVisibleLine(int lineIndex)
{
    if (invisibleLines() == 0)
        return lineIndex;
    checkIndex(lines, lineIndex);
    const int shown = lines.nextShown(lineIndex);
    return shown < Count() ? shown : previousVisibleLine(lineIndex);
}

int LineManager::previousVisibleLine(int lineIndex)
{
    if (invisibleLines() == 0)
        return lineIndex;
    if (lineIndex >= Count())
        checkIndex(lines, lineIndex);
    return lines.previousShown(lineIndex);
}

// The rows are read from the hidden lines' sums each time: a memo of them was emptied by every
// line shown or hidden, and emptying a hash map costs the most it ever held, which a run of
// changes under folds paid for each change. Read afresh, a row costs about what a memo's miss
// did and no more than a microsecond at a million lines.
int LineManager::getNumberOfLinesNeededToView(int row)
{
    if (invisibleLines() == 0)
        return row;
    const int shown = lines.shownLineAtRow(row);
    return shown < 0 ? Count() - 1 : shown;
}

int LineManager::getNumberOfVisibleLinesUpToLine(int lineIndex)
{
    if (invisibleLines() == 0 || lineIndex < 0)
        return lineIndex;
    checkIndex(lines, lineIndex);
    return lineIndex - lines.hiddenBefore(lineIndex + 1);
}

int LineManager::calcInvisibleLines()
{
    return lines.hiddenCount();
}

int LineManager::invisibleLines()
{
    return lines.hiddenCount();
}

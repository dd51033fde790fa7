// Keeping the lines in step with a change that the gap buffer has already made.
#include "textmodel/LineManager.h"

#include "platform/Exceptions.h"
#include "textmodel/GapBuffer.h"

#include <algorithm>
#include <cstdint>

namespace {

bool holdsLineBreak(const std::u32string& text)
{
    return text.find_first_of(U"\r\n") != std::u32string::npos;
}

} // namespace

bool LineManager::endsLineRightBefore(int offset, int lineStart) const
{
    if (offset <= lineStart)
        return false;
    const std::u32string before = TextStorage.getCharAt(offset - 1);
    // A CR that an LF follows ends no line there: the two end one line together.
    return before == U"\n" || (before == U"\r" && (offset >= TextLength() || TextStorage.getCharAt(offset) != U"\n"));
}

bool LineManager::endsWithLoneCR(const TextLine& line) const
{
    return line.delimiterLength == 1 && TextStorage.getCharAt(line.EndOffset() - 1) == U"\r";
}

void LineManager::replace(int offset, int removedLength, const std::u32string& text, bool mark)
{
    if (lines.empty())
        return;
    // The buffer cuts a removal at the end of the text: only what it really removed counts, and a
    // change that changed nothing leaves the table alone.
    const int oldLength = lines.totalLength();
    removedLength = static_cast<int>(
        std::clamp<std::int64_t>(removedLength, 0, std::max<std::int64_t>(0, std::int64_t{oldLength} - offset)));
    if (removedLength == 0 && text.empty())
        return;

    // A change right behind a lone CR that brings an LF next to it turns that CR into a CR+LF
    // ending: the line that ends with the CR must be split again too.
    if (offset > 0 && offset < TextLength() && TextStorage.getCharAt(offset) == U"\n") {
        const int before = findLineNumberForOffset(offset - 1);
        const TextLine& previous = *lines[before];
        if (previous.EndOffset() == offset && endsWithLoneCR(previous)) {
            replace(offset - 1, removedLength + 1, U"\r" + text, mark);
            return;
        }
    }

    // Marks changed since the last change move folds on the lines as they are now.
    bool visibilityChanged = settleFolds(lines.hiddenCount() > 0);
    // While nothing is hidden nothing is folded: the folds need no settling after the change.
    const bool foldsMayExist = lines.hiddenCount() > 0;
    const int k = getLineNumberForOffset(offset, removedLength);
    if (mark)
        LineNeedsIndentation(k);
    const int countBefore = Count();
    const int hiddenBefore = lines.hiddenCount();

    if (k >= 0 && k < Count()) {
        const LinePtr first = lines[k];
        const int contentEnd = first->textEnd();
        // The one-character paths only fit when no line ending is typed, deleted or split.
        const bool fastInsertion = removedLength == 0 && text.size() == 1 && text != lineEnding &&
                                   !holdsLineBreak(text) &&
                                   !(first->delimiterLength == 2 && offset == first->EndOffset() - 1);
        const bool fastDeletion = removedLength == 1 && text.empty() && offset < contentEnd;
        const int affected = removedLength > 0 ? getNumberOfAffectedLines(k, offset, removedLength) : 1;
        // Lines made in place of hidden lines were not shown: they stay hidden where a fold covers
        // them. A line made of a shown line's whole text, moved by the change, stays in view: the
        // first line made when the change took the first line's text from its start and put nothing
        // there, the last when the change left a line break right in front of a whole line, be it
        // one it put there or one it left standing (a removal from the LF of a CR+LF on).
        const int lastAffected = k + affected - 1;
        const bool firstTakesTheLast = offset == first->Offset() && text.empty();
        const bool lastTakesTheLast = affected > 1 && offset + removedLength == lines.startOf(lastAffected)
                                      && endsLineRightBefore(offset + static_cast<int>(text.size()), first->Offset());
        const auto wasHidden = [&](int line) { return foldsMayExist && !state(line).visible; };
        const bool madeHidden = wasHidden(k);
        const bool firstMadeHidden = wasHidden(firstTakesTheLast ? lastAffected : k);
        const bool lastMadeHidden = wasHidden(lastTakesTheLast ? lastAffected : k);

        // The line below the stretch was highlighted from the context the stretch ended in. The
        // last re-made line ends where the stretch did, so it keeps that context: the highlighter
        // then sees whether the end of the stretch changed and carries the change down.
        const auto carriedContext = lines.contextAt(k + affected - 1);
        if (removedLength > 0) {
            const int last = k + affected - 1;
            lines.setLength(k, lines.endOf(last) - first->Offset(), lines.delimiterLengthOf(last));
            RemoveLineSlice(lines, k + 1, k + affected);
        }

        if (fastInsertion || fastDeletion) {
            marksDueAfterChange(k, 1, 1);
            RemoveLineSymbols(k, k);
            lines.setLength(k, first->Length() + (fastInsertion ? 1 : -1), first->delimiterLength);
            NotifyLineChangedRange(k, 1);
            if (fastInsertion && longestLineLength < first->Length()) {
                longestLineIndex = k;
                longestLineLength = first->Length();
                NotifyMaxLineLengthChanged(k);
            }
            if (fastDeletion && k == longestLineIndex)
                needsLongestRescan = true;
        } else {
            const int newLength = first->Length() - removedLength + static_cast<int>(text.size());
            removeLine(k);
            const int made =
                createLines(k, first->Offset(), newLength, first->indent(), first->continuedFromLine(), mark);
            NotifyLineChangedRange(k, made, affected);
            lines[k]->AdoptLine(*first);
            marksDueAfterChange(k, affected, made);
            // The lines made are unfolded: the folds of the lines they replace are gone, and what
            // those hid shows again unless another fold covers it. Whether a fold above covers the
            // lines made, and how far, follows from the marks as they stand; the pass that gives the
            // lines made their own marks settles the folds again.
            for (int i = k; i < k + made; ++i) {
                if (i == k ? firstMadeHidden : i == k + made - 1 ? lastMadeHidden : madeHidden)
                    setLineVisible(i, false);
            }
            // One line made again in place of one with no fold, with its marks and its visibility, is
            // the line it was for the folds (a re-indentation makes thousands of those). Else which
            // of the lines replaced and made are hidden differs, whatever the counts say, and the
            // folds are settled over them; the pass that gives the lines their own marks notes them
            // for the folds again.
            const bool sameForTheFolds = affected == 1 && made == 1 && !first->folded;
            if (foldsMayExist && !sameForTheFolds)
                visibilityChanged = settleVisibility(k, k + made - 1, LineRuns(), &mStaleSettling) || visibilityChanged;
            const int lastIndex = std::max(k + made - 1, 0);
            TextLine& lastMade = *lines[lastIndex];
            if (carriedContext) {
                lastMade.Context = carriedContext;
                NotifyLineChangedRange(lastIndex, 1);
            }
        }
    }

    // Only the last line can be empty. Nothing follows it to carry a context into, and
    // highlighting an empty line leaves its stored context alone: one left there would stay.
    if (!lines.empty() && lines.lengthOf(Count() - 1) == 0) {
        if (lines.contextAt(Count() - 1))
            lines.back()->Context = nullptr;
    }

    if (needsLongestRescan)
        rescanLengths();
    // Lines made in place of hidden ones may show, and hidden lines go with the lines a change
    // removes.
    visibilityChanged = visibilityChanged || lines.hiddenCount() != hiddenBefore;
    // Lines the indentation pass has not reached yet stay where the pass will find them: only a
    // change above its mark moves the mark with the lines below the change.
    if (mIndentedUpTo > k)
        mIndentedUpTo = std::max(k + 1, mIndentedUpTo + Count() - countBefore);
    if (Count() != countBefore || visibilityChanged)
        NotifyLineCountChanged();
}

void LineManager::marksDueAfterChange(int first, int replacedCount, int madeCount)
{
    mLastChangedLine = first;
    mMarksDue.afterChange(first, replacedCount, madeCount);
}

int LineManager::getNumberOfAffectedLines(int index, int offset, int removedLength) const
{
    if (removedLength == 0)
        return 1;
    if (index < 0 || index >= Count())
        throw OutOfBoundsException("Line index out of bounds");
    if (lines.delimiterLengthOf(index) == 0)
        return 1;
    const int end = offset + removedLength;
    const int firstEnd = lines.endOf(index);
    if (end < firstEnd)
        return 1;
    if (end == firstEnd)
        return 2;
    // Counted on the old layout: the buffer already holds the new text, whose length says nothing
    // about where the removed range ended.
    return findLineNumberForOffset(end) - index + 1;
}

void LineManager::removeLine(int index)
{
    RemoveLineSymbols(index, index);
    if (index == longestLineIndex)
        needsLongestRescan = true;
    else if (index < longestLineIndex)
        --longestLineIndex;
    lines.erase(index, index + 1);
}

void LineManager::RemoveLineSlice(LineList& list, int first, int end)
{
    const int last = list.size() - 1;
    if (first < 0)
        first += last + 1;
    if (end <= 0)
        end += last + 1;
    if (first >= end)
        return;
    RemoveLineSymbols(first, end - 1);
    if (first <= longestLineIndex && longestLineIndex <= end)
        needsLongestRescan = true;
    else if (longestLineIndex > end)
        longestLineIndex -= end - first;
    list.erase(first, end);
}

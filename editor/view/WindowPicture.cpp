#include "editor/view/WindowPicture.h"

void WindowPicture::markLine(int lineIndex)
{
    if (mAllMarked || lineIndex < 0)
        return;
    // The highlighter marks every line it colours: those off the window would fill the set and
    // have the next paint (a blink of the caret) draw every row again.
    if (mValid && (lineIndex < mFirstShown || lineIndex > mLastShown))
        return;
    if (mMarkedLines.size() >= markedLinesLimit) {
        mAllMarked = true;
        mMarkedLines.clear();
        return;
    }
    mMarkedLines.insert(lineIndex);
}

void WindowPicture::markFrom(int lineIndex)
{
    if (lineIndex < 0)
        return;
    if (mMarkedFrom < 0 || lineIndex < mMarkedFrom)
        mMarkedFrom = lineIndex;
}

bool WindowPicture::isMarked(int lineIndex) const
{
    return (mMarkedFrom >= 0 && lineIndex >= mMarkedFrom) || mMarkedLines.count(lineIndex) != 0;
}

WindowPicture::Keeping WindowPicture::plan(const Look& look, const std::vector<Row>& rows, int caretRow,
                                           bool keepAllowed, bool caretHeld, std::vector<Drawing>& drawing) const
{
    const std::size_t n = rows.size();
    drawing.assign(n, Drawing::Draw);
    if (!keepAllowed || !mValid || !mRequested || mAllMarked || !(look == mLook) || n != mRows.size())
        return Keeping::Nothing;

    const auto lineChanged = [&](std::size_t r) {
        const Row& row = rows[r];
        return row != mRows[r] || isMarked(row.line) || (row.flags & Row::Folded) != 0;
    };
    // Nothing changed but, at most, the caret's blink phase.
    if (caretHeld && caretRow >= 0 && caretRow == mCaretRow) {
        bool any = false;
        for (std::size_t r = 0; r < n && !any; ++r)
            any = lineChanged(r);
        if (!any) {
            drawing.assign(n, Drawing::Keep);
            return Keeping::AllButTheCaret;
        }
    }
    const auto changed = [&](std::size_t r) {
        const int index = static_cast<int>(r);
        return lineChanged(r) || index == caretRow || index == mCaretRow;
    };
    // A changed row and the row above it are drawn; the row below a drawn one only spills into it.
    bool kept = false;
    bool nextChanged = n > 0 && changed(0);
    for (std::size_t r = 0; r < n; ++r) {
        const bool thisChanged = nextChanged;
        nextChanged = r + 1 < n && changed(r + 1);
        if (thisChanged || nextChanged)
            continue;
        drawing[r] = r > 0 && drawing[r - 1] == Drawing::Draw ? Drawing::Spill : Drawing::Keep;
        kept = true;
    }
    return kept ? Keeping::Rows : Keeping::Nothing;
}

void WindowPicture::paintBegins()
{
    mValid = false;
    mRequested = false;
    mAllMarked = false;
    mMarkedLines.clear();
    mMarkedFrom = -1;
}

void WindowPicture::painted(const Look& look, std::vector<Row>& rows, int caretRow)
{
    mLook = look;
    mRows.swap(rows);
    mCaretRow = caretRow;
    mFirstShown = 0;
    mLastShown = -1;
    for (const Row& row : mRows) {
        if (row.line < 0)
            continue;
        if (mLastShown < mFirstShown)
            mFirstShown = row.line;
        mLastShown = row.line;
    }
    mValid = true;
}

#include "textmodel/TailGlyphs.h"

#include "platform/TextConvert.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/TextSegment.h"

#include <algorithm>
#include <limits>

TailGlyphs::TailGlyphs(const GapBuffer& storage, int lineOffset, LineGraphics& graphics)
    : mStorage(storage)
    , mLineOffset(lineOffset)
    , mGraphics(graphics)
{
}

TailGlyphs::Fit TailGlyphs::fit(const TextSegment& piece, double room, bool takeOne)
{
    const int first = mLineOffset + piece.Offset();
    const int end = first + piece.Length();
    if (end != mEnd) {
        mEnd = end;
        mText.clear();
    }
    mRuns.clear();
    int at = first;
    double x = 0;
    const auto mayStop = [&] { return !takeOne || at > first; };
    while (at < mEnd) {
        const int next = characterEnd(at);
        if (next < 0) {
            readFrom(at);
            continue;
        }
        if (isBlank(at, next)) {
            const double width = spaceWidth();
            if (x + width > room && mayStop())
                break;
            x += width;
            at = next;
            continue;
        }
        // The characters up to the next blank, as far as the text read tells where they end.
        int runEnd = next;
        bool runsOn = false;
        while (runEnd < mEnd) {
            const int after = characterEnd(runEnd);
            runsOn = after < 0;
            if (runsOn || isBlank(runEnd, after))
                break;
            runEnd = after;
        }
        QString text = textOf(at, runEnd);
        const double width = mGraphics.textWidth(text);
        if (x + width <= room) {
            if (runsOn) {
                // All of it read fits: it is read on from its start, to be shaped whole.
                readFrom(at);
                continue;
            }
            mRuns.push_back({std::move(text), x});
            x += width;
            at = runEnd;
            continue;
        }
        auto [cut, cutWidth] = longestFitting(at, runEnd, room - x);
        if (cut == at && !mayStop()) {
            // A row narrower than the character still takes it.
            cut = next;
            cutWidth = mGraphics.textWidth(textOf(at, next));
        }
        if (cut > at) {
            mRuns.push_back({textOf(at, cut), x});
            x += cutWidth;
            at = cut;
        }
        break;
    }
    mRowFirst = first;
    mRowLast = at;
    return {at - first, x};
}

int TailGlyphs::blankAfter(int at, int limit, int end)
{
    if (end != mEnd) {
        mEnd = end;
        mText.clear();
    }
    while (at < mEnd && at < limit) {
        const int next = characterEnd(at);
        if (next < 0)
            readFrom(at);
        else if (isBlank(at, next))
            return at;
        else
            at = next;
    }
    return std::min(at, mEnd);
}

void TailGlyphs::draw(const TextSegment& piece, double x, double y)
{
    const int first = mLineOffset + piece.Offset();
    if (first != mRowFirst || first + piece.Length() != mRowLast)
        fit(piece, std::numeric_limits<double>::infinity(), false);
    for (const Run& run : mRuns)
        mGraphics.drawText(x + run.x, y, run.text);
}

void TailGlyphs::readFrom(int at)
{
    const int last = mTextFirst + static_cast<int>(mText.size());
    const int read = at >= mTextFirst && at < last ? last - at : 0;
    const int count = std::min(mEnd - at, std::max(charactersPerRead, 2 * read));
    mTextFirst = at;
    mStorage.readText(at, count, mText);
    // A piece that runs past the text ends where the text does.
    if (static_cast<int>(mText.size()) < count)
        mEnd = at + static_cast<int>(mText.size());
    mClusters = GraphemeClusters(mText);
}

int TailGlyphs::characterEnd(int at) const
{
    const int last = mTextFirst + static_cast<int>(mText.size());
    if (at < mTextFirst || at >= last)
        return -1;
    // The end of what is read counts as where a character begins; only the piece's end surely is.
    const int next = mTextFirst + mClusters.nextBeginning(at - mTextFirst + 1);
    return next < last || last == mEnd ? next : -1;
}

bool TailGlyphs::isBlank(int at, int next) const
{
    const char32_t c = mText[static_cast<std::size_t>(at - mTextFirst)];
    return next == at + 1 && (c == U' ' || c == U'\t');
}

QString TailGlyphs::textOf(int from, int to) const
{
    QString text;
    TextConvert::toQString(std::u32string_view(mText).substr(static_cast<std::size_t>(from - mTextFirst),
                                                             static_cast<std::size_t>(to - from)),
                           text);
    return text;
}

std::pair<int, double> TailGlyphs::longestFitting(int from, int to, double room)
{
    std::vector<int> counts;
    for (int at = from; at < to;) {
        at = characterEnd(at);
        counts.push_back(at - from);
    }
    std::vector<double> xs(counts.size());
    mGraphics.textPlaces(textOf(from, to), counts, xs);
    std::size_t fitting = 0;
    while (fitting < counts.size() && xs[fitting] <= room)
        ++fitting;
    // The places are those of the characters in the run shaped whole. Shaped without what follows
    // it, a part may end in another form (a joining letter's final one) of another width: it is
    // measured as it is drawn, and ends a character earlier while it does not fit.
    for (; fitting > 0; --fitting) {
        const int cut = from + counts[fitting - 1];
        const double width = mGraphics.textWidth(textOf(from, cut));
        if (width <= room)
            return {cut, width};
    }
    return {from, 0.0};
}

double TailGlyphs::spaceWidth()
{
    if (!mSpaceWidth)
        mSpaceWidth = mGraphics.textWidth(QStringLiteral(" "));
    return *mSpaceWidth;
}

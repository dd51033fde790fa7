// Geometry and hit-testing: the row height, the rows that fit, and the conversions between text
// offsets and control points. Everything measures on one small picture in the text font, the
// font the paint draws with, so that a point and an offset agree to the pixel. The gutter's
// width is measured in CodeEditorGutter.cpp.
#include "editor/view/CodeEditor.h"

#include "platform/MainThread.h"
#include "platform/PixelFont.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"
#include "textmodel/TextPlaceholder.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

QPainter& CodeEditor::tmpPicture()
{
    if (!mTmpGraphics) {
        sharedTmpPicture = QImage(2, 2, QImage::Format_ARGB32);
        mTmpGraphics = std::make_unique<QPainter>(&sharedTmpPicture);
    }
    if (mMeasureFontSize != TextSize() || mMeasureFontName != TextFont()) {
        mMeasureFont = PixelFont::make(TextFont(), TextSize());
        mMeasureFontName = TextFont();
        mMeasureFontSize = TextSize();
    }
    // Every caller measures in the plain text font, also after a bold measurement elsewhere.
    mTmpGraphics->setFont(mMeasureFont);
    return *mTmpGraphics;
}

int CodeEditor::TextHeight()
{
    if (mTextHeight == 0)
        mTextHeight = LineGraphics::toPixel(LineGraphics(&tmpPicture()).textHeight());
    return mTextHeight + 1;
}

int CodeEditor::MaxVisibleLines()
{
    // The highlighter reads it on its own thread: no measuring there.
    if (MainThread::isCurrent())
        mMaxVisibleLines = static_cast<int>(
            std::min(static_cast<double>(height()) / TextHeight(), static_cast<double>(lines()->Count())));
    return mMaxVisibleLines;
}

int CodeEditor::CharPosAtXY(int x, int y)
{
    const std::shared_ptr<LineManager> table = lines();
    const int rowHeight = TextHeight();
    double row = std::floor((y + static_cast<double>(ScrollPosition()) * rowHeight) / rowHeight);
    // Below the last row is the last row: under folds, the last line is hidden where the text ends
    // in a fold, and a point past the rows would land in it, where nobody sees the caret.
    row = std::min(std::max(row, 0.0), static_cast<double>(std::max(rowCount() - 1, 0)));
    const LineManager::LinePtr line = table->getLine(lineAtRow(static_cast<int>(row)));
    if (!line)
        return -1;
    return offsetForXPos(*line, x + ScrollPositionX() - LeftMarginOffset() - LineNumOffset());
}

int CodeEditor::offsetForXPos(TextLine& line, int x)
{
    const int target = std::max(x - line.VisualIndent(IndentVisually()), 0);
    const GapBuffer* const storage = TextStorage().get();
    QPainter& g = tmpPicture();
    const bool invisibles = DisplayInvisibleCharacters();
    const auto widthUpTo = [&](int count) {
        return static_cast<int>(line.TextWidth(storage, &g, invisibles, count));
    };

    // A long line's tail stands in cells of one advance: the nearest cell boundary, found without
    // a walk over its characters, or the nearer edge of a character drawn across several cells.
    if (const std::optional<TailCells> tail = tailCells(line); tail && target >= tail->left) {
        const int cells = line.Length() - line.delimiterLength - TextLine::longLineHead;
        const double inTail = tail->cell > 0 ? (target - tail->left) / tail->cell : 0;
        const int at = TextLine::longLineHead + static_cast<int>(std::clamp<long>(std::lround(inTail), 0, cells));
        const auto [first, last] = line.ClusterAround(*storage, at);
        const double middle = (first + last) / 2.0 - TextLine::longLineHead;
        return line.Offset() + (first == last || inTail < middle ? first : last);
    }

    const std::shared_ptr<TextSegment> segment = line.LocalSegmentForXPos(target);
    int result = line.Length();
    if (const auto* placeholder = dynamic_cast<const TextPlaceholder*>(segment.get())) {
        // A placeholder is one unit.
        if (Dragging) {
            const int left = widthUpTo(placeholder->Offset());
            const int width = widthUpTo(placeholder->EndOffset()) - left;
            result = target < left + width / 2.0 ? placeholder->Offset() : placeholder->EndOffset();
        } else {
            result = placeholder->Offset() + placeholder->Length() / 2;
        }
    } else {
        int start = segment ? segment->Offset() : 0;
        // The cached widths that chose the segment may be stale (a line not painted in this font):
        // a search that would start past the point starts at the line's beginning instead.
        if (start > 0 && widthUpTo(start) > target)
            start = 0;
        // The x of every offset from the one before the segment to the segment's end, read in one
        // walk from the shaping that draws them, as the caret and the selection are; where the
        // point lies further on (stale widths), to the end of the line's glyphs.
        const int lineEnd = line.isLong() ? TextLine::longLineHead : line.Length();
        const int segmentEnd = segment && start > 0 ? std::min(segment->EndOffset(), lineEnd) : lineEnd;
        const std::pair<int, int> stretches[]{{std::max(start - 1, 0), segmentEnd}, {segmentEnd, lineEnd}};
        for (const auto& stretch : stretches) {
            // Named apart: a lambda below captures them, which clang 14 allows of no structured binding.
            const int first = stretch.first;
            const int last = stretch.second;
            if (first >= last)
                continue;
            std::vector<int>& counts = mMeasureCounts;
            counts.resize(static_cast<std::size_t>(last - first + 1));
            std::iota(counts.begin(), counts.end(), first);
            std::vector<float>& widths = mMeasureWidths;
            widths.resize(counts.size());
            line.TextWidths(storage, &g, invisibles, counts, widths);
            std::size_t k = 0;
            while (k < counts.size() && static_cast<int>(widths[k]) < target)
                ++k;
            if (k == counts.size())
                continue;
            // The nearer of the offsets either side of the point, by the character's width there in
            // whole pixels, as the caret stands at whole pixels.
            const auto leftOfMiddle = [&](float left, float right) {
                return target < static_cast<int>(right) - static_cast<int>(right - left) / 2.0;
            };
            if (k > 0 && leftOfMiddle(widths[k - 1], widths[k]))
                --k;
            result = counts[k];
            // A character of several code points is one to the point: every place inside it stands
            // at its end, and a letter typed there would go before its marks, which would move onto
            // the letter. The point takes the nearer of the character's edges instead.
            const auto [clusterStart, clusterEnd] = line.ClusterAround(*storage, result);
            if (clusterStart < clusterEnd) {
                const auto xOf = [&](int count) {
                    return count >= first && count <= last ? widths[static_cast<std::size_t>(count - first)]
                                                           : line.TextWidth(storage, &g, invisibles, count);
                };
                result = leftOfMiddle(xOf(clusterStart), xOf(clusterEnd)) ? clusterStart : clusterEnd;
            }
            break;
        }
    }
    return line.Offset() + std::min(result, line.Length() - line.delimiterLength);
}

double CodeEditor::XposForOffset(TextLine& line, int offset)
{
    double x = 0;
    XposForOffsets(line, std::span<const int>(&offset, 1), std::span<double>(&x, 1));
    return x;
}

void CodeEditor::XposForOffsets(TextLine& line, std::span<const int> offsets, std::span<double> xs)
{
    const int indent = line.VisualIndent(IndentVisually());
    const GapBuffer* const storage = TextStorage().get();
    QPainter& g = tmpPicture();
    const bool invisibles = DisplayInvisibleCharacters();
    // An offset before the line measures as a negative count does: the whole line.
    std::size_t first = 0;
    while (first < offsets.size() && offsets[first] < line.Offset())
        ++first;
    if (first > 0)
        std::fill_n(xs.begin(), first, line.TextWidth(storage, &g, invisibles, -1) + indent);

    // The counts in the glyphs' part of the line, then those in a long line's tail, which stand
    // in cells from the head's end: the head's width comes from the same walk.
    std::vector<int>& counts = mMeasureCounts;
    counts.clear();
    std::size_t tail = first;
    for (; tail < offsets.size(); ++tail) {
        const int count = offsets[tail] - line.Offset();
        if (line.isLong() && count > TextLine::longLineHead)
            break;
        counts.push_back(count);
    }
    const bool inTail = tail < offsets.size();
    if (inTail)
        counts.push_back(TextLine::longLineHead);
    std::vector<float>& widths = mMeasureWidths;
    widths.resize(counts.size());
    line.TextWidths(storage, &g, invisibles, counts, widths);
    for (std::size_t i = first; i < tail; ++i)
        xs[i] = widths[i - first] + indent;
    if (!inTail)
        return;
    // In double: millions of cells reach past where a float still counts single pixels.
    const TailCells cells{widths.back(), LineGraphics(&tmpPicture()).cellAdvance()};
    for (std::size_t i = tail; i < offsets.size(); ++i)
        xs[i] = cells.left + (offsets[i] - line.Offset() - TextLine::longLineHead) * cells.cell + indent;
}

std::optional<CodeEditor::TailCells> CodeEditor::tailCells(TextLine& line)
{
    if (!line.isLong())
        return std::nullopt;
    // In double: millions of cells reach past where a float still counts single pixels.
    const double left =
        line.TextWidth(TextStorage().get(), &tmpPicture(), DisplayInvisibleCharacters(), TextLine::longLineHead);
    // In the tail's plain style, whatever style measuring the head left on the picture.
    return TailCells{left, LineGraphics(&tmpPicture()).cellAdvance()};
}

void CodeEditor::XYAtCharPos(int offset, int& x, int& y)
{
    XYAtCharPos(offset, lines()->getLineNumberForOffset(offset, 0), x, y);
}

void CodeEditor::XYAtCharPos(int offset, int lineIndex, int& x, int& y)
{
    const std::shared_ptr<LineManager> table = lines();
    LineManager::LinePtr line = table->getLine(lineIndex);
    if (!line)
        return;
    // An offset a fold hides (a caret Fold All left there) stands at the fold's edge in the row that
    // shows it, the end of the text of the line shown above, where the keys leave from: not at its
    // own column, inside the text of that line.
    if (EnableLineFoldings() && !line->visible()) {
        lineIndex = table->previousVisibleLine(lineIndex);
        line = table->getLine(lineIndex);
        if (!line)
            return;
        offset = line->textEnd();
    }
    const int row = EnableLineFoldings() ? table->getNumberOfVisibleLinesUpToLine(lineIndex) : lineIndex;
    const int top = TextHeight() * (row - ScrollPosition());
    x = xInLine(*line, offset);
    y = top + TextHeight();
}

int CodeEditor::XAtCharPos(int offset, int lineIndex)
{
    const LineManager::LinePtr line = lines()->getLine(lineIndex);
    return line ? xInLine(*line, offset) : 0;
}

int CodeEditor::xInLine(TextLine& line, int offset, double after)
{
    return static_cast<int>((LeftMarginOffset() + LineNumOffset() - ScrollPositionX()) + XposForOffset(line, offset) + after);
}

int CodeEditor::caretDesiredColumn()
{
    const int pos = desiredColumnCharPos < 0 ? CaretPos() : desiredColumnCharPos;
    // The column asks for no row: under folds a row counts the lines hidden above, and a change
    // replayed in a hidden line asks for the column once or twice.
    const int x = XAtCharPos(pos, lines()->getLineNumberForOffset(pos, 0));
    return x - LineNumOffset() - LeftMarginOffset() + ScrollPositionX();
}

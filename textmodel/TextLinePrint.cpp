// Drawing one line on a printed page, broken into rows at the page's width. Printing works on
// copies of the segments and leaves the line's own as it found them: walking a compact list makes
// its objects in the copy only, and a line without segments is split into a list of its own.

#include "textmodel/TextLine.h"

#include "platform/Exceptions.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/SegmentDrawing.h"
#include "textmodel/TailGlyphs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The number of leading characters of text narrower than maxWidth in the current font, yet at
// least one, so that cutting an over-wide segment always makes progress.
int fittingPrefixLength(const std::u32string& text, int maxWidth, const LineGraphics& graphics)
{
    const int length = static_cast<int>(text.size());
    for (int count = 1; count <= length; ++count) {
        if (graphics.textWidth(text.substr(0, static_cast<std::size_t>(count))) >= maxWidth)
            return std::max(count - 1, 1);
    }
    return length;
}

} // namespace

int TextLine::PrinterPaint(const GapBuffer* storage, QPainter* g, double x, double y, int maxWidth, Color textColor,
                           bool showInvisibles, bool wrap, bool indentVisually)
{
    return PrinterPaint(storage, g, x, y, maxWidth, textColor, showInvisibles, wrap, indentVisually, 0,
                        std::numeric_limits<int>::max())
        .rows;
}

TextLine::PrintedRows TextLine::PrinterPaint(const GapBuffer* storage, QPainter* g, double x, double y, int maxWidth,
                                             Color textColor, bool showInvisibles, bool wrap, bool indentVisually,
                                             int from, int maxRows, bool inGrey)
{
    if (storage == nullptr)
        throw NilObjectException("No text storage");
    LineGraphics graphics(g);
    graphics.setGrey(inGrey);

    // The indent moves the rows right and makes them as much narrower, so that they still end at
    // the page's width. It takes at most half the width: an indent as wide as the page would
    // leave no room to print in.
    const int shift = indentVisually ? std::clamp(indent(), 0, std::max(maxWidth, 0) / 2) : 0;
    const int left = LineGraphics::toPixel(x) + shift;
    const int rowWidth = maxWidth - shift;
    const double right = static_cast<double>(left) + rowWidth;

    // Walking a list may make its objects: the walk goes over a copy, made apart where the line
    // was never split.
    SegmentList segments;
    if (words.empty() && Length() > 0)
        segments = plainSplit(*storage, textColor);
    else
        segments.assignCompact(words);
    // A long line's head ends inside a word where the tail begins with no blank. On paper that word is
    // one, shaped whole as on a short line, so that its letters join and its marks stand on them: the
    // head's last segment takes the tail's part of it, in the segment's look, and is set by whole
    // characters as the tail is (TailGlyphs). Only a page that may hold the word reads its end, and
    // a run without blanks longer than a short line could hold stops within that reach.
    TailGlyphs tail(*storage, Offset(), graphics);
    const int head = isLong() ? headLength(*storage) : std::numeric_limits<int>::max();
    const int wordEnd = isLong() && from < head + longLineHead
        ? tail.blankAfter(Offset() + head, Offset() + head + longLineHead, textEnd()) - Offset()
        : head;
    bool wordAcrossHeadEnd = false;
    // The page has a font and resolution of its own: every copy is measured afresh. A row that
    // starts inside a segment starts with the segment's rest, as the cut that made the row did.
    std::vector<std::shared_ptr<TextSegment>> work;
    work.reserve(segments.size());
    segments.forEachSegment([&](const TextSegment& segment) {
        std::shared_ptr<TextSegment> copy;
        if (wordEnd > head && segment.Type == TypeText && segment.EndOffset() == head) {
            copy = segment.Clone();
            copy->setLength(wordEnd - copy->Offset());
            wordAcrossHeadEnd = true;
        } else if (wordAcrossHeadEnd && segment.Type == TypeLongTail && segment.Offset() == head) {
            copy = segment.Clone()->SplitAtLength(wordEnd - head);
        }
        const int end = copy ? copy->EndOffset() : segment.EndOffset();
        if (end <= from || (copy && copy->Length() == 0))
            return true;
        if (!copy)
            copy = segment.Clone();
        if (copy->Offset() < from)
            copy = copy->SplitAtLength(from - copy->Offset());
        copy->Width = -1;
        work.push_back(std::move(copy));
        return true;
    });
    // Printed a page at a time, the line's width is that of all its pages once the last is drawn.
    if (from <= 0)
        Width = 0;
    PrintedRows printed;
    // Starts the next row; false, with the rest left for the next call, when this call has drawn
    // all the rows it may.
    const auto startRow = [&](const TextSegment& first) {
        if (printed.rows >= maxRows) {
            printed.nextRowStart = first.Offset();
            return false;
        }
        ++printed.rows;
        y += graphics.textHeight();
        x = left;
        return true;
    };
    x += shift;

    const SegmentDrawing::LineFacts line{*storage, Offset(), highlighted, *TABCHAR, Bold, Italic, Underline,
                                         showInvisibles, textColor};
    const SegmentDrawing drawing(line, graphics);

    // Entries are inserted while the list is walked, so its size is read before every step.
    for (std::size_t i = 0; i < work.size();) {
        TextSegment& copy = *work[i];
        drawing.chooseColour(copy);
        drawing.applyStyles(copy);

        bool clipToRow = false;
        const bool byCharacters = copy.Type == TypeLongTail || copy.EndOffset() > head;
        if (byCharacters && copy.Offset() < head && x > left) {
            // The word across the head's end begins the next row where its head's part, alone, would
            // have: rows break around it as they did while that part was printed apart.
            TextSegment headPart(copy);
            headPart.setLength(head - copy.Offset());
            headPart.Width = -1;
            drawing.measure(headPart);
            if (x + headPart.Width > right && headPart.Width <= rowWidth) {
                if (!wrap)
                    return printed;
                if (!startRow(copy))
                    break;
            }
        }
        if (byCharacters) {
            // The tail fills the row the head left off in, then as many rows as it needs.
            TailGlyphs::Fit fit = tail.fit(copy, right - x, false);
            if (fit.count == 0) {
                if (x > left) {
                    if (!wrap)
                        return printed;
                    if (!startRow(copy))
                        break;
                    continue;
                }
                // A row narrower than one character still takes one, clipped.
                fit = tail.fit(copy, right - x, true);
                clipToRow = true;
            }
            if (fit.count < copy.Length()) {
                std::shared_ptr<TextSegment> rest = copy.SplitAtLength(fit.count);
                if (wrap)
                    work.insert(work.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
            }
            copy.Width = fit.width;
        } else {
            drawing.measure(copy);
        }

        if (!byCharacters && x + copy.Width > right) {
            if (copy.Width > rowWidth) {
                // Too wide for any row: text is cut after the longest prefix that fits.
                if (copy.Type == TypeText && copy.Length() > 1) {
                    const int keep = fittingPrefixLength(
                        storage->getText(Offset() + copy.Offset(), copy.Length()), rowWidth, graphics);
                    if (keep < copy.Length()) {
                        std::shared_ptr<TextSegment> rest = copy.SplitAtLength(keep);
                        if (wrap)
                            work.insert(work.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
                        continue; // the shortened copy is handled again where it stands
                    }
                }
                // What cannot be cut narrower (a single character, a mark, a framed label) takes
                // a row of its own and is clipped at the row's end.
                if (x > left) {
                    if (!wrap)
                        return printed;
                    if (!startRow(copy))
                        break;
                }
                clipToRow = true;
            } else if (!wrap) {
                return printed;
            } else if (!startRow(copy)) {
                break;
            }
        }

        if (clipToRow)
            graphics.clipColumns(left, rowWidth);
        if (copy.HasBackgroundColor && copy.Type != TypeEndOfLine) {
            const Color drawingColour = graphics.color();
            graphics.setColor(copy.BackgroundColor);
            graphics.fillRect(static_cast<int>(std::ceil(x)), LineGraphics::toPixel(y - graphics.textAscent()),
                              static_cast<int>(std::ceil(copy.Width)), LineGraphics::toPixel(graphics.textHeight() + 1));
            graphics.setColor(drawingColour);
        }
        if (drawing.isInView(copy, x, y)) {
            if (byCharacters)
                tail.draw(copy, x, y);
            else
                drawing.draw(copy, x, y, false);
        }
        if (clipToRow)
            graphics.clearClip();

        Width += copy.Width;
        drawing.recordMeasuringFont(copy);
        x += copy.Width;
        ++i;
    }

    showInvisible = showInvisibles;
    return printed;
}

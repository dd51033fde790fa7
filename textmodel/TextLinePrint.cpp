// Drawing one line on a printed page, broken into rows at the page's width. Printing works on
// copies of the segments, so that cutting them for rows leaves the line's own segments whole.

#include "textmodel/TextLine.h"

#include "platform/Exceptions.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/SegmentDrawing.h"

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
                                             int from, int maxRows)
{
    if (storage == nullptr)
        throw NilObjectException("No text storage");
    LineGraphics graphics(g);

    const int left = LineGraphics::toPixel(x);
    const double right = static_cast<double>(left) + maxWidth;
    if (words.empty() && Length() > 0)
        ParseLine(*storage, textColor);

    // The page has a font and resolution of its own: every copy is measured afresh. A row that
    // starts inside a segment starts with the segment's rest, as the cut that made the row did.
    std::vector<std::shared_ptr<TextSegment>> work;
    work.reserve(words.size());
    for (const std::shared_ptr<TextSegment>& segment : words) {
        if (segment->Offset() + segment->Length() <= from)
            continue;
        std::shared_ptr<TextSegment> copy = segment->Clone();
        if (copy->Offset() < from)
            copy = copy->SplitAtLength(from - copy->Offset());
        copy->Width = -1;
        work.push_back(std::move(copy));
    }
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

    // The indent moves what is drawn, not where rows break.
    const double shift = indentVisually ? indent() : 0;
    const SegmentDrawing::LineFacts line{*storage, Offset(), highlighted, *TABCHAR, Bold, Italic, Underline,
                                         showInvisibles, textColor};
    const SegmentDrawing drawing(line, graphics);

    // Entries are inserted while the list is walked, so its size is read before every step.
    for (std::size_t i = 0; i < work.size();) {
        TextSegment& copy = *work[i];
        drawing.chooseColour(copy);
        drawing.applyStyles(copy);
        drawing.measure(copy);

        bool clipToRow = false;
        if (x + copy.Width > right) {
            if (wrap && copy.Type == TypeLongTail && copy.Width > 0) {
                // On screen a long line's tail runs on from its head in cells of one advance; on
                // paper its cells fill the row the head left off in, then as many rows as they need.
                const double cell = copy.Width / copy.Length();
                int fitting = static_cast<int>(std::floor((right - x) / cell));
                if (fitting < 1) {
                    if (x > left) {
                        if (!startRow(copy))
                            break;
                        continue;
                    }
                    fitting = 1; // a row narrower than one cell still takes one
                }
                if (fitting < copy.Length()) {
                    work.insert(work.begin() + static_cast<std::ptrdiff_t>(i) + 1, copy.SplitAtLength(fitting));
                    continue;
                }
            }
            if (copy.Width > maxWidth) {
                // Too wide for any row: text is cut after the longest prefix that fits.
                if (copy.Type == TypeText && copy.Length() > 1) {
                    const int keep = fittingPrefixLength(
                        storage->getText(Offset() + copy.Offset(), copy.Length()), maxWidth, graphics);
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

        const double drawX = x + shift;
        if (clipToRow)
            graphics.clipColumns(left + shift, maxWidth);
        if (copy.HasBackgroundColor && copy.Type != TypeEndOfLine) {
            const Color drawingColour = graphics.color();
            graphics.setColor(copy.BackgroundColor);
            graphics.fillRect(static_cast<int>(std::ceil(drawX)), LineGraphics::toPixel(y - graphics.textAscent()),
                              static_cast<int>(std::ceil(copy.Width)), LineGraphics::toPixel(graphics.textHeight() + 1));
            graphics.setColor(drawingColour);
        }
        if (drawing.isInView(copy, drawX, y))
            drawing.draw(copy, drawX, y, false);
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

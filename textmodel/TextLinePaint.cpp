// Drawing one line on screen. Painting keeps the width cache of every segment it handles and sums
// the line's drawn width into its Width, which measuring and hit-testing read afterwards.

#include "textmodel/TextLine.h"

#include "platform/Exceptions.h"
#include "textmodel/EditorGlobals.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/SegmentDrawing.h"

void TextLine::Paint(const GapBuffer* storage, QPainter* g, double x, double y, Color textColor, bool showInvisibles,
                     int selStart, int selLength, bool paintLeadingWhitespace, bool indentVisually)
{
    if (storage == nullptr)
        throw NilObjectException("No text storage");
    LineGraphics graphics(g);

    if (words.empty() && Length() > 0)
        ParseLine(*storage, textColor);
    if (indentVisually)
        x += indent();
    Width = 0;

    // The widths held stand while the conditions are those they were measured under; a
    // segment's own text and look never change without a new split.
    const std::uint32_t conditions = measureConditions(graphics, showInvisibles);
    const bool measured = words.measuredUnder(conditions);
    // The objects' font records are theirs to keep; the compact form keeps the conditions.
    const bool recordFonts = !words.isCompact();
    const SegmentDrawing::LineFacts line{*storage, Offset(), highlighted, *TABCHAR, Bold, Italic, Underline,
                                         showInvisibles, textColor};
    const SegmentDrawing drawing(line, graphics);
    const int lineOffset = Offset();
    bool metContent = false;
    words.forEachSegment([&](TextSegment& segment) {
        if (!measured)
            segment.Width = -1;
        if (SegmentDrawing::isBlank(segment)) {
            if (!metContent && !paintLeadingWhitespace)
                return true;
        } else {
            metContent = true;
        }
        drawing.chooseColour(segment);
        drawing.applyStyles(segment);
        drawing.measure(segment);

        if (drawing.isInView(segment, x, y)) {
            const int documentOffset = lineOffset + segment.Offset();
            const bool selected = selStart <= documentOffset
                && documentOffset + segment.Length() <= selStart + selLength;
            drawing.draw(segment, x, y, selected);
        }

        Width += segment.Width;
        if (recordFonts)
            drawing.recordMeasuringFont(segment);
        x += segment.Width;
        return true;
    });
    words.setMeasuredUnder(conditions);

    if (folded) {
        // Without the bundle's picture a folded line simply shows no trail.
        const QImage& trail = EditorGlobals::BlockFoldedTrailImage();
        if (!trail.isNull())
            graphics.drawPicture(trail, x + 3,
                                 (y - graphics.textAscent()) + (graphics.textHeight() - trail.height()) / 2 + 1);
    }
    showInvisible = showInvisibles;
}

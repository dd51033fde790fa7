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

    const SegmentDrawing::LineFacts line{*storage, Offset(), highlighted, *TABCHAR, Bold, Italic, Underline,
                                         showInvisible, showInvisibles, textColor};
    const SegmentDrawing drawing(line, graphics);
    bool metContent = false;
    for (const std::shared_ptr<TextSegment>& segment : words) {
        const std::u32string text = drawing.chooseColourAndText(*segment);
        if (SegmentDrawing::isBlank(*segment)) {
            if (!metContent && !paintLeadingWhitespace)
                continue;
        } else {
            metContent = true;
        }
        drawing.applyStylesAndMeasure(*segment, text);

        if (drawing.isInView(*segment, x, y)) {
            const int documentOffset = Offset() + segment->Offset();
            const bool selected = selStart <= documentOffset
                && documentOffset + segment->Length() <= selStart + selLength;
            drawing.draw(*segment, text, x, y, selected);
        }

        Width += segment->Width;
        drawing.recordMeasuringFont(*segment);
        x += segment->Width;
    }

    if (folded) {
        // Without the bundle's picture a folded line simply shows no trail.
        const QImage& trail = EditorGlobals::BlockFoldedTrailImage();
        if (!trail.isNull())
            graphics.drawPicture(trail, x + 3,
                                 (y - graphics.textAscent()) + (graphics.textHeight() - trail.height()) / 2 + 1);
    }
    showInvisible = showInvisibles;
}

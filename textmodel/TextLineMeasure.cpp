// Measuring the first characters of a line as painting draws them, for caret placement,
// hit-testing and the width of the longest line.

#include "textmodel/TextLine.h"

#include "platform/CaseFold.h"
#include "platform/Exceptions.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/TextPlaceholder.h"

#include <QPainter>
#include <algorithm>

float TextLine::TextWidth(const GapBuffer* storage, QPainter* g, bool showInvisibles, int count)
{
    if (storage == nullptr)
        throw NilObjectException("No text storage");
    LineGraphics graphics(g);
    if (count == 0)
        return 0;

    const QString fontName = graphics.fontName();
    const int fontSize = graphics.fontSize();
    if (count < 0) {
        count = Length();
        // The width of the last paint stands for the whole line while the font is the same.
        if (!CaseFold::equals(lastFont, fontName) || lastSize != fontSize)
            Width = 0;
        if (TotalWidth() > 0)
            return static_cast<float>(TotalWidth());
    }

    lastFont = fontName;
    lastSize = fontSize;
    if (words.empty())
        ParseLine(*storage, 0);
    if (words.empty())
        return static_cast<float>(graphics.textWidth(storage->getText(Offset(), Length())));

    float total = 0;
    for (const std::shared_ptr<TextSegment>& segment : words) {
        if (segment->Type == TypeLongTail) {
            // Cells of one advance: any count is a product, never a reading of the text.
            graphics.setStyles(segment->Bold, segment->Italic, segment->Underline);
            const double cell = graphics.cellAdvance();
            segment->Width = segment->Length() * cell;
            segment->lastFont = fontName;
            segment->lastSize = fontSize;
            total += static_cast<float>(std::min(count - segment->Offset(), segment->Length()) * cell);
            if (segment->EndOffset() >= count)
                break;
            continue;
        }
        int n = segment->Length();
        std::u32string text;
        switch (segment->Type) {
        case TypeSpace:
            text = U" ";
            break;
        case TypeTab:
            text = *TABCHAR;
            break;
        case TypeEndOfLine:
            text = showInvisibles ? U" " : U"";
            break;
        case TypePlaceholder: {
            std::u32string label;
            if (const auto* placeholder = dynamic_cast<const TextPlaceholder*>(segment.get()))
                label = storage->getText(Offset() + placeholder->textRange.Offset(), placeholder->textRange.Length());
            text = U"  " + label + U"  ";
            break;
        }
        default:
            // Only text can be measured in part; a count inside a mark or a placeholder takes it whole.
            if (count < segment->EndOffset())
                n = count - segment->Offset();
            text = storage->getText(Offset() + segment->Offset(), n);
            break;
        }

        if (!CaseFold::equals(segment->lastFont, fontName) || segment->lastSize != fontSize)
            segment->Width = -1;
        if (segment->Width < 0 || n < segment->Length()) {
            graphics.setStyles(segment->Bold, segment->Italic, segment->Underline);
            total += static_cast<float>(graphics.textWidth(text));
        } else {
            total += static_cast<float>(segment->Width);
        }
        segment->lastFont = fontName;
        segment->lastSize = fontSize;
        if (segment->EndOffset() >= count)
            break;
    }
    return total;
}

// Measuring the first characters of a line as painting draws them, for caret placement,
// hit-testing and the width of the longest line.

#include "textmodel/TextLine.h"

#include "platform/CaseFold.h"
#include "platform/Exceptions.h"
#include "textmodel/GapBuffer.h"
#include "platform/TextConvert.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/MeasureConditions.h"
#include "textmodel/TextPlaceholder.h"

#include <QPainter>
#include <algorithm>

std::uint32_t TextLine::measureConditions(const LineGraphics& graphics, bool showInvisibles) const
{
    return MeasureConditions::numberOf(
        {graphics.fontName(), graphics.fontSize(), TABCHAR, showInvisibles, Bold, Italic, Underline});
}

float TextLine::TextWidth(const GapBuffer* storage, QPainter* g, bool showInvisibles, int count)
{
    if (storage == nullptr)
        throw NilObjectException("No text storage");
    LineGraphics graphics(g);
    if (count == 0)
        return 0;

    const QString fontName = graphics.fontName();
    const int fontSize = graphics.fontSize();
    const std::uint32_t conditions = measureConditions(graphics, showInvisibles);
    if (count < 0) {
        count = Length();
        // The width of the last paint stands for the whole line while the font is the same and
        // the segments were painted under these conditions.
        if (!CaseFold::equals(lastFont, fontName) || lastSize != fontSize || !words.measuredUnder(conditions))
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

    // Painting keeps the widths; measuring only reads those that hold.
    const bool measured = words.measuredUnder(conditions);
    const bool recordFonts = !words.isCompact();
    QString room;
    std::u32string characters;
    const auto textOf = [&](int offset, int length) -> const QString& {
        characters.resize(static_cast<std::size_t>(length));
        const int copied = storage->copyText(Offset() + offset, length, characters.data());
        TextConvert::toQString(std::u32string_view(characters.data(), static_cast<std::size_t>(std::max(copied, 0))),
                               room);
        return room;
    };
    float total = 0;
    words.forEachSegment([&](TextSegment& segment) {
        if (recordFonts) {
            segment.lastFont = fontName;
            segment.lastSize = fontSize;
        }
        if (segment.Type == TypeLongTail) {
            // Cells of one advance: any count is a product, never a reading of the text.
            graphics.setStyles(segment.Bold, segment.Italic, segment.Underline);
            const double cell = graphics.cellAdvance();
            total += static_cast<float>(std::min(count - segment.Offset(), segment.Length()) * cell);
            return segment.EndOffset() < count;
        }
        int n = segment.Length();
        const double held = measured ? segment.Width : -1;
        double width = held;
        if (segment.Type == TypeText && count < segment.EndOffset()) {
            // Only text can be measured in part; a count inside a mark or a placeholder takes it whole.
            n = count - segment.Offset();
            width = -1;
        }
        if (width < 0) {
            graphics.setStyles(segment.Bold, segment.Italic, segment.Underline);
            switch (segment.Type) {
            case TypeSpace:
                width = graphics.textWidth(QStringLiteral(" "));
                break;
            case TypeTab:
                width = graphics.textWidth(*TABCHAR);
                break;
            case TypeEndOfLine:
                width = showInvisibles ? graphics.textWidth(QStringLiteral(" ")) : 0;
                break;
            case TypePlaceholder: {
                QString label;
                if (const auto* placeholder = dynamic_cast<const TextPlaceholder*>(&segment))
                    label = textOf(placeholder->textRange.Offset(), placeholder->textRange.Length());
                width = graphics.textWidth(QStringLiteral("  ") + label + QStringLiteral("  "));
                break;
            }
            default:
                width = graphics.textWidth(textOf(segment.Offset(), n));
                break;
            }
        }
        total += static_cast<float>(width);
        return segment.EndOffset() < count;
    });
    return total;
}

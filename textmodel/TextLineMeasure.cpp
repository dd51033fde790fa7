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
#include <vector>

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

    if (count < 0) {
        count = Length();
        // The width of the last paint stands for the whole line while the font is the same and
        // the segments were painted under these conditions.
        if (!CaseFold::equals(lastFont, graphics.fontName()) || lastSize != graphics.fontSize()
            || !words.measuredUnder(measureConditions(graphics, showInvisibles)))
            Width = 0;
        if (TotalWidth() > 0)
            return static_cast<float>(TotalWidth());
    }
    float width = 0;
    TextWidths(storage, g, showInvisibles, std::span<const int>(&count, 1), std::span<float>(&width, 1));
    return width;
}

void TextLine::TextWidths(const GapBuffer* storage, QPainter* g, bool showInvisibles, std::span<const int> counts,
                          std::span<float> widths)
{
    if (storage == nullptr)
        throw NilObjectException("No text storage");
    LineGraphics graphics(g);
    std::size_t next = 0;
    while (next < counts.size() && counts[next] <= 0)
        widths[next++] = 0;
    if (next == counts.size())
        return;

    const QString fontName = graphics.fontName();
    const int fontSize = graphics.fontSize();
    const std::uint32_t conditions = measureConditions(graphics, showInvisibles);
    lastFont = fontName;
    lastSize = fontSize;
    if (words.empty())
        ParseLine(*storage, 0);
    if (words.empty()) {
        const float whole = static_cast<float>(graphics.textWidth(storage->getText(Offset(), Length())));
        std::fill(widths.begin() + static_cast<std::ptrdiff_t>(next), widths.end(), whole);
        return;
    }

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
    // The segment's whole width: what painting holds, or measured.
    const auto wholeWidth = [&](const TextSegment& segment) -> double {
        if (measured && segment.Width >= 0)
            return segment.Width;
        graphics.setStyles(segment.Bold, segment.Italic, segment.Underline);
        switch (segment.Type) {
        case TypeSpace:
            return graphics.textWidth(QStringLiteral(" "));
        case TypeTab:
            return graphics.textWidth(*TABCHAR);
        case TypeEndOfLine:
            return showInvisibles ? graphics.textWidth(QStringLiteral(" ")) : 0;
        case TypePlaceholder: {
            QString label;
            if (const auto* placeholder = dynamic_cast<const TextPlaceholder*>(&segment))
                label = textOf(placeholder->textRange.Offset(), placeholder->textRange.Length());
            return graphics.textWidth(QStringLiteral("  ") + label + QStringLiteral("  "));
        }
        default:
            return graphics.textWidth(textOf(segment.Offset(), segment.Length()));
        }
    };

    // One walk for all the counts: the sum of the whole segments before each count, plus the part
    // of the segment the count ends in.
    float total = 0;
    std::vector<int> placeCounts;
    std::vector<double> places;
    words.forEachSegment([&](TextSegment& segment) {
        if (recordFonts) {
            segment.lastFont = fontName;
            segment.lastSize = fontSize;
        }
        if (segment.Type == TypeLongTail) {
            // Cells of one advance: any count is a product, never a reading of the text.
            graphics.setStyles(segment.Bold, segment.Italic, segment.Underline);
            const double cell = graphics.cellAdvance();
            for (; next < counts.size() && counts[next] <= segment.EndOffset(); ++next)
                widths[next] = total + static_cast<float>((counts[next] - segment.Offset()) * cell);
            total += static_cast<float>(segment.Length() * cell);
            return next < counts.size();
        }
        double whole = -1;
        // Only text can be measured in part, all its counts at once from the shaping that draws it
        // whole; a count inside a mark or a placeholder takes it whole.
        if (segment.Type == TypeText) {
            std::size_t inside = next;
            while (inside < counts.size() && counts[inside] < segment.EndOffset())
                ++inside;
            if (inside > next) {
                graphics.setStyles(segment.Bold, segment.Italic, segment.Underline);
                places.resize(inside - next);
                placeCounts.assign(counts.begin() + static_cast<std::ptrdiff_t>(next),
                                   counts.begin() + static_cast<std::ptrdiff_t>(inside));
                for (int& count : placeCounts)
                    count -= segment.Offset();
                graphics.textPlaces(textOf(segment.Offset(), segment.Length()), placeCounts, places);
                for (std::size_t k = 0; k < places.size(); ++k)
                    widths[next + k] = total + static_cast<float>(places[k]);
                next = inside;
            }
        }
        for (; next < counts.size() && counts[next] <= segment.EndOffset(); ++next) {
            if (whole < 0)
                whole = wholeWidth(segment);
            widths[next] = total + static_cast<float>(whole);
        }
        if (next == counts.size())
            return false;
        total += static_cast<float>(whole < 0 ? wholeWidth(segment) : whole);
        return true;
    });
    std::fill(widths.begin() + static_cast<std::ptrdiff_t>(next), widths.end(), total);
}

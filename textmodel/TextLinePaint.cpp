// Drawing one line on screen (Paint) and on a printed page (PrinterPaint). Both keep the width
// cache of the segments they draw and sum the line's drawn width into its Width.

#include "textmodel/TextLine.h"

#include "platform/CaseFold.h"
#include "platform/Exceptions.h"
#include "platform/SystemColors.h"
#include "textmodel/EditorGlobals.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/TextPlaceholder.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr char32_t PilcrowMark = U'\u00B6';
constexpr char32_t SpaceMark = U'\u00B7';
constexpr char32_t TabMark = U'\u279D';

// What the line contributes to the handling of each of its segments.
struct LineFacts {
    const GapBuffer& storage;
    int lineOffset;
    bool highlighted;
    const std::u32string& tabText;
    bool bold;
    bool italic;
    bool underline;
    bool lastShowInvisible; // the setting the cached widths were measured under
    bool showInvisibles;
    Color textColor;
    Color markColor;
};

bool isBlank(const TextSegment& segment)
{
    return segment.Type == TextSegment::TypeSpace || segment.Type == TextSegment::TypeTab
        || segment.Type == TextSegment::TypeEndOfLine;
}

const TextPlaceholder* asPlaceholder(const TextSegment& segment)
{
    return segment.Type == TextSegment::TypePlaceholder ? dynamic_cast<const TextPlaceholder*>(&segment) : nullptr;
}

// Sets the drawing colour for the segment and answers the text it is measured by.
std::u32string chooseColourAndText(const TextSegment& segment, const LineFacts& line, LineGraphics& g)
{
    g.setColor(line.markColor);
    switch (segment.Type) {
    case TextSegment::TypeSpace:
        return U" ";
    case TextSegment::TypeTab:
        return line.tabText;
    case TextSegment::TypeEndOfLine:
        return line.showInvisibles ? std::u32string(1, PilcrowMark) : std::u32string();
    case TextSegment::TypePlaceholder: {
        g.setColor(line.highlighted ? segment.TextColor : line.textColor);
        std::u32string label;
        if (const TextPlaceholder* placeholder = asPlaceholder(segment))
            label = line.storage.getText(line.lineOffset + placeholder->textRange.Offset(),
                                         placeholder->textRange.Length());
        return U"  " + label + U"  ";
    }
    default:
        g.setColor(line.highlighted ? segment.TextColor : line.textColor);
        return line.storage.getText(line.lineOffset + segment.Offset(), segment.Length());
    }
}

// A cached width counts only for the font, size and invisible-characters setting it was
// measured with.
void applyStylesAndMeasure(TextSegment& segment, const std::u32string& text, const LineFacts& line, LineGraphics& g)
{
    g.setStyles(segment.Bold || line.bold, segment.Italic || line.italic, segment.Underline || line.underline);
    if (!CaseFold::equals(segment.lastFont, g.fontName()) || segment.lastSize != g.fontSize()
        || line.showInvisibles != line.lastShowInvisible)
        segment.Width = -1;
    if (segment.Width < 0)
        segment.Width = g.textWidth(text);
}

bool isInView(const TextSegment& segment, double x, double y, bool showInvisibles, const LineGraphics& g)
{
    const bool drawnKind = segment.Type == TextSegment::TypeText || segment.Type == TextSegment::TypePlaceholder;
    return (drawnKind || showInvisibles) && x + segment.Width >= 0 && x < g.width() && y >= 0
        && y <= g.height() + g.textHeight();
}

void drawPlaceholderBox(const TextPlaceholder& placeholder, double x, double y, int darkening, LineGraphics& g)
{
    const double top = y - g.textAscent();
    const double height = g.textHeight() + 1;
    const double corner = g.textHeight();
    g.setColor(EditorGlobals::DarkerColor(placeholder.placeholderBackgroundColor, darkening));
    g.fillRoundRect(x, top, placeholder.Width, height, corner);
    g.setColor(
        EditorGlobals::DarkerColor(EditorGlobals::DarkerColor(placeholder.placeholderBackgroundColor, 30), darkening));
    g.drawRoundRect(x, top, placeholder.Width, height, corner);
}

// Draws a segment that isInView; a selected placeholder gets a darker box and an inverted label.
void drawSegment(const TextSegment& segment, const std::u32string& text, double x, double y, bool selected,
                 LineGraphics& g)
{
    switch (segment.Type) {
    case TextSegment::TypeSpace:
        g.drawText(x, y, std::u32string(1, SpaceMark));
        return;
    case TextSegment::TypeTab:
        // The mark stands at the left of a gap as wide as the tab's spaces.
        g.drawText(x, y, std::u32string(1, TabMark));
        return;
    default:
        break;
    }
    if (const TextPlaceholder* placeholder = asPlaceholder(segment)) {
        Color labelColour = g.color();
        if (selected)
            labelColour = EditorGlobals::InvertColor(labelColour);
        drawPlaceholderBox(*placeholder, x, y, selected ? 50 : 0, g);
        g.setColor(labelColour);
    }
    g.drawText(x, y, text);
}

void recordMeasuringFont(TextSegment& segment, const LineGraphics& g)
{
    segment.lastFont = g.fontName();
    segment.lastSize = g.fontSize();
}

} // namespace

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

    const LineFacts line{*storage, Offset(), highlighted, TABCHAR, Bold, Italic, Underline, showInvisible,
                         showInvisibles, textColor,
                         EditorGlobals::DarkerColor(SystemColors::highlightColor(), 50)};
    bool metContent = false;
    for (const std::shared_ptr<TextSegment>& segment : words) {
        const std::u32string text = chooseColourAndText(*segment, line, graphics);
        if (isBlank(*segment)) {
            if (!metContent && !paintLeadingWhitespace)
                continue;
        } else {
            metContent = true;
        }
        applyStylesAndMeasure(*segment, text, line, graphics);

        if (isInView(*segment, x, y, showInvisibles, graphics)) {
            const int documentOffset = Offset() + segment->Offset();
            const bool selected = selStart <= documentOffset
                && documentOffset + segment->Length() <= selStart + selLength;
            drawSegment(*segment, text, x, y, selected, graphics);
        }

        Width += segment->Width;
        recordMeasuringFont(*segment, graphics);
        x += segment->Width;
    }

    if (folded) {
        const QImage& trail = EditorGlobals::BlockFoldedTrailImage();
        if (!trail.isNull())
            graphics.drawPicture(trail, x + 3,
                                 (y - graphics.textAscent()) + (graphics.textHeight() - trail.height()) / 2 + 1);
    }
    showInvisible = showInvisibles;
}

int TextLine::PrinterPaint(const GapBuffer* storage, QPainter* g, double x, double y, int maxWidth, Color textColor,
                           bool showInvisibles, bool wrap, bool indentVisually)
{
    if (storage == nullptr)
        throw NilObjectException("No text storage");
    LineGraphics graphics(g);

    const int left = LineGraphics::toPixel(x);
    const double right = static_cast<double>(left) + maxWidth;
    if (words.empty() && Length() > 0)
        ParseLine(*storage, textColor);

    // The line's own segments keep their cut-free state; wrapping cuts copies.
    std::vector<std::shared_ptr<TextSegment>> work;
    work.reserve(words.size());
    for (const std::shared_ptr<TextSegment>& segment : words)
        work.push_back(segment->Clone());
    Width = 0;
    int rows = 1;

    // The indent moves what is drawn, not where rows break.
    const double shift = indentVisually ? indent() : 0;
    const LineFacts line{*storage, Offset(), highlighted, TABCHAR, Bold, Italic, Underline, showInvisible,
                         showInvisibles, textColor,
                         EditorGlobals::DarkerColor(SystemColors::highlightColor(), 50)};

    // Entries are inserted while the list is walked, so its size is read before every step.
    for (std::size_t i = 0; i < work.size();) {
        TextSegment& copy = *work[i];
        const std::u32string text = chooseColourAndText(copy, line, graphics);
        applyStylesAndMeasure(copy, text, line, graphics);

        bool clipToRow = false;
        if (x + copy.Width > right) {
            if (copy.Width > maxWidth) {
                // Too wide for any row. Text is cut after its longest prefix narrower than a row,
                // but after one character at least, so every cut makes progress.
                if (copy.Type == TextSegment::TypeText && copy.Length() > 1) {
                    const std::u32string characters = storage->getText(Offset() + copy.Offset(), copy.Length());
                    int reaching = copy.Length() + 1;
                    for (int count = 1; count <= copy.Length(); ++count) {
                        if (graphics.textWidth(characters.substr(0, count)) >= maxWidth) {
                            reaching = count;
                            break;
                        }
                    }
                    const int keep = std::max(reaching - 1, 1);
                    if (keep < copy.Length()) {
                        std::shared_ptr<TextSegment> rest = copy.SplitAtLength(keep);
                        if (wrap)
                            work.insert(work.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
                        continue; // the shortened copy is handled again where it stands
                    }
                }
                // What cannot be cut (one character, a mark, a framed label) takes a row of its
                // own and is clipped at the row's end.
                if (x > left) {
                    if (!wrap)
                        return rows;
                    ++rows;
                    y += graphics.textHeight();
                    x = left;
                }
                clipToRow = true;
            } else if (!wrap) {
                return rows;
            } else {
                ++rows;
                y += graphics.textHeight();
                x = left;
            }
        }

        const double drawX = x + shift;
        if (clipToRow)
            graphics.clipColumns(left + shift, maxWidth);
        if (copy.HasBackgroundColor && copy.Type != TextSegment::TypeEndOfLine) {
            const Color drawingColour = graphics.color();
            graphics.setColor(copy.BackgroundColor);
            graphics.fillRect(static_cast<int>(std::ceil(drawX)),
                              LineGraphics::toPixel(y - graphics.textAscent()),
                              static_cast<int>(std::ceil(copy.Width)),
                              LineGraphics::toPixel(graphics.textHeight() + 1));
            graphics.setColor(drawingColour);
        }
        if (isInView(copy, drawX, y, showInvisibles, graphics))
            drawSegment(copy, text, drawX, y, false, graphics);
        if (clipToRow)
            graphics.clearClip();

        Width += copy.Width;
        recordMeasuringFont(copy, graphics);
        x += copy.Width;
        ++i;
    }

    showInvisible = showInvisibles;
    return rows;
}

#include "textmodel/SegmentDrawing.h"

#include "platform/CaseFold.h"
#include "platform/SystemColors.h"
#include "textmodel/EditorGlobals.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/TextPlaceholder.h"

namespace {

constexpr char32_t PilcrowMark = U'\u00B6';
constexpr char32_t SpaceMark = U'\u00B7';
constexpr char32_t TabMark = U'\u279D';

const TextPlaceholder* asPlaceholder(const TextSegment& segment)
{
    return segment.Type == TextSegment::TypePlaceholder ? dynamic_cast<const TextPlaceholder*>(&segment) : nullptr;
}

} // namespace

SegmentDrawing::SegmentDrawing(const LineFacts& line, LineGraphics& graphics)
    : mLine(line)
    , mGraphics(graphics)
    , mMarkColor(EditorGlobals::DarkerColor(SystemColors::highlightColor(), 50))
{
}

bool SegmentDrawing::isBlank(const TextSegment& segment)
{
    return segment.Type == TextSegment::TypeSpace || segment.Type == TextSegment::TypeTab
        || segment.Type == TextSegment::TypeEndOfLine;
}

std::u32string SegmentDrawing::chooseColourAndText(const TextSegment& segment) const
{
    mGraphics.setColor(mMarkColor);
    switch (segment.Type) {
    case TextSegment::TypeSpace:
        return U" ";
    case TextSegment::TypeTab:
        return mLine.tabText;
    case TextSegment::TypeEndOfLine:
        return mLine.showInvisibles ? std::u32string(1, PilcrowMark) : std::u32string();
    case TextSegment::TypePlaceholder: {
        mGraphics.setColor(mLine.highlighted ? segment.TextColor : mLine.textColor);
        std::u32string label;
        if (const TextPlaceholder* placeholder = asPlaceholder(segment))
            label = mLine.storage.getText(mLine.lineOffset + placeholder->textRange.Offset(),
                                          placeholder->textRange.Length());
        return U"  " + label + U"  ";
    }
    default:
        mGraphics.setColor(mLine.highlighted ? segment.TextColor : mLine.textColor);
        return mLine.storage.getText(mLine.lineOffset + segment.Offset(), segment.Length());
    }
}

void SegmentDrawing::applyStylesAndMeasure(TextSegment& segment, const std::u32string& text) const
{
    mGraphics.setStyles(segment.Bold || mLine.bold, segment.Italic || mLine.italic,
                        segment.Underline || mLine.underline);
    if (!CaseFold::equals(segment.lastFont, mGraphics.fontName()) || segment.lastSize != mGraphics.fontSize()
        || mLine.showInvisibles != mLine.lastShowInvisible)
        segment.Width = -1;
    if (segment.Width < 0)
        segment.Width = mGraphics.textWidth(text);
}

bool SegmentDrawing::isInView(const TextSegment& segment, double x, double y) const
{
    const bool drawnKind = segment.Type == TextSegment::TypeText || segment.Type == TextSegment::TypePlaceholder;
    return (drawnKind || mLine.showInvisibles) && x + segment.Width >= 0 && x < mGraphics.width() && y >= 0
        && y <= mGraphics.height() + mGraphics.textHeight();
}

void SegmentDrawing::draw(const TextSegment& segment, const std::u32string& text, double x, double y,
                          bool selected) const
{
    switch (segment.Type) {
    case TextSegment::TypeSpace:
        mGraphics.drawText(x, y, std::u32string(1, SpaceMark));
        return;
    case TextSegment::TypeTab:
        // The mark stands at the left of a gap as wide as the tab's spaces.
        mGraphics.drawText(x, y, std::u32string(1, TabMark));
        return;
    default:
        break;
    }
    if (const TextPlaceholder* placeholder = asPlaceholder(segment)) {
        Color labelColour = mGraphics.color();
        const int darkening = selected ? 50 : 0;
        if (selected)
            labelColour = EditorGlobals::InvertColor(labelColour);
        const double top = y - mGraphics.textAscent();
        const double height = mGraphics.textHeight() + 1;
        const double corner = mGraphics.textHeight();
        const Color box = placeholder->placeholderBackgroundColor;
        mGraphics.setColor(EditorGlobals::DarkerColor(box, darkening));
        mGraphics.fillRoundRect(x, top, placeholder->Width, height, corner);
        mGraphics.setColor(EditorGlobals::DarkerColor(EditorGlobals::DarkerColor(box, 30), darkening));
        mGraphics.drawRoundRect(x, top, placeholder->Width, height, corner);
        mGraphics.setColor(labelColour);
    }
    mGraphics.drawText(x, y, text);
}

void SegmentDrawing::recordMeasuringFont(TextSegment& segment) const
{
    segment.lastFont = mGraphics.fontName();
    segment.lastSize = mGraphics.fontSize();
}

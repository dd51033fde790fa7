#include "textmodel/SegmentDrawing.h"

#include "platform/CaseFold.h"
#include "platform/SystemColors.h"
#include "textmodel/EditorGlobals.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/TextPlaceholder.h"

#include <algorithm>
#include <cmath>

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
    case TextSegment::TypeLongTail:
        // Its characters are read where they are drawn: only those in view.
        mGraphics.setColor(mLine.textColor);
        return std::u32string();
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
        segment.Width = segment.Type == TextSegment::TypeLongTail ? segment.Length() * mGraphics.cellAdvance()
                                                                  : mGraphics.textWidth(text);
}

bool SegmentDrawing::isInView(const TextSegment& segment, double x, double y) const
{
    const bool drawnKind = segment.Type == TextSegment::TypeText || segment.Type == TextSegment::TypePlaceholder
        || segment.Type == TextSegment::TypeLongTail;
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
    case TextSegment::TypeLongTail:
        drawCells(segment, x, y);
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

void SegmentDrawing::drawCells(const TextSegment& segment, double x, double y) const
{
    const int length = segment.Length();
    if (length <= 0 || segment.Width <= 0)
        return;
    const double cell = segment.Width / length;
    const int first = std::clamp(static_cast<int>(std::floor(-x / cell)), 0, length);
    const int last = std::clamp(static_cast<int>(std::ceil((mGraphics.width() - x) / cell)) + 1, first, length);
    const std::u32string shown =
        mLine.storage.getText(mLine.lineOffset + segment.Offset() + first, last - first);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const char32_t c = shown[k];
        if (c != U' ' && c != U'\t')
            mGraphics.drawText(x + (first + static_cast<double>(k)) * cell, y, std::u32string(1, c));
    }
}

void SegmentDrawing::recordMeasuringFont(TextSegment& segment) const
{
    segment.lastFont = mGraphics.fontName();
    segment.lastSize = mGraphics.fontSize();
}

/*
 * Measures and draws one line's segments through a LineGraphics, whose current colour and styles
 * carry over from call to call. A caller applies the styles before measure, as the width is asked
 * of the graphics as they stand, and measures before isInView or draw, which rely on Width. draw
 * paints text in the colour chooseColour left. A long tail is not turned into one string: its
 * width comes from its length, and drawCells reads the characters about the view.
 */
#include "textmodel/SegmentDrawing.h"

#include "platform/GraphemeClusters.h"
#include "platform/SystemColors.h"
#include "platform/TextConvert.h"
#include "textmodel/CharacterStretch.h"
#include "textmodel/EditorGlobals.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/TextPlaceholder.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr char16_t PilcrowMark = u'\u00B6';
constexpr char16_t SpaceMark = u'\u00B7';
constexpr char16_t TabMark = u'\u279D';

// The type is tested first, so the dynamic_cast runs for placeholders alone. Null for the rest,
// and also when the type says placeholder but the object is not a TextPlaceholder.
const TextPlaceholder* asPlaceholder(const TextSegment& segment)
{
    return segment.Type == TextSegment::TypePlaceholder ? dynamic_cast<const TextPlaceholder*>(&segment) : nullptr;
}

const QString& oneCharacter(char16_t c)
{
    static const QString space{QChar(u' ')};
    static const QString pilcrow{QChar(PilcrowMark)};
    static const QString spaceMark{QChar(SpaceMark)};
    static const QString tabMark{QChar(TabMark)};
    switch (c) {
    case PilcrowMark:
        return pilcrow;
    case SpaceMark:
        return spaceMark;
    case TabMark:
        return tabMark;
    default:
        return space;
    }
}

const QString& noText()
{
    static const QString none;
    return none;
}

} // namespace

// Keeps a reference to the line facts, not a copy, so they must outlive this object. The device's
// size and text height are read once here; a later change to them goes unnoticed.
SegmentDrawing::SegmentDrawing(const LineFacts& line, LineGraphics& graphics)
    : mLine(line)
    , mGraphics(graphics)
    , mMarkColor(EditorGlobals::DarkerColor(SystemColors::highlightColor(), 50))
    , mDeviceWidth(graphics.width())
    , mDeviceHeight(graphics.height())
    , mTextHeight(graphics.textHeight())
{
}

bool SegmentDrawing::isBlank(const TextSegment& segment)
{
    return segment.Type == TextSegment::TypeSpace || segment.Type == TextSegment::TypeTab
        || segment.Type == TextSegment::TypeEndOfLine;
}

// Text and placeholders take their own colour only on a highlighted line; a long tail takes the
// line's either way.
void SegmentDrawing::chooseColour(const TextSegment& segment) const
{
    switch (segment.Type) {
    case TextSegment::TypeSpace:
    case TextSegment::TypeTab:
    case TextSegment::TypeEndOfLine:
        mGraphics.setColor(mMarkColor);
        return;
    case TextSegment::TypeLongTail:
        mGraphics.setColor(mLine.textColor);
        return;
    default:
        mGraphics.setColor(mLine.highlighted ? segment.TextColor : mLine.textColor);
        return;
    }
}

const QString& SegmentDrawing::readText(int offset, int length) const
{
    // A negative length asks for nothing, and a count below zero from copyText is taken as zero,
    // so the view stays within the buffer.
    mCharacters.resize(static_cast<std::size_t>(std::max(length, 0)));
    const int copied = length > 0 ? mLine.storage.copyText(offset, length, mCharacters.data()) : 0;
    TextConvert::toQString(std::u32string_view(mCharacters.data(), static_cast<std::size_t>(std::max(copied, 0))),
                           mText);
    return mText;
}

const QString& SegmentDrawing::textOf(const TextSegment& segment) const
{
    switch (segment.Type) {
    case TextSegment::TypeSpace:
        return oneCharacter(u' ');
    case TextSegment::TypeTab:
        if (mTabText.isEmpty() && !mLine.tabText.empty())
            TextConvert::toQString(mLine.tabText, mTabText);
        return mTabText;
    case TextSegment::TypeEndOfLine:
        return mLine.showInvisibles ? oneCharacter(PilcrowMark) : noText();
    case TextSegment::TypeLongTail:
        // Its characters are read where they are drawn: only those in view.
        return noText();
    // textRange counts from the start of the line, as a segment's offset does, hence the added
    // lineOffset. The two blanks on either side widen the box around the label: a label of 4
    // characters is measured as 8.
    case TextSegment::TypePlaceholder: {
        const TextPlaceholder* placeholder = asPlaceholder(segment);
        if (placeholder)
            readText(mLine.lineOffset + placeholder->textRange.Offset(), placeholder->textRange.Length());
        else
            mText.clear();
        mText.prepend(QStringLiteral("  "));
        mText.append(QStringLiteral("  "));
        return mText;
    }
    default:
        return readText(mLine.lineOffset + segment.Offset(), segment.Length());
    }
}

void SegmentDrawing::applyStyles(const TextSegment& segment) const
{
    mGraphics.setStyles(segment.Bold || mLine.bold, segment.Italic || mLine.italic,
                        segment.Underline || mLine.underline);
}

void SegmentDrawing::measure(TextSegment& segment) const
{
    if (segment.Width >= 0)
        return;
    // A tail's width needs no text: 5000 code points at an advance of 8 make 40000. drawCells
    // divides it back into cells of the same size.
    segment.Width = segment.Type == TextSegment::TypeLongTail ? segment.Length() * mGraphics.cellAdvance()
                                                              : mGraphics.textWidth(textOf(segment));
}

bool SegmentDrawing::isInView(const TextSegment& segment, double x, double y) const
{
    // Needs a measured width: the negative one of an unmeasured segment would put it out of view
    // at x = 0. y is the baseline, so one text height below the device is let through: with a
    // height of 600 and a text height of 20, y may reach 620.
    const bool drawnKind = segment.Type == TextSegment::TypeText || segment.Type == TextSegment::TypePlaceholder
        || segment.Type == TextSegment::TypeLongTail;
    return (drawnKind || mLine.showInvisibles) && x + segment.Width >= 0 && x < mDeviceWidth && y >= 0
        && y <= mDeviceHeight + mTextHeight;
}

void SegmentDrawing::draw(const TextSegment& segment, double x, double y, bool selected) const
{
    switch (segment.Type) {
    case TextSegment::TypeSpace:
        mGraphics.drawText(x, y, oneCharacter(SpaceMark));
        return;
    case TextSegment::TypeTab:
        // The mark stands at the left of a gap as wide as the tab's spaces.
        mGraphics.drawText(x, y, oneCharacter(TabMark));
        return;
    case TextSegment::TypeLongTail:
        drawCells(segment, x, y);
        return;
    default:
        break;
    }
    if (const TextPlaceholder* placeholder = asPlaceholder(segment)) {
        // The box is painted in other colours, so the label's colour, left by chooseColour, is put
        // aside first and set again below.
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
        // The outline is the box colour darkened by 30, and by a further 50 when selected, so it
        // stays apart from the fill.
        mGraphics.setColor(EditorGlobals::DarkerColor(EditorGlobals::DarkerColor(box, 30), darkening));
        mGraphics.drawRoundRect(x, top, placeholder->Width, height, corner);
        mGraphics.setColor(labelColour);
    }
    mGraphics.drawText(x, y, textOf(segment));
}

void SegmentDrawing::drawCells(const TextSegment& segment, double x, double y) const
{
    const int length = segment.Length();
    if (length <= 0 || segment.Width <= 0)
        return;
    const double cell = segment.Width / length;
    // With x = -85, cells 10 wide and a device 200 wide, first is floor(8.5) = 8 and last is
    // ceil(28.5) + 1 = 30, before clamping to the tail.
    const int first = std::clamp(static_cast<int>(std::floor(-x / cell)), 0, length);
    const int last = std::clamp(static_cast<int>(std::ceil((mDeviceWidth - x) / cell)) + 1, first, length);
    // Each character whole from its first cell: a flag, an emoji sequence or a letter with its marks
    // shaped alone in their cells would be drawn as their parts. One that begins left of the view or
    // runs on past it is drawn whole too. Nearly always every code point in view is a character of
    // its own, which the characters beside each tell (any two ASCII characters): no window of the
    // tail's characters is read then.
    const int start = mLine.lineOffset + segment.Offset();
    const int before = first > 0 ? 1 : 0;
    const int after = last < length ? 1 : 0;
    const std::u32string near = mLine.storage.getText(start + first - before, last - first + before + after);
    bool whole = true;
    for (std::size_t k = 1; k < near.size() && whole; ++k)
        whole = !GraphemeClusters::mayCarryOn(near[k - 1], near[k]);
    const std::optional<CharacterStretch> characters =
        whole ? std::nullopt
              : std::optional(CharacterStretch::window(mLine.storage, start, start + first, start + last, start + length));
    const int from = characters ? characters->around(start + first).first : start + first;
    const int to = characters ? characters->around(start + last).second : start + last;
    const std::u32string shown =
        characters ? mLine.storage.getText(from, to - from) : near.substr(static_cast<std::size_t>(before), static_cast<std::size_t>(to - from));
    for (int at = from; at < to;) {
        // Steps at least one code point on, so the loop ends whatever the stretch answers.
        const int next = characters ? std::max(characters->around(at + 1).second, at + 1) : at + 1;
        const std::u32string_view character(shown.data() + (at - from), static_cast<std::size_t>(next - at));
        // Blanks keep their cells but nothing is drawn for them. The place follows from the index
        // alone: the code point at index 12 stands 12 cells right of x.
        if (character != U" " && character != U"\t")
            mGraphics.drawText(x + (at - start) * cell, y, std::u32string(character));
        at = next;
    }
}

void SegmentDrawing::recordMeasuringFont(TextSegment& segment) const
{
    segment.lastFont = mGraphics.fontName();
    segment.lastSize = mGraphics.fontSize();
}

/*
 * Builds and copies placeholder segments, keeping the box fill in a field of its own while the
 * inherited background starts as 0.
 */
#include "textmodel/TextPlaceholder.h"

TextPlaceholder::TextPlaceholder(int offset, int length, int labelOffset, int labelLength, Color textColor,
                                 Color backgroundColor, bool bold, bool italic, bool underline)
    : TextSegment(offset, length, TypePlaceholder, textColor, 0, bold, italic, underline)
    , placeholderBackgroundColor(backgroundColor != 0 ? backgroundColor : DefaultBoxColor)
    , textRange(labelOffset, labelLength)
{
}

std::shared_ptr<TextSegment> TextPlaceholder::Clone() const
{
    auto clone = std::make_shared<TextPlaceholder>(Offset(), Length(), textRange.Offset(), textRange.Length(),
                                                   TextColor, BackgroundColor, Bold, Italic, Underline);
    clone->copyStyleAndCache(*this);
    // The constructor call above got the inherited background, normally 0, and so chose the
    // default box; this puts the real fill back.
    clone->placeholderBackgroundColor = placeholderBackgroundColor;
    return clone;
}

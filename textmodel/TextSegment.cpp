/*
 * Creates, copies and cuts styled runs; a cut starts from the virtual Clone, so the rest keeps the
 * kind of object it came from.
 */
#include "textmodel/TextSegment.h"

TextSegment::TextSegment(int offset, int length, int type, Color textColor, Color backgroundColor, bool bold,
                         bool italic, bool underline)
    : DataRange(offset, length)
    , BackgroundColor(backgroundColor)
    , TextColor(textColor)
    , Type(type)
    , Bold(bold)
    , HasBackgroundColor(backgroundColor != 0)
    , Italic(italic)
    , Underline(underline)
    , Width(-1)
{
}

// Takes over only the kind and the width cache; colours, style flags and range are left to the
// caller.
void TextSegment::copyStyleAndCache(const TextSegment& from)
{
    lastFont = from.lastFont;
    lastSize = from.lastSize;
    Type = from.Type;
    Width = from.Width;
}

std::shared_ptr<TextSegment> TextSegment::Clone() const
{
    auto clone = std::make_shared<TextSegment>();
    clone->BackgroundColor = BackgroundColor;
    clone->Bold = Bold;
    clone->HasBackgroundColor = HasBackgroundColor;
    clone->Italic = Italic;
    clone->TextColor = TextColor;
    clone->Underline = Underline;
    clone->copyStyleAndCache(*this);
    clone->setOffset(Offset());
    clone->setLength(Length());
    return clone;
}

std::shared_ptr<TextSegment> TextSegment::SplitAtLength(int n)
{
    std::shared_ptr<TextSegment> tail = Clone();
    tail->setOffset(tail->Offset() + n);
    // Length() must still be the uncut length here, so setLength(n) comes later: offset 10, length
    // 8 and n = 3 give a rest at 13 of length 5.
    tail->setLength(Length() - n);
    tail->Width = -1;
    setLength(n);
    Width = -1;
    return tail;
}

#pragma once

#include "platform/Color.h"
#include "textmodel/DataRange.h"

#include <QString>
#include <memory>
#include <string>

// One styled run of a line; its offset counts characters from the start of the line.
class TextSegment : public DataRange {
public:
    // The segment kinds of the whole system (`Type`).
    enum Kind : int {
        TypeText = 0,        // any run of characters in one style
        TypeSpace = 1,       // exactly one space
        TypeTab = 2,         // exactly one tab
        TypeEndOfLine = 3,   // LF, CR or CR+LF
        TypePlaceholder = 4, // a TextPlaceholder
        TypeLongTail = 5,    // the rest of a long line: plain text in cells of one advance (TextLine)
    };

    TextSegment() : TextSegment(0, 0, TypeText, 0, 0, false, false, false) {}
    TextSegment(int offset, int length, int type, Color textColor, Color backgroundColor, bool bold, bool italic,
                bool underline);

    // A new independent segment with this one's styles, range and width cache. A line's clone is
    // a plain segment.
    virtual std::shared_ptr<TextSegment> Clone() const;

    // Cuts the segment after its first n characters (0 <= n <= Length) and returns the rest;
    // both pieces must be measured again.
    std::shared_ptr<TextSegment> SplitAtLength(int n);

    // The fields go by size, largest last, so that neither a segment nor a line (a segment too, of
    // which a document has millions) carries padding.
    Color BackgroundColor = 0; // 0 = none
    Color TextColor = 0;
    int Type = TypeText;
    // Width cache: the drawn width (-1 = not measured) and the font it was measured with. Painting
    // and measuring of any line's segments read and refresh it, so it is open to them.
    int lastSize = 0;
    bool Bold = false;
    bool HasBackgroundColor = false;
    bool Italic = false;
    bool Underline = false;
    double Width = -1; // of the width cache
    std::u32string ID;
    QString lastFont; // of the width cache

protected:
    void copyStyleAndCache(const TextSegment& from);
};

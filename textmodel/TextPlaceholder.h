#pragma once

#include "textmodel/TextSegment.h"

// A segment that stands for a placeholder in the text: drawn as a box around its label and
// treated as one unit by caret moves, double-clicks and deletion.
class TextPlaceholder : public TextSegment {
public:
    static constexpr Color DefaultBoxColor = 0xE9EFFA;

    // backgroundColor is the box fill (0 = the default box colour); the segment itself never has a
    // background.
    TextPlaceholder(int offset, int length, int labelOffset, int labelLength, Color textColor, Color backgroundColor,
                    bool bold, bool italic, bool underline);

    // Strict at both ends: the caret at the first character or at the end is not inside.
    bool inRange(int x) const { return Offset() < x && x < Offset() + Length(); }
    bool InRange(int x) const override { return inRange(x); }

    std::shared_ptr<TextSegment> Clone() const override;

    Color placeholderBackgroundColor = DefaultBoxColor;
    // The label's offset and length, counted from the start of the line like the placeholder's own.
    DataRange textRange;
};

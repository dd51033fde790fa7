#pragma once

#include "platform/Color.h"
#include "textmodel/DataRange.h"

// A coloured range of document characters painted behind the text. It also records the first and
// the last line it touches, so that a paint can pick the ranges of a line by its index alone.
class CharSelection : public DataRange {
public:
    CharSelection() = default;
    CharSelection(int offset, int length) : DataRange(offset, length) {}
    // Ranges made this way give up their colour while the editor has no focus.
    CharSelection(int offset, int length, int startLine, int endLine, Color color);

    // StartLine <= lineIndex <= EndLine.
    virtual bool IsLineIndexInRange(int lineIndex) const;
    // How another range lies to this one, as a code 0..7:
    //   7 same characters, 3 this is a tail of other, 6 this is a head of other,
    //   1 other covers this one's tail, 4 other covers this one's head,
    //   2 this lies inside other, 5 other lies inside this, 0 no shared character.
    // 7, 3, 6 and 2 mean that other covers all of this one.
    virtual int OverlapsSelection(const CharSelection& other) const;

    int EndLine = 0;
    bool LosesFocus = false;
    bool Rounded = false;
    Color SelectionColor = 0;
    int StartLine = 0;
};

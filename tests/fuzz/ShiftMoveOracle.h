#pragma once

#include "tests/textmodel/LinesHiddenByChange.h"

#include <string>
#include <vector>

// The oracle of a move with Shift under folds: the same key on the same text unfolded, with each
// end a fold hides taken to an edge of its fold. The key's rule names the end that stays (the
// caret, or where one step sideways shrinks a selection around the caret, the selection's other
// end) and the end that moves. A moving end in a hidden line goes on the way it moved: sideways to
// the near edge of the next shown line, up and down onto the next shown line (its column is the
// control's to measure, so only its line is checked, and a page or a far move counts rows, which
// unfolded are lines, so there nothing of the moving end is). Where the text ends in the fold no
// line shows below it and a forward end stays. A hidden end that stays goes to its fold's edge
// away from the moving end, except where the moving end is left inside the fold that ends the
// text, short of the text's end or at the anchor: then it stays where it was. The caret stays with
// the end that stays, or where it was inside the selection; a caret that the moving end passed
// stands where the end stopped.

struct SelectionEnds {
    int start = 0;
    int end = 0;
    int caret = 0;

    bool operator==(const SelectionEnds&) const = default;
};

struct ShiftMove {
    enum class Way { Left, Right, Up, Down };
    Way way = Way::Left;
    bool option = false;
    bool command = false;
};

// "" where `folded` is what the oracle gives for the key from `before` in `text`, whose lines and
// what of them a fold hid before the key are `lines`, the same key having given `unfolded` on the
// same text with nothing folded; otherwise what differs.
std::string shiftMoveFaults(const std::u32string& text, const std::vector<LinePlace>& lines, const ShiftMove& move,
                            const SelectionEnds& before, const SelectionEnds& unfolded, const SelectionEnds& folded);

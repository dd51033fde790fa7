#pragma once

#include "tests/textmodel/FoldCoverage.h"
#include "tests/textmodel/LinesHiddenByChange.h"

#include <string>
#include <vector>

// The oracle of a move with Shift under folds: the same key on the same text unfolded, with each
// end a fold hides then taken to an edge of its fold.
//
// First, a caret hidden in the fold that ends the text (no line shows below it) is the anchor as
// it stands: that fold opens before the key acts, as revealing the caret's line opens it, so the
// key selects there what it selects unfolded.
//
// The key's rule names the end that stays (the caret, or where one step sideways shrinks a
// selection around the caret, the selection's other end); unfolded, the other end of the selection
// is the one the key moved, also where it had nowhere to go. Only a key with nowhere to go that
// keeps a selection around the caret as it was moves no end at all.
//
// Then the ends off the lines a fold hides. The moving end goes on the way the key moves: sideways
// to the near edge of the next shown line, up and down onto the next shown line (its column is the
// control's to measure, so only its line is checked, and a page or a far move counts rows, which
// unfolded are lines, so there nothing of the moving end is). An end that stayed goes to its fold's
// edge away from the other end, so that the selection holds the folded block whole. Where no line
// shows below the fold, an end going forward or staying in it stays where it is, and the fold opens.
// The caret stays with the end that stays, or where it was inside the selection; a caret that the
// moving end passed stands where the end stopped.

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
// folds before the key are `lines` (their places; which of them are shown comes from the folds) and
// `folds`, the same key having given `unfolded` on the same text with nothing folded; otherwise
// what differs.
std::string shiftMoveFaults(const std::u32string& text, const std::vector<LinePlace>& lines,
                            const std::vector<FoldedBlock>& folds, const ShiftMove& move, const SelectionEnds& before,
                            const SelectionEnds& unfolded, const SelectionEnds& folded);

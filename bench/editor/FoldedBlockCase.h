#pragma once

#include <memory>
#include <vector>

class HighlightDefinition;

// Work inside one large block, each case timed with the block folded (Fold All, which folds its
// loops and conditions too) and with nothing folded, over a program whose Sub has a body of each
// of the sizes in lines, indented with spaces:
//   - switching "keep entire text indented" on as the preferences window does, with the paint
//     that follows (every line of the body is re-indented);
//   - with the whole text kept indented, one key on the line above the Sub that puts every line
//     below it a level deeper, with the paint that re-indents them;
//   - the Undo of a Replace All of 4,000 matches in the body;
//   - the indent and the comment buttons of a document window over a selection of the body.
// Prints the figures of each case and its folded / unfolded ratio, and for each case the lines
// the work changed and the hidden lines before and after it, so that a reader sees that the
// block was folded and the work done. Short runs count the best of three. A folded run that the
// same case at a smaller size says will take longer than 30 s is skipped with a note: name one
// size alone to time it whatever it takes. Asserts nothing.
void benchmarkFoldedBlock(const std::vector<int>& bodySizes, const std::shared_ptr<HighlightDefinition>& definition);

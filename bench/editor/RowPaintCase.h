#pragma once

// One full paint of 40 rows in a block comment on a background colour, against the same rows
// outside it: rows of 1,000 and of 4,000 characters of one-letter words, and 12,000-character
// lines whose heads lie in the comment. The control shown at 1000x800 in a monospaced 13 px
// font with line numbers, the shipped definition with the comment added, the text coloured
// first. Prints the first paint after the colouring and the median of later ones, per case, and
// the ratios; asserts nothing.
void benchmarkRowPaint();

#pragma once

// What a point in a line costs where every character may carry the one before it on (a letter and
// a million marks, 500,000 flags, a million conjoining jamo) against a line of as many ASCII
// letters: CharPosAtXY at points along the line's drawn head, and the moves of a drag across the
// same points. Each figure is the mean per point in microseconds, then its ratio to the ASCII
// line's. Prints one figure per line; asserts nothing.
void benchmarkClusterPoints();

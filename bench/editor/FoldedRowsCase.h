#pragma once

#include <memory>
#include <string>

class HighlightDefinition;

// What the rows of a folded program cost the view, under Fold All: the rows the hidden lines
// leave are read from the line table for each paint, each caret or hit placed (XYAtCharPos) and
// each click (CharPosAtXY). Times a paint of each of 200 pages spread over the text, scrolled to
// and then painted again in place; XYAtCharPos of the starts of 100,000 shown lines, twice over;
// CharPosAtXY of every row of those pages; Option-Up, Option-Down, Command-Up and Command-Down from
// the top row of each page; moves with Shift from a caret that Fold All hid below each page's top
// row, after Select All, and with the selection from the start of the text, where Shift+Command-Up
// has nowhere to go; Shift+Left from a caret hidden in the block that ends the text, whose fold the
// key opens. Each figure is the mean per call. Prints one figure per line; asserts nothing.
void benchmarkFoldedRows(const std::u32string& program, const std::shared_ptr<const HighlightDefinition>& definition);

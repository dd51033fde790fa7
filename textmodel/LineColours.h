#pragma once

#include "textmodel/SegmentList.h"

#include <memory>
#include <vector>

class HighlightContext;
class SymbolTable;
class TextPlaceholder;

// What highlighting gave a line whose object nobody has asked for yet. The line table keeps it in
// the line's place and the line takes it over when it is made: a whole document is highlighted,
// while only the lines on screen are ever made.
struct LineColours {
    SegmentList words;
    std::vector<std::shared_ptr<TextPlaceholder>> placeholders;
    std::shared_ptr<SymbolTable> symbols;     // nullptr when the line has none
    std::shared_ptr<HighlightContext> context; // open at the end of the line; nullptr = none
    bool highlighted = false;
};

#pragma once

#include "textmodel/SegmentList.h"

#include <memory>
#include <vector>

class HighlightContext;
class SymbolTable;
class TextPlaceholder;

// What a syntax definition made of one line's text, held apart from the line table: the
// highlighter colours copies of lines while it lets the editor run, and the table keeps the
// result later (see LineList::highlight).
struct ColouredText {
    SegmentList segments;
    std::vector<std::shared_ptr<TextPlaceholder>> placeholders;
    std::shared_ptr<SymbolTable> symbols;
    // The context still open at the end of the text.
    std::shared_ptr<HighlightContext> open;
};

#pragma once

#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <string>
#include <vector>

// A folded line and the last line it covers: every line after it up to its block's end line, or
// to the end of the text when its block has no end.
struct FoldedBlock {
    int line = 0;
    int last = 0;
};

// The folds of the table, read from the lines' marks, not from which lines are hidden. Makes no
// line object: a line nobody asked for is unfolded.
inline std::vector<FoldedBlock> foldedBlocks(const LineManager& table)
{
    const int count = table.Count();
    std::vector<FoldedBlock> folds;
    for (int f = 0; f < count; ++f) {
        if (!table.madeLine(f) || !table.madeLine(f)->folded)
            continue;
        const LineIndentation* marks = table.indentationAt(f);
        const int end = marks && marks->isBlockStart() ? table.nextBlockEndLine(f, false) : -1;
        folds.push_back({f, end < 0 ? count - 1 : end});
    }
    return folds;
}

// Each line's visibility set against the folds: a line is to be hidden exactly when a folded line
// above it covers it (foldedBlocks). Answers "" when every line agrees; else the lines as "v"
// shown, "-" hidden, "F" folded and shown, "f" folded and hidden, each line that disagrees
// followed by "!". Makes no line object: a line nobody asked for is shown and unfolded.
inline std::string foldCoverageFaults(const LineManager& table)
{
    const int count = table.Count();
    const auto folded = [&](int i) { return table.madeLine(i) && table.madeLine(i)->folded; };
    const auto visible = [&](int i) { return !table.madeLine(i) || table.madeLine(i)->visible(); };
    std::vector<bool> covered(static_cast<std::size_t>(count), false);
    for (const FoldedBlock& fold : foldedBlocks(table)) {
        for (int i = fold.line + 1; i <= fold.last; ++i)
            covered[static_cast<std::size_t>(i)] = true;
    }
    std::string shape;
    bool agrees = true;
    for (int i = 0; i < count; ++i) {
        shape += folded(i) ? (visible(i) ? "F" : "f") : (visible(i) ? "v" : "-");
        if (visible(i) == covered[static_cast<std::size_t>(i)]) {
            shape += "!";
            agrees = false;
        }
    }
    return agrees ? std::string() : shape;
}

#pragma once

#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <algorithm>
#include <string>
#include <vector>

// Each line's visibility set against the folds: a line is to be hidden exactly when a folded line
// above it covers it, which is every line after the folded line up to its block's end line, or to
// the end of the text when its block has no end. Answers "" when every line agrees; else the lines
// as "v" shown, "-" hidden, "F" folded and shown, "f" folded and hidden, each line that disagrees
// followed by "!".
inline std::string foldCoverageFaults(LineManager& table)
{
    const int count = table.Count();
    std::vector<bool> covered(static_cast<std::size_t>(count), false);
    for (int f = 0; f < count; ++f) {
        const auto line = table.getLine(f);
        if (!line->folded)
            continue;
        const int end = line->isBlockStart() ? table.nextBlockEndLine(f, false) : -1;
        for (int i = f + 1; i <= (end < 0 ? count - 1 : end); ++i)
            covered[static_cast<std::size_t>(i)] = true;
    }
    std::string shape;
    bool agrees = true;
    for (int i = 0; i < count; ++i) {
        const auto line = table.getLine(i);
        shape += line->folded ? (line->visible ? "F" : "f") : (line->visible ? "v" : "-");
        if (line->visible == covered[static_cast<std::size_t>(i)]) {
            shape += "!";
            agrees = false;
        }
    }
    return agrees ? std::string() : shape;
}

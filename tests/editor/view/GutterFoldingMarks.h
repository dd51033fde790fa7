#pragma once

#include "editor/view/CodeEditor.h"
#include "textmodel/DataRange.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Sets what the gutter draws for every line against what folding goes by: the marks a line shows
// (its object's, as the gutter reads them; a line not made yet shows the table's) must be the
// marks the table's folding reads, and the block partner folding finds for a block's first or
// last line must be the one a walk over the shown marks finds. Reports the first lines that
// differ only: a text may be long.
inline void expectGutterShowsTheFoldingMarks(LineManager& table)
{
    const int count = table.Count();
    // The partner of each line as a walk down or up over the marks line by line finds it: a block
    // end at the depth the walk started at, where depth rises at each line that only opens a
    // block and falls at each that only closes one.
    std::vector<bool> starts(static_cast<std::size_t>(count));
    std::vector<bool> ends(static_cast<std::size_t>(count));
    int differing = 0;
    for (int i = 0; i < count; ++i) {
        const TextLine* const made = table.madeLine(i);
        const LineIndentation& shown = made ? made->indentation() : *table.indentationAt(i);
        const LineIndentation& folding = *table.indentationAt(i);
        starts[static_cast<std::size_t>(i)] = shown.isBlockStart();
        ends[static_cast<std::size_t>(i)] = shown.isBlockEnd();
        if ((shown.isBlockStart() != folding.isBlockStart() || shown.isBlockEnd() != folding.isBlockEnd())
            && ++differing <= 3)
            ADD_FAILURE() << "line " << i << " shows other marks than folding reads";
    }
    std::vector<int> endOf(static_cast<std::size_t>(count), -1);
    std::vector<std::vector<int>> open{{}}; // the lines still looking for their end, by depth
    for (int i = 0; i < count; ++i) {
        const bool start = starts[static_cast<std::size_t>(i)];
        const bool end = ends[static_cast<std::size_t>(i)];
        if (end) {
            for (const int waiting : open.back())
                endOf[static_cast<std::size_t>(waiting)] = i;
            open.back().clear();
        }
        if (start && !end)
            open.push_back({i});
        else if (end && !start && open.size() > 1)
            open.pop_back();
        else if (start)
            open.back().push_back(i);
    }
    std::vector<int> startOf(static_cast<std::size_t>(count), -1);
    open.assign(1, {});
    for (int i = count - 1; i >= 0; --i) {
        const bool start = starts[static_cast<std::size_t>(i)];
        const bool end = ends[static_cast<std::size_t>(i)];
        if (start) {
            for (const int waiting : open.back())
                startOf[static_cast<std::size_t>(waiting)] = i;
            open.back().clear();
        }
        if (end && !start)
            open.push_back({i});
        else if (start && !end && open.size() > 1)
            open.pop_back();
        else if (end)
            open.back().push_back(i);
    }
    for (int i = 0; i < count; ++i) {
        const int foldEnd = starts[static_cast<std::size_t>(i)] ? table.nextBlockEndLine(i, false) : -1;
        const int foldStart = ends[static_cast<std::size_t>(i)] ? table.previousBlockStartLine(i, false) : -1;
        if ((foldEnd != endOf[static_cast<std::size_t>(i)] || foldStart != startOf[static_cast<std::size_t>(i)])
            && ++differing <= 3)
            ADD_FAILURE() << "line " << i << ": folding finds its block from " << foldStart << " to " << foldEnd
                          << ", the marks shown from " << startOf[static_cast<std::size_t>(i)] << " to "
                          << endOf[static_cast<std::size_t>(i)];
    }
}

// After a paint: the marks the gutter drew for the lines in view are those folding goes by once it
// has brought the marks that changes left behind up to date, as the block outline under the mouse
// does before it looks for the block (folding itself would also take the mark of a block start
// without an end).
inline void expectGutterDrewTheMarksFoldingReads(CodeEditor& field)
{
    const std::shared_ptr<LineManager> table = field.private_lines();
    const int first = field.VisibleLineRange().Offset();
    const int end = std::min(first + field.VisibleLineRange().Length(), table->Count());
    std::vector<std::pair<bool, bool>> drawn;
    for (int i = first; i < end; ++i) {
        const LineIndentation& marks = *table->indentationAt(i);
        drawn.emplace_back(marks.isBlockStart(), marks.isBlockEnd());
    }
    field.CreateMouseOverBlockHighlight(first);
    int differing = 0;
    for (int i = first; i < end; ++i) {
        const LineIndentation& marks = *table->indentationAt(i);
        if (drawn[static_cast<std::size_t>(i - first)] != std::make_pair(marks.isBlockStart(), marks.isBlockEnd())
            && ++differing <= 3)
            ADD_FAILURE() << "line " << i << " drawn with other marks than folding reads";
    }
}

#pragma once

#include <tuple>

// Where a printed page starts: a line and, within it, the row that comes first (0 for the line's
// first) with the line offset that row begins at, so that the page goes on without laying out the
// rows before it again. Ordered by where in the text they stand, which is how pages follow each
// other: a page that starts no further into the text than the one before makes no progress.
struct PrintPosition {
    int line = 0;
    int row = 0;
    int rowStart = 0;

    bool operator==(const PrintPosition&) const = default;
    bool operator<(const PrintPosition& other) const
    {
        return std::tie(line, rowStart) < std::tie(other.line, other.rowStart);
    }
};

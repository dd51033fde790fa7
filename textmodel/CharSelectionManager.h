#pragma once

#include "textmodel/CharSelection.h"

#include <memory>
#include <vector>

// The ranges the owner of an editor asked it to highlight. A new range merges with the ranges of
// its colour that it overlaps and cuts itself out of ranges of other colours, so that no two
// ranges of the list ever share a character.
class CharSelectionManager {
public:
    CharSelectionManager() = default;
    virtual ~CharSelectionManager() = default;

    // Lays the range over the list and appends it; returns the same object, grown by the ranges
    // it absorbed, or nullptr (list unchanged) when its length is 0. Raises NilObjectException for
    // a missing range.
    virtual std::shared_ptr<CharSelection> AddSelection(std::shared_ptr<CharSelection> range);
    virtual void Clear();
    // The ranges touching a line, in list order.
    virtual std::vector<std::shared_ptr<CharSelection>> SelectionsForLine(int lineIndex) const;

    int SelectionCount() const { return mSelectioncount; }

protected:
    // In order of first entry: cut ranges keep their place, new ranges and split-off tails go last.
    std::vector<std::shared_ptr<CharSelection>> Selections;

private:
    int mSelectioncount = 0;
};

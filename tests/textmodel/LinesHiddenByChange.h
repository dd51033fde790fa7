#pragma once

#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <string>
#include <vector>

// Whether a step hid a line that was shown: only a fold command may. A line is followed across a
// change of the text by where it lies: one that ends at or before the change's start keeps its
// index, one that starts at or after the change's end moves by the change in line count, and in
// both cases it must still lie where it lay (moved by the change in length) and be as long as it
// was; a line whose ending a change joined to another, or that a change touched, is not followed.
// That leaves out the lines a change makes in place of hidden ones, which may stay hidden.
// Makes no line object: a line nobody asked for is shown.

struct LinePlace {
    int start = 0;
    int length = 0;
    bool shown = true;
};

inline std::vector<LinePlace> linePlaces(const LineManager& table)
{
    std::vector<LinePlace> places;
    places.reserve(static_cast<std::size_t>(table.Count()));
    for (int i = 0; i < table.Count(); ++i) {
        const TextLine* const made = table.madeLine(i);
        places.push_back({table.lineStart(i), table.lineLength(i), !made || made->visible()});
    }
    return places;
}

// Calls follow(from, to) for every line followed across a change that replaced `removed`
// characters at `offset` with `inserted` ones (all 0 for a step that left the text alone): the line
// was before[from] and is after[to].
template <typename Follow>
void forEachFollowedLine(const std::vector<LinePlace>& before, const std::vector<LinePlace>& after, int offset,
                         int removed, int inserted, Follow follow)
{
    const int moved = inserted - removed;
    const int shift = static_cast<int>(after.size()) - static_cast<int>(before.size());
    const auto tryFollow = [&](int from, int to, int delta) {
        if (to < 0 || to >= static_cast<int>(after.size()))
            return;
        const LinePlace& was = before[static_cast<std::size_t>(from)];
        const LinePlace& is = after[static_cast<std::size_t>(to)];
        if (is.start == was.start + delta && is.length == was.length)
            follow(from, to);
    };
    for (int i = 0; i < static_cast<int>(before.size()); ++i) {
        const LinePlace& line = before[static_cast<std::size_t>(i)];
        if (line.start + line.length <= offset)
            tryFollow(i, i, 0);
        else if (line.start >= offset + removed)
            tryFollow(i, i + shift, moved);
    }
}

// Answers "" when no line followed across the change went from shown to hidden, else those lines
// as "before -> after" indexes. Lines whose index after the step is in `mayHide` are let go (see
// linesShownByChange).
inline std::string linesHiddenByChange(const std::vector<LinePlace>& before, const std::vector<LinePlace>& after,
                                       int offset, int removed, int inserted,
                                       const std::vector<bool>& mayHide = {})
{
    std::string hidden;
    forEachFollowedLine(before, after, offset, removed, inserted, [&](int from, int to) {
        const bool letGo = static_cast<std::size_t>(to) < mayHide.size() && mayHide[static_cast<std::size_t>(to)];
        if (before[static_cast<std::size_t>(from)].shown && !after[static_cast<std::size_t>(to)].shown && !letGo)
            hidden.append(" ").append(std::to_string(from)).append("->").append(std::to_string(to));
    });
    return hidden;
}

// The lines a change shows that were not shown before it, by their index after it: the lines it
// made, and those it showed that were hidden. A change settles the folds with the marks its lines
// had before it; the marks they get next may fold those lines away again.
inline std::vector<bool> linesShownByChange(const std::vector<LinePlace>& before, const std::vector<LinePlace>& after,
                                            int offset, int removed, int inserted)
{
    std::vector<bool> shown(after.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        shown[i] = after[i].shown;
    forEachFollowedLine(before, after, offset, removed, inserted, [&](int from, int to) {
        if (before[static_cast<std::size_t>(from)].shown)
            shown[static_cast<std::size_t>(to)] = false;
    });
    return shown;
}

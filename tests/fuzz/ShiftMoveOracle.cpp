#include "ShiftMoveOracle.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace {

// The lines of a text and which of them a fold hides, read the plain way: a line is found by a
// walk, a fold's edges by walking to the nearest shown lines.
class FoldedLines {
public:
    FoldedLines(const std::u32string& text, const std::vector<LinePlace>& lines) : mText(text), mLines(lines) {}

    int textLength() const { return static_cast<int>(mText.size()); }

    int lineOf(int at) const
    {
        int line = 0;
        while (line + 1 < static_cast<int>(mLines.size()) && mLines[static_cast<std::size_t>(line + 1)].start <= at)
            ++line;
        return line;
    }

    bool hidden(int at) const { return !place(lineOf(at)).shown; }

    // The end of the text of the shown line above the fold that hides `at`.
    int above(int at) const
    {
        int line = lineOf(at);
        while (line > 0 && !place(line).shown)
            --line;
        return textEnd(line);
    }

    // The start of the shown line below the fold that hides `at`; none where the text ends in it.
    std::optional<int> below(int at) const
    {
        for (int line = lineOf(at) + 1; line < static_cast<int>(mLines.size()); ++line) {
            if (place(line).shown)
                return place(line).start;
        }
        return std::nullopt;
    }

private:
    const LinePlace& place(int line) const { return mLines[static_cast<std::size_t>(line)]; }

    int textEnd(int line) const
    {
        int end = place(line).start + place(line).length;
        if (end > place(line).start && mText[static_cast<std::size_t>(end - 1)] == U'\n')
            --end;
        if (end > place(line).start && mText[static_cast<std::size_t>(end - 1)] == U'\r')
            --end;
        return end;
    }

    const std::u32string& mText;
    const std::vector<LinePlace>& mLines;
};

std::string shownEnds(const SelectionEnds& s)
{
    return std::to_string(s.start) + "+" + std::to_string(s.end - s.start) + "@" + std::to_string(s.caret);
}

} // namespace

std::string shiftMoveFaults(const std::u32string& text, const std::vector<LinePlace>& lines, const ShiftMove& move,
                            const SelectionEnds& before, const SelectionEnds& unfolded, const SelectionEnds& folded)
{
    using Way = ShiftMove::Way;
    const FoldedLines folds(text, lines);
    const int length = folds.textLength();
    const bool sideways = move.way == Way::Left || move.way == Way::Right;
    const bool forward = move.way == Way::Right || move.way == Way::Down;
    const bool oneStep = sideways && !move.option && !move.command;
    const int s = before.start;
    const int e = before.end;
    const int c = before.caret;

    // The end that stays, by the key's rule.
    int fixed = c;
    if (oneStep && move.way == Way::Left)
        fixed = c < e ? s : e;
    else if (oneStep)
        fixed = s < c ? e : s;
    std::ostringstream faults;
    faults << "from " << shownEnds(before) << ", unfolded " << shownEnds(unfolded) << ", folded " << shownEnds(folded)
           << ": ";
    if (unfolded.caret != c)
        return faults.str() + "unfolded, the caret moved";
    if (unfolded.start != fixed && unfolded.end != fixed)
        return faults.str() + "unfolded, the end that stays at " + std::to_string(fixed) + " moved";
    const int unfoldedMoving = unfolded.start == fixed ? unfolded.end : unfolded.start;

    // The moving end: exactly where a sideways key puts it; for up and down, the end that is not
    // the caret, on the line the key gives.
    int moving = 0;
    if (sideways) {
        moving = unfoldedMoving;
        if (folds.hidden(moving))
            moving = forward ? folds.below(moving).value_or(moving) : folds.above(moving);
    } else {
        moving = folded.caret == folded.start ? folded.end : folded.start;
        if (!move.option && !move.command) {
            int line = folds.lineOf(unfoldedMoving);
            if (folds.hidden(unfoldedMoving)) {
                const std::optional<int> below = folds.below(unfoldedMoving);
                line = folds.lineOf(forward ? below.value_or(unfoldedMoving) : folds.above(unfoldedMoving));
            }
            if (folds.lineOf(moving) != line)
                return faults.str() + "the moving end is not on line " + std::to_string(line);
        }
    }

    // The end that stays, off the lines a fold hides.
    int stays = fixed;
    if (folds.hidden(fixed)) {
        const std::optional<int> below = folds.below(fixed);
        const bool leftInTheLastFold = !below && folds.hidden(moving) && (moving < length || moving == fixed);
        if (!leftInTheLastFold)
            stays = moving < fixed ? below.value_or(length) : folds.above(fixed);
    }

    SelectionEnds expected{std::min(stays, moving), std::max(stays, moving), c};
    if (fixed == c)
        expected.caret = stays;
    else if (c < expected.start || c > expected.end)
        expected.caret = moving;
    if (folded.start != expected.start || folded.end != expected.end || folded.caret != expected.caret)
        return faults.str() + "expected " + shownEnds(expected);
    return {};
}

#include "ShiftMoveOracle.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace {

// The lines of a text and which of them the folds hide, read the plain way: a line is found by a
// walk, a line is hidden when a fold covers it, a fold's edges are found by walking to the nearest
// shown lines.
class FoldedLines {
public:
    FoldedLines(const std::u32string& text, const std::vector<LinePlace>& lines, const std::vector<FoldedBlock>& folds)
        : mText(text), mLines(lines), mFolds(folds)
    {
        settle();
    }

    int lineOf(int at) const
    {
        int line = 0;
        while (line + 1 < lineCount() && mLines[static_cast<std::size_t>(line + 1)].start <= at)
            ++line;
        return line;
    }

    bool hidden(int at) const { return !shown(lineOf(at)); }

    // The end of the text of the shown line above the fold that hides `at`.
    int above(int at) const
    {
        int line = lineOf(at);
        while (line > 0 && !shown(line))
            --line;
        return textEnd(line);
    }

    // The start of the shown line below the fold that hides `at`; none where the text ends in it.
    std::optional<int> below(int at) const
    {
        for (int line = lineOf(at) + 1; line < lineCount(); ++line) {
            if (shown(line))
                return mLines[static_cast<std::size_t>(line)].start;
        }
        return std::nullopt;
    }

    // As a line is revealed: every fold over it opens, and its own.
    void reveal(int line)
    {
        std::erase_if(mFolds, [line](const FoldedBlock& fold) {
            return fold.line == line || (fold.line < line && line <= fold.last);
        });
        settle();
    }

private:
    int lineCount() const { return static_cast<int>(mLines.size()); }
    bool shown(int line) const { return mShown[static_cast<std::size_t>(line)]; }

    void settle()
    {
        mShown.assign(mLines.size(), true);
        for (const FoldedBlock& fold : mFolds) {
            for (int line = fold.line + 1; line <= fold.last && line < lineCount(); ++line)
                mShown[static_cast<std::size_t>(line)] = false;
        }
    }

    int textEnd(int line) const
    {
        const LinePlace& place = mLines[static_cast<std::size_t>(line)];
        int end = place.start + place.length;
        if (end > place.start && mText[static_cast<std::size_t>(end - 1)] == U'\n')
            --end;
        if (end > place.start && mText[static_cast<std::size_t>(end - 1)] == U'\r')
            --end;
        return end;
    }

    const std::u32string& mText;
    const std::vector<LinePlace>& mLines;
    std::vector<FoldedBlock> mFolds;
    std::vector<bool> mShown;
};

std::string shownEnds(const SelectionEnds& s)
{
    return std::to_string(s.start) + "+" + std::to_string(s.end - s.start) + "@" + std::to_string(s.caret);
}

} // namespace

std::string shiftMoveFaults(const std::u32string& text, const std::vector<LinePlace>& lines,
                            const std::vector<FoldedBlock>& foldedBlocks, const ShiftMove& move,
                            const SelectionEnds& before, const SelectionEnds& unfolded, const SelectionEnds& folded)
{
    using Way = ShiftMove::Way;
    FoldedLines folds(text, lines, foldedBlocks);
    const bool sideways = move.way == Way::Left || move.way == Way::Right;
    const bool forward = move.way == Way::Right || move.way == Way::Down;
    const bool oneStep = sideways && !move.option && !move.command;
    const int s = before.start;
    const int e = before.end;
    const int c = before.caret;
    std::ostringstream faults;
    faults << "from " << shownEnds(before) << ", unfolded " << shownEnds(unfolded) << ", folded " << shownEnds(folded)
           << ": ";

    // A caret hidden in the fold that ends the text anchors the move where it stands.
    if (folds.hidden(c) && !folds.below(c))
        folds.reveal(folds.lineOf(c));

    // The end that stays, by the key's rule, and the end the key moved.
    int fixed = c;
    if (oneStep && move.way == Way::Left)
        fixed = c < e ? s : e;
    else if (oneStep)
        fixed = s < c ? e : s;
    if (unfolded.caret != c)
        return faults.str() + "unfolded, the caret moved";
    std::optional<int> unfoldedMoving;
    if (unfolded.start == fixed)
        unfoldedMoving = unfolded.end;
    else if (unfolded.end == fixed)
        unfoldedMoving = unfolded.start;
    else if (unfolded != before)
        return faults.str() + "unfolded, the end that stays at " + std::to_string(fixed) + " moved";

    // The moving end: exactly where a sideways key puts it; for up and down, the end that is not
    // the caret, on the line the key gives.
    std::optional<int> moving;
    if (unfoldedMoving && sideways) {
        moving = *unfoldedMoving;
        if (folds.hidden(*moving))
            moving = forward ? folds.below(*moving).value_or(*moving) : folds.above(*moving);
    } else if (unfoldedMoving) {
        moving = folded.caret == folded.start ? folded.end : folded.start;
        if (!move.option && !move.command) {
            int line = folds.lineOf(*unfoldedMoving);
            if (folds.hidden(*unfoldedMoving)) {
                const std::optional<int> below = folds.below(*unfoldedMoving);
                line = folds.lineOf(forward ? below.value_or(*unfoldedMoving) : folds.above(*unfoldedMoving));
            }
            if (folds.lineOf(*moving) != line)
                return faults.str() + "the moving end is not on line " + std::to_string(line);
        }
    }

    // An end that stayed, off the lines a fold hides.
    const auto offHidden = [&folds](int at, bool isStart) {
        const std::optional<int> below = folds.below(at);
        if (!folds.hidden(at) || !below)
            return at;
        return isStart ? folds.above(at) : *below;
    };
    SelectionEnds expected{offHidden(unfolded.start, true), offHidden(unfolded.end, false), c};
    if (moving) {
        const int stays = offHidden(fixed, fixed <= *moving);
        expected = {std::min(stays, *moving), std::max(stays, *moving), c};
        if (fixed == c)
            expected.caret = stays;
        else if (c < expected.start || c > expected.end)
            expected.caret = *moving;
    }
    if (folded != expected)
        return faults.str() + "expected " + shownEnds(expected);
    return {};
}

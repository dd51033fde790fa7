// Fuzz target: the gap buffer and its line table under edits, folds and range look-ups decoded
// from the input (see tests/fuzz/make_seeds.py for the encoding). After every operation the
// buffer must hold what a plain string holds, and the table must be a fresh split of that text;
// a line must be hidden exactly when a folded line above it covers it, no operation but a fold
// command may hide a line that was shown (but the marks given after an edit, which may fold away
// again what the edit showed for the marks its lines had before), a revealed line must be visible,
// and the row mappings must agree with a count of the hidden lines.

#include "FuzzApplication.h"
#include "FuzzBytes.h"
#include "FuzzCheck.h"
#include "highlight/HighlightDefinition.h"
#include "tests/textmodel/FoldCoverage.h"
#include "tests/textmodel/LinesHiddenByChange.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>
#include <vector>

namespace {

enum Operation {
    Insert,      // offset, count, characters
    Remove,      // offset, count
    Replace,     // offset, removed, count, characters
    Load,        // count, characters: the whole text anew
    MarkBlocks,  // the marks pass: "{" opens a block, "}" closes one; then the folds follow the marks
    ToggleFold,  // line
    Reveal,      // line
    LinesInRange, // offset, length code (255: INT_MAX, 254: INT_MAX - offset, else the number)
    FoldAll,     // even: fold all, odd: unfold all
    OperationCount
};

// Long enough for folds inside folds and the gap to move; short enough for thousands of runs.
constexpr int kMaxTextLength = 1500;

using Layout = std::vector<std::tuple<int, int, int>>;

// What an operation did to the lines, for following them across it: the change of the text (none
// by default), and whether the lines are to be followed at all (a fold command may hide lines, and
// a new text leaves none of the old ones).
struct Effect {
    int offset = 0;
    int removed = 0;
    int inserted = 0;
    bool followLines = true;
    bool edited = false;
    bool leavesFolds = false;
};

Operation operation(int code)
{
    return static_cast<Operation>(code % OperationCount);
}

Layout layoutOf(const LineManager& table)
{
    Layout layout;
    for (int i = 0; i < table.Count(); ++i) {
        const auto line = table.getLine(i);
        layout.emplace_back(line->Offset(), line->Length(), line->delimiterLength);
    }
    return layout;
}

std::string describe(const Layout& layout)
{
    std::string text;
    for (const auto& [offset, length, delimiter] : layout)
        text += " (" + std::to_string(offset) + "," + std::to_string(length) + "," + std::to_string(delimiter) + ")";
    return text;
}

const HighlightDefinition& braces()
{
    static const HighlightDefinition definition = [] {
        HighlightDefinition made;
        BlockMarker start;
        start.pattern.setPattern(U"\\{");
        start.indent = 1;
        made.blockStartDef().set(U"", {start});
        BlockMarker end;
        end.pattern.setPattern(U"\\}");
        made.blockEndDef().set(U"", {end});
        return made;
    }();
    return definition;
}

class Session {
public:
    Session() : table(buffer, 4) { table.setText(0); }

    void run(FuzzBytes& bytes)
    {
        for (int step = 0; !bytes.atEnd(); ++step) {
            const int code = bytes.byte();
            const std::vector<LinePlace> before = linePlaces(table);
            const Effect effect = apply(operation(code), code / OperationCount % 2 == 1, bytes, step);
            checkText(step);
            checkFolds(step);
            const std::vector<LinePlace> after = linePlaces(table);
            // Only the marks that follow a change may fold away again what the change showed.
            const std::vector<bool> mayHide = operation(code) == MarkBlocks ? std::exchange(shownByLastEdit, {})
                                                                            : std::vector<bool>();
            // A look-up or an edit that changes nothing leaves the folds to the next operation that
            // settles them.
            if (!effect.leavesFolds)
                shownByLastEdit = effect.edited ? linesShownByChange(before, after, effect.offset, effect.removed,
                                                                     effect.inserted)
                                                : std::vector<bool>();
            if (effect.followLines) {
                const std::string hidden =
                    linesHiddenByChange(before, after, effect.offset, effect.removed, effect.inserted, mayHide);
                FUZZ_CHECK(hidden.empty(), "step " << step << " (operation " << code % OperationCount
                                                   << ") hid shown lines" << hidden << ";" << visibility());
            }
        }
    }

private:
    int offsetFrom(FuzzBytes& bytes) { return bytes.word() % (static_cast<int>(reference.size()) + 1); }
    int lineFrom(FuzzBytes& bytes) { return table.Count() == 0 ? 0 : bytes.byte() % table.Count(); }

    Effect edit(int offset, int removed, const std::u32string& text, bool mark)
    {
        if (static_cast<int>(reference.size() + text.size()) > kMaxTextLength)
            return {};
        // A removal past the end of the text stops there.
        const int removedHere = std::min(removed, static_cast<int>(reference.size()) - offset);
        if (removedHere == 0 && text.empty())
            return {.leavesFolds = true};
        buffer.replace(offset, removed, text);
        table.replace(offset, removed, text, mark);
        reference.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(removed), text);
        return {offset, removedHere, static_cast<int>(text.size()), true, true};
    }

    Effect apply(Operation operation, bool flag, FuzzBytes& bytes, int step)
    {
        switch (operation) {
        case Insert: {
            const int offset = offsetFrom(bytes);
            return edit(offset, 0, bytes.text(bytes.byte() % 16), flag);
        }
        case Remove: {
            const int offset = offsetFrom(bytes);
            return edit(offset, bytes.byte() % 16, U"", flag);
        }
        case Replace: {
            const int offset = offsetFrom(bytes);
            const int removed = bytes.byte() % 16;
            return edit(offset, removed, bytes.text(bytes.byte() % 16), flag);
        }
        case Load:
            reference = bytes.text(bytes.byte());
            buffer.setText(reference);
            table.setText(buffer.Length());
            return {.followLines = false};
        case MarkBlocks:
            // As the program's pass marks a line: through the table, which settles the folds over
            // the lines so marked when the pass ends. Every line's object is made, as a paint makes
            // those it shows.
            for (int i = 0; i < table.Count(); ++i) {
                const TextLine& line = *table.getLine(i);
                const std::u32string text = buffer.getText(line.Offset(), line.Length() - line.delimiterLength);
                table.indentationToChange(i)->update(braces(), U"", text, line.Length() == 0);
            }
            table.foldsFollowMarks();
            break;
        case ToggleFold:
            table.toggleLineFolding(lineFrom(bytes));
            return {.followLines = false};
        case Reveal: {
            const int line = lineFrom(bytes);
            if (table.Count() == 0)
                break;
            table.revealLine(line);
            FUZZ_CHECK(table.getLine(line)->visible(), "step " << step << ": line " << line << " is still hidden after "
                                                             << "revealLine; visibility" << visibility());
            break;
        }
        case LinesInRange:
            checkLinesInRange(offsetFrom(bytes), bytes.byte(), step);
            return {.leavesFolds = true};
        case FoldAll:
            if (bytes.byte() % 2 == 0) {
                table.foldAll();
                return {.followLines = false};
            }
            table.unfoldAll();
            break;
        case OperationCount:
            break;
        }
        return {};
    }

    // The lines from the one holding offset to the one holding offset + length (the end of the
    // text when that lies past it), one attributes object each.
    void checkLinesInRange(int offset, int code, int step)
    {
        if (offset >= static_cast<int>(reference.size()))
            return; // the end of the text has a meaning of its own there
        const int length = code == 255 ? INT_MAX : code == 254 ? INT_MAX - offset : code;
        const long long end = static_cast<long long>(offset) + length;
        int first = 0;
        int last = 0;
        for (int i = 0; i < table.Count(); ++i) {
            if (table.getLine(i)->Offset() <= offset)
                first = i;
            if (table.getLine(i)->Offset() <= end)
                last = i;
        }
        const auto attributes = table.getAttributesOfLinesInRange(offset, length);
        FUZZ_CHECK(static_cast<int>(attributes.size()) == last - first + 1,
                   "step " << step << ": getAttributesOfLinesInRange(" << offset << ", " << length << ") gives "
                           << attributes.size() << " lines, not lines " << first << " to " << last << " of "
                           << table.Count());
        for (std::size_t i = 0; i < attributes.size(); ++i)
            FUZZ_CHECK(attributes[i] == table.getLine(first + static_cast<int>(i))->attributesMade(),
                       "step " << step << ": attributes " << i << " of the range belong to another line");
    }

    void checkText(int step)
    {
        FUZZ_CHECK(buffer.getText(0, buffer.Length()) == reference,
                   "step " << step << ": buffer " << shown(buffer.getText(0, buffer.Length())) << " but the text is "
                           << shown(reference));
        GapBuffer copy;
        copy.setText(reference);
        LineManager fresh(copy, 4);
        fresh.setText(copy.Length());
        const Layout actual = layoutOf(table);
        const Layout expected = layoutOf(fresh);
        FUZZ_CHECK(actual == expected, "step " << step << ": text " << shown(reference) << "\nline table" << describe(actual)
                                               << "\nfresh split" << describe(expected));
        int longest = 0;
        for (int i = 0; i < table.Count(); ++i)
            longest = std::max(longest, table.getLine(i)->Length());
        // A text of empty lines has no longest line to name.
        const auto longestLine = table.getLongestLine();
        FUZZ_CHECK(longestLine ? longestLine->Length() == longest : longest == 0,
                   "step " << step << ": the longest line is not " << longest << " long");
    }

    std::string visibility() const
    {
        std::string text;
        for (int i = 0; i < table.Count(); ++i) {
            const auto line = table.getLine(i);
            text += line->folded ? (line->visible() ? " F" : " f") : (line->visible() ? " v" : " -");
        }
        return text + " (F folded, v visible, - hidden)";
    }

    void checkFolds(int step)
    {
        const std::string faults = foldCoverageFaults(table);
        FUZZ_CHECK(faults.empty(), "step " << step << ": lines hidden without a fold over them or shown under one: "
                                           << faults << " (v shown, - hidden, F folded, f folded and hidden, ! wrong)");
        int hidden = 0;
        std::vector<int> visibleLines;
        for (int i = 0; i < table.Count(); ++i) {
            const auto line = table.getLine(i);
            if (!line->visible())
                ++hidden;
            else
                visibleLines.push_back(i);
            FUZZ_CHECK(table.getNumberOfVisibleLinesUpToLine(i) == i - hidden,
                       "step " << step << ": line " << i << " is said to be on row "
                               << table.getNumberOfVisibleLinesUpToLine(i) << ", not " << i - hidden << ";"
                               << visibility());
        }
        FUZZ_CHECK(table.invisibleLines() == hidden,
                   "step " << step << ": " << table.invisibleLines() << " hidden lines counted, " << hidden
                           << " are hidden;" << visibility());
        for (std::size_t row = 0; row < visibleLines.size(); ++row)
            FUZZ_CHECK(table.getNumberOfLinesNeededToView(static_cast<int>(row)) == visibleLines[row],
                       "step " << step << ": row " << row << " is said to show line "
                               << table.getNumberOfLinesNeededToView(static_cast<int>(row)) << ", not "
                               << visibleLines[row] << ";" << visibility());
    }

    GapBuffer buffer;
    LineManager table;
    // What the last step showed that it did not show before, when it was an edit.
    std::vector<bool> shownByLastEdit;
    std::u32string reference;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    MessageCenter::resetForTests();
    FuzzBytes bytes(data, size);
    Session session;
    session.run(bytes);
    return 0;
}

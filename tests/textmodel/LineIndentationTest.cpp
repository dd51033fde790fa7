#include "textmodel/LineIndentation.h"

#include "highlight/HighlightDefinition.h"
#include "tests/fuzz/FuzzCheck.h"
#include "textmodel/IndentationMarkers.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

BlockMarker marker(const std::u32string& pattern, double indent = 0, std::optional<std::u32string> newState = {})
{
    return BlockMarker{RegexSearch(pattern), indent, newState.has_value(), newState.value_or(U"")};
}

} // namespace

// A pass over many lines carries the states by number and asks IndentationMarkers; re-indenting a
// line carries them as texts and asks the definition. Over random lines, passes that find lines
// with the states and marks of an earlier text, and definitions that spell one state in several
// letter cases (as keys and as the states markers switch to), both ways leave every line with the
// same states, spelled alike, the same marks, and report the same changes.
TEST(LineIndentation, APassByStateNumbersGivesWhatTheDefinitionsTextsGive)
{
    std::mt19937 random(20261215);
    const auto pick = [&random](const std::vector<std::u32string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const std::vector<std::u32string> select = {U"Sel", U"sel", U"SEL"};
    const std::vector<std::u32string> block = {U"Blk", U"blk", U"BLK", U"bl\u212A"};
    const std::vector<std::u32string> words = {U"Select x", U"Sub f",   U"Block",    U"Odd",  U"Case 1", U"Nest",
                                               U"End",      U"End Select", U"EndBlock", U"Swap", U"x = 1",  U"",
                                               U"  ",       U"\u00e9",  U"Sub\nEnd", U"y\rCase"};
    for (int round = 0; round < 40; ++round) {
        HighlightDefinition definition;
        definition.blockStartDef().set(U"", {marker(U"^Select\\b", 1, pick(select)), marker(U"^Sub\\b", 1),
                                              marker(U"^Block\\b", 2, pick(block)), marker(U"^Odd", 0, pick(select))});
        definition.blockStartDef().set(pick(select), {marker(U"^Case\\b", 1), marker(U"^Nest", 1, pick(block))});
        definition.blockEndDef().set(U"", {marker(U"^End\\b")});
        definition.blockEndDef().set(pick(select), {marker(U"^End Select\\b", 0, U""), marker(U"^Case\\b")});
        definition.blockEndDef().set(pick(block), {marker(U"^EndBlock", 0, U""), marker(U"^Swap", 0, pick(select))});

        constexpr std::size_t lineCount = 60;
        std::vector<LineIndentation> byText(lineCount);
        std::vector<LineIndentation> byNumber(lineCount);
        std::vector<std::u32string> lines(lineCount);
        for (int pass = 0; pass < 3; ++pass) {
            // Each pass finds the lines as the last left them; some have new text since.
            for (std::u32string& line : lines) {
                if (pass == 0 || random() % 3 == 0)
                    line = pick(words);
            }
            IndentationMarkers markers(definition);
            std::optional<std::u32string> textState;
            std::optional<IndentationStates::Number> numberState;
            for (std::size_t i = 0; i < lineCount; ++i) {
                LineIndentation& a = byText[i];
                LineIndentation& b = byNumber[i];
                const bool empty = lines[i].empty();
                const std::u32string& aIn = textState ? *textState : a.stateIn();
                const bool aChanged = a.update(definition, aIn, lines[i], empty);
                const IndentationStates::Number bIn = numberState ? *numberState : b.stateInNumber();
                const bool bChanged = b.update(markers, bIn, lines[i], empty);
                const std::string where = "round " + std::to_string(round) + " pass " + std::to_string(pass) +
                                          " line " + std::to_string(i) + ": " + shown(lines[i]);
                ASSERT_EQ(aChanged, bChanged) << where;
                ASSERT_EQ(a.stateIn(), b.stateIn()) << where;
                ASSERT_EQ(a.stateOut(), b.stateOut()) << where;
                ASSERT_EQ(a.isBlockStart(), b.isBlockStart()) << where;
                ASSERT_EQ(a.blockIndentation(), b.blockIndentation()) << where;
                ASSERT_EQ(a.isBlockEnd(), b.isBlockEnd()) << where;
                ASSERT_EQ(a.takeChangedState(), b.takeChangedState()) << where;
                textState = a.stateOut();
                numberState = b.stateOutNumber();
            }
        }
    }
}

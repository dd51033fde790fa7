#include "LineTableFixture.h"
#include "tests/textmodel/FoldCoverage.h"
#include "tests/textmodel/LinesHiddenByChange.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <climits>

using ::testing::ElementsAre;
using Shown = std::vector<bool>;

class LineManagerFoldingTest : public LineTableFixture {
protected:
    void loadBlocks(const std::u32string& text)
    {
        load(text);
        markBlocks();
    }
};

TEST_F(LineManagerFoldingTest, TogglingFromEitherEndFoldsAndUnfoldsTheBlock)
{
    loadBlocks(U"{\na\nb\n}\nafter");
    EXPECT_EQ(table->toggleLineFolding(0), 0);
    EXPECT_EQ(visibility(), (Shown{true, false, false, false, true}));
    EXPECT_TRUE(table->getLine(0)->folded);
    EXPECT_EQ(table->invisibleLines(), 3);
    EXPECT_EQ(table->toggleLineFolding(3), 0);
    EXPECT_EQ(visibility(), (Shown{true, true, true, true, true}));
    EXPECT_EQ(table->toggleLineFolding(3), 0);
    EXPECT_EQ(table->invisibleLines(), 3);
    EXPECT_THAT(recorder.received, ElementsAre(kind(1, 5), kind(1, 5), kind(1, 5)));
}

TEST_F(LineManagerFoldingTest, TurningLineEndsOneBlockAndOpensTheNext)
{
    loadBlocks(U"{\na\n}{\nb\n}");
    EXPECT_EQ(table->nextBlockEndLine(0, false), 2);
    EXPECT_EQ(table->nextBlockEndLine(2, false), 4);
    EXPECT_EQ(table->previousBlockStartLine(4, false), 2);
    EXPECT_EQ(table->previousBlockStartLine(2, false), 0);
    EXPECT_EQ(table->toggleLineFolding(0), 0);
    EXPECT_EQ(visibility(), (Shown{true, false, false, true, true}));

    // Folded too, the turning line hides its own block below the block that hides it.
    table->foldAll();
    EXPECT_EQ(visibility(), (Shown{true, false, false, false, false}));
    EXPECT_EQ(foldCoverageFaults(*table), "");
    table->toggleLineFolding(0);
    EXPECT_EQ(visibility(), (Shown{true, true, true, false, false}));
    EXPECT_TRUE(table->getLine(2)->folded);
}

TEST_F(LineManagerFoldingTest, BlockSearchesNeedAMarkUnlessForced)
{
    loadBlocks(U"x\n{\ny\n}");
    EXPECT_EQ(table->nextBlockEndLine(2, false), -1);
    EXPECT_EQ(table->nextBlockEndLine(2, true), 3);
    EXPECT_EQ(table->previousBlockStartLine(2, false), -1);
    EXPECT_EQ(table->previousBlockStartLine(2, true), 1);
    EXPECT_EQ(table->nextBlockEndLine(9, true), -1);
}

TEST_F(LineManagerFoldingTest, NestedBlocksKeepTheirOwnFolds)
{
    loadBlocks(U"{\n{\nb\n}\n}");
    table->toggleLineFolding(1);
    EXPECT_EQ(visibility(), (Shown{true, true, false, false, true}));
    table->toggleLineFolding(0);
    EXPECT_EQ(visibility(), (Shown{true, false, false, false, false}));
    table->toggleLineFolding(0);
    EXPECT_EQ(visibility(), (Shown{true, true, false, false, true}));
    EXPECT_TRUE(table->getLine(1)->folded);
}

TEST_F(LineManagerFoldingTest, AHiddenLineToggledIsShownFirstSoThatNoBlockUnfoldsUnderAFold)
{
    loadBlocks(U"{\n{\nb\n}\n}");
    table->toggleLineFolding(1);
    table->toggleLineFolding(0);
    // The outer fold opens to show the nested line, which then unfolds in view.
    EXPECT_EQ(table->toggleLineFolding(1), 1);
    EXPECT_EQ(visibility(), (Shown{true, true, true, true, true}));
    EXPECT_FALSE(table->getLine(0)->folded);
    EXPECT_FALSE(table->getLine(1)->folded);

    // A hidden block that is open folds in view the same way.
    table->toggleLineFolding(0);
    EXPECT_EQ(table->toggleLineFolding(1), 1);
    EXPECT_EQ(visibility(), (Shown{true, true, false, false, true}));
    EXPECT_FALSE(table->getLine(0)->folded);
    EXPECT_TRUE(table->getLine(1)->folded);
}

TEST_F(LineManagerFoldingTest, ChangesAndTogglesUnderAFoldLeaveEveryLineHiddenExactlyWhenAFoldCoversIt)
{
    // Driven as the table's callers may drive it: the marks given before each fold call, changes
    // with and without marking, a nested line toggled under Fold All, and a change that re-makes
    // the outer folded line.
    loadBlocks(U"  b{\n\r{\n\r \n\r\n\r}\r\n}\r\n\n");
    const auto expectSettled = [this](const char* step) { EXPECT_EQ(foldCoverageFaults(*table), "") << step; };
    edit(1, 0, U"\na");
    expectSettled("a line break typed into the first line");
    markBlocks();
    table->foldAll();
    expectSettled("fold all");
    edit(22, 0, U"\rbb");
    expectSettled("a line added at the end");
    for (const char* toggle : {"the nested line toggled", "and toggled back"}) {
        markBlocks();
        table->toggleLineFolding(8);
        expectSettled(toggle);
    }
    edit(12, 0, U"\r");
    expectSettled("a line break in the nested block");
    markBlocks();
    table->toggleLineFolding(8);
    expectSettled("the nested line toggled again");
    markBlocks();
    table->toggleLineFolding(6);
    expectSettled("the line above it toggled");
    edit(3, 3, U"b\r\r\r\r", false);
    expectSettled("the outer folded line re-made");
}

TEST_F(LineManagerFoldingTest, ARemovalOfAFoldsEndLineHidesNoLineThatWasShown)
{
    // Lines "{", "a", "}", "}{", "b", "}", "z" ended by CR+LF, the first block folded; each removal
    // takes the end line "}" whole, from a different start. The removal from the LF of line 1's
    // CR+LF moved the shown "}{" up into the end line's place hidden, and the marks folded it away.
    struct Removal {
        const char* from;
        int offset;
        int length;
    };
    const std::u32string text = U"{\r\na\r\n}\r\n}{\r\nb\r\n}\r\nz";
    for (const Removal& r : {Removal{"the end line's start", 6, 3}, Removal{"the LF of the line before", 5, 4},
                             Removal{"the CR of the line before", 4, 5}, Removal{"the line before's start", 3, 6}}) {
        loadBlocks(text);
        table->foldsFollowMarks();
        table->toggleLineFolding(0);
        const std::vector<LinePlace> before = linePlaces(*table);
        edit(r.offset, r.length, U"");
        markBlocks();
        table->foldsFollowMarks();
        EXPECT_EQ(linesHiddenByChange(before, linePlaces(*table), r.offset, r.length, 0), "") << r.from;
        EXPECT_EQ(foldCoverageFaults(*table), "") << r.from;
    }
}

TEST_F(LineManagerFoldingTest, IndexesFarOutsideTheTableFindNothingAndFailInAnOrderlyWay)
{
    loadBlocks(U"{\na\n}\nz");
    table->toggleLineFolding(0);
    for (const int index : {INT_MAX, INT_MAX - 1, INT_MIN, -1, 4}) {
        EXPECT_EQ(table->nextBlockEndLine(index, true), -1) << index;
        EXPECT_EQ(table->nextBlockEndLine(index, false), -1) << index;
        EXPECT_EQ(table->previousBlockStartLine(index, true), -1) << index;
        EXPECT_EQ(table->toggleLineFolding(index), -1) << index;
        EXPECT_THROW(table->getNumberOfVisibleLinesUpToLine(index < 0 ? INT_MAX : index), OutOfBoundsException)
            << index;
        EXPECT_THROW(table->revealLine(index < 0 ? INT_MAX : index), OutOfBoundsException) << index;
    }
    EXPECT_EQ(table->getNumberOfLinesNeededToView(INT_MAX), 3);
    EXPECT_EQ(foldCoverageFaults(*table), "");
}

TEST_F(LineManagerFoldingTest, UnmatchedMarksLoseTheirFlagWithoutAMessage)
{
    loadBlocks(U"{\na\nplain\n}\n}");
    table->toggleLineFolding(0);
    recorder.received.clear();
    // Line 4 closes nothing: line 3 already ends the block of line 0.
    EXPECT_EQ(table->toggleLineFolding(4), -1);
    EXPECT_FALSE(table->getLine(4)->isBlockEnd());
    EXPECT_EQ(table->toggleLineFolding(2), -1);
    EXPECT_EQ(table->toggleLineFolding(99), -1);
    EXPECT_TRUE(recorder.received.empty());

    loadBlocks(U"{\nno end");
    EXPECT_EQ(table->toggleLineFolding(0), -1);
    EXPECT_FALSE(table->getLine(0)->isBlockStart());
    EXPECT_TRUE(recorder.received.empty());
}

TEST_F(LineManagerFoldingTest, AFoldedLineThatNoLongerOpensABlockShowsWhatItHid)
{
    // The block's end went away while it was folded (the highlighter later finds no end line).
    loadBlocks(U"{\n{\nb\n}\nc\n}\nafter");
    table->toggleLineFolding(1);
    table->toggleLineFolding(0);
    ASSERT_EQ(visibility(), (Shown{true, false, false, false, false, false, true}));
    edit(10, 1, U"x"); // line 5 "}" becomes "x"
    markBlocks();
    recorder.received.clear();
    EXPECT_EQ(table->toggleLineFolding(0), -1);
    EXPECT_FALSE(table->getLine(0)->folded);
    // The nested block is still folded and keeps its lines hidden; everything else shows.
    EXPECT_EQ(visibility(), (Shown{true, true, false, false, true, true, true}));
    EXPECT_EQ(table->invisibleLines(), 2);
    EXPECT_THAT(recorder.received, ElementsAre(kind(1, 7)));
}

TEST_F(LineManagerFoldingTest, FoldedLineWithoutBlockIndentIsOpenedByTheHighlightersToggle)
{
    loadBlocks(U"{\na\n}\nafter");
    table->toggleLineFolding(0);
    // One character typed and one deleted take the fast paths, which keep the fold.
    edit(0, 0, U"x");
    edit(1, 1, U"");
    markBlocks();
    ASSERT_TRUE(table->getLine(0)->folded);
    // The highlighter's upkeep sets the flag again and toggles; the line has no indent step.
    table->getLine(0)->setIsBlockStart(true);
    EXPECT_EQ(table->toggleLineFolding(0), -1);
    EXPECT_EQ(visibility(), (Shown{true, true, true, true}));
    EXPECT_FALSE(table->getLine(0)->folded);
}

TEST_F(LineManagerFoldingTest, UnfoldingABlockThatShrankWhileFoldedShowsAllItHid)
{
    loadBlocks(U"{\na\nb\n}\nc");
    table->toggleLineFolding(0);
    // A hidden line turns into a block end (replace-all, undo): the block now ends at line 1.
    edit(2, 1, U"");
    edit(2, 0, U"}");
    markBlocks();
    ASSERT_EQ(table->nextBlockEndLine(0, false), 1);
    EXPECT_EQ(table->toggleLineFolding(0), 0);
    EXPECT_EQ(visibility(), (Shown{true, true, true, true, true}));
    EXPECT_EQ(table->invisibleLines(), 0);

    // Lines that another fold still covers stay hidden; the line that fell out of every block shows.
    loadBlocks(U"{\n{\na\nb\n}\n}\nc");
    table->toggleLineFolding(1);
    table->toggleLineFolding(0);
    edit(4, 1, U"");
    edit(4, 0, U"}");
    markBlocks();
    ASSERT_EQ(table->nextBlockEndLine(1, false), 2);
    // The outer block now ends at line 4: line 5 falls out of it and shows before the toggle, which
    // shows its hidden line first and then unfolds it.
    table->toggleLineFolding(1);
    EXPECT_EQ(visibility(), (Shown{true, true, true, true, true, true, true}));
}

TEST_F(LineManagerFoldingTest, FoldAllAndUnfoldAll)
{
    loadBlocks(U"{\n{\nb\n}\n}");
    table->foldAll();
    EXPECT_EQ(visibility(), (Shown{true, false, false, false, false}));
    EXPECT_TRUE(table->getLine(1)->folded);
    EXPECT_THAT(recorder.received, ElementsAre(kind(1, 5), kind(1, 5)));
    recorder.received.clear();
    table->unfoldAll();
    EXPECT_EQ(visibility(), (Shown{true, true, true, true, true}));
    EXPECT_FALSE(table->getLine(1)->folded);
    EXPECT_THAT(recorder.received, ElementsAre(kind(1, 5)));
    recorder.received.clear();
    table->unfoldAll();
    EXPECT_TRUE(recorder.received.empty());
}

TEST_F(LineManagerFoldingTest, AfterUnfoldAllTheMarksOfAChangeMadeOutOfSightFoldNothingAgain)
{
    // The join out of sight takes the block's end line into a line that keeps the joined line's
    // marks until the pass: the fold opens, since it would reach over "after", and would fold again
    // once "b}" ends the block.
    loadBlocks(U"{\nb\n}\nafter");
    table->foldAll();
    edit(3, 1, U"", false);
    table->unfoldAll();
    markBlocks();
    table->foldsFollowMarks();
    EXPECT_EQ(visibility(), (Shown{true, true, true}));
    EXPECT_FALSE(table->getLine(0)->folded);
}

TEST_F(LineManagerFoldingTest, RevealLineOpensEveryFoldAboveIt)
{
    loadBlocks(U"{\n{\nb\n}\n}");
    table->toggleLineFolding(1);
    table->toggleLineFolding(0);
    table->revealLine(2);
    EXPECT_TRUE(table->getLine(2)->visible());
    EXPECT_FALSE(table->getLine(0)->folded);
    EXPECT_FALSE(table->getLine(1)->folded);
    EXPECT_THROW(table->revealLine(5), OutOfBoundsException);
    table->revealLine(-1);
}

TEST_F(LineManagerFoldingTest, LinesReMadeInsideAFoldedBlockStayHiddenAndCanBeRevealed)
{
    struct Case {
        const char* what;
        int offset;
        int removed;
        std::u32string inserted;
        Shown visible;
    };
    // On "{", "a", "b", "c", "}", "after" with the block folded; every edit takes the general path.
    const Case cases[] = {
        {"a letter replaced by two", 2, 1, U"xy", {true, false, false, false, false, true}},
        {"a line break pasted over a line", 4, 1, U"x\ny", {true, false, false, false, false, false, true}},
        {"two hidden lines joined", 3, 1, U"", {true, false, false, false, true}},
        {"a hidden line deleted", 4, 2, U"", {true, false, false, false, true}},
        {"the text of two lines replaced", 2, 4, U"q", {true, false, false, true}},
    };
    for (const Case& c : cases) {
        loadBlocks(U"{\na\nb\nc\n}\nafter");
        table->toggleLineFolding(0);
        edit(c.offset, c.removed, c.inserted);
        EXPECT_EQ(visibility(), c.visible) << c.what;
        EXPECT_EQ(table->invisibleLines(), static_cast<int>(std::count(c.visible.begin(), c.visible.end(), false)))
            << c.what;
        EXPECT_TRUE(table->getLine(0)->folded) << c.what;

        const int target = table->Count() - 3;
        table->revealLine(target);
        EXPECT_TRUE(table->getLine(target)->visible()) << c.what;
        EXPECT_FALSE(table->getLine(0)->folded) << c.what;
    }
}

TEST_F(LineManagerFoldingTest, RevealLineShowsItsTargetPastAVisibleLineInsideTheFold)
{
    loadBlocks(U"{\na\nb\nc\n}\nafter");
    table->toggleLineFolding(0);
    // However the line came to show inside the folded block, it must not stop the walk up.
    table->getLine(1)->setVisible(true);
    table->revealLine(3);
    EXPECT_TRUE(table->getLine(3)->visible());
    EXPECT_FALSE(table->getLine(0)->folded);
    EXPECT_EQ(visibility(), (Shown{true, true, true, true, true, true}));

    // Only the folds that cover the target open: a folded block nested above it stays folded.
    loadBlocks(U"{\n{\nb\n}\nc\n}");
    table->toggleLineFolding(1);
    table->toggleLineFolding(0);
    table->revealLine(4);
    EXPECT_EQ(visibility(), (Shown{true, true, false, false, true, true}));
    EXPECT_TRUE(table->getLine(1)->folded);
    EXPECT_EQ(table->invisibleLines(), 2);
}

TEST_F(LineManagerFoldingTest, RowMappingWithHiddenLines)
{
    loadBlocks(U"{\na\n}\nb\nc\nd");
    table->toggleLineFolding(0);
    // Lines 1 to 2 hidden in a six-line table.
    EXPECT_EQ(table->invisibleLines(), 2);
    const int rows[][2] = {{0, 0}, {1, 3}, {2, 4}, {3, 5}, {4, 5}};
    for (const auto& [row, line] : rows)
        EXPECT_EQ(table->getNumberOfLinesNeededToView(row), line) << row;
    EXPECT_EQ(table->getNumberOfVisibleLinesUpToLine(3), 1);
    EXPECT_EQ(table->getNumberOfVisibleLinesUpToLine(2), 0);
    EXPECT_EQ(table->getNumberOfVisibleLinesUpToLine(-3), -3);
    EXPECT_EQ(table->nextVisibleLine(1), 3);
    EXPECT_EQ(table->previousVisibleLine(2), 0);
    EXPECT_EQ(table->previousVisibleLine(-1), -1);
    EXPECT_THROW(table->nextVisibleLine(6), OutOfBoundsException);
    EXPECT_THROW(table->getNumberOfVisibleLinesUpToLine(6), OutOfBoundsException);

    // A toggle shows the lines: the rows read afterwards follow.
    table->toggleLineFolding(0);
    EXPECT_EQ(table->getNumberOfLinesNeededToView(1), 1);
    EXPECT_EQ(table->getNumberOfVisibleLinesUpToLine(3), 3);
}

TEST_F(LineManagerFoldingTest, AllLinesAfterTheFirstHidden)
{
    loadBlocks(U"{\na\nb\n}");
    table->toggleLineFolding(0);
    EXPECT_EQ(table->nextVisibleLine(3), 0);
}

TEST_F(LineManagerFoldingTest, NothingHiddenMapsEverythingUnchanged)
{
    load(U"0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    EXPECT_EQ(table->getNumberOfLinesNeededToView(1000), 1000);
    EXPECT_EQ(table->getNumberOfVisibleLinesUpToLine(1000), 1000);
    EXPECT_EQ(table->nextVisibleLine(-5), -5);
    EXPECT_EQ(table->previousVisibleLine(50), 50);
}

TEST_F(LineManagerFoldingTest, PartnerLinesAreFoundAsByALineByLineWalkAcrossBlocksAndAfterChanges)
{
    // Block marks at random over thousands of lines (many blocks of the line list); the partners
    // of lines looked up; then single lines re-marked, lines added and lines removed in between.
    // Each answer must be the plain walk's, which reads every line.
    unsigned seed = 4242;
    const auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(bound));
    };
    const auto randomLine = [&] {
        const int kind = next(12);
        return kind == 0 ? U"{\n" : kind == 1 ? U"}\n" : kind == 2 ? U"}{\n" : U"x\n";
    };
    std::u32string text;
    for (int i = 0; i < 3000; ++i)
        text += randomLine();
    loadBlocks(text);
    const auto remark = [&](int index) {
        TextLine& line = *table->getLine(index);
        line.UpdateIndentationState(blocks, U"", buffer.getText(line.Offset(), line.Length() - line.delimiterLength));
    };

    const auto plainUp = [&](int from) {
        int depth = 0;
        for (int i = from - 1; i >= 0; --i) {
            const TextLine& m = *table->getLine(i);
            if (depth == 0 && m.isBlockStart())
                return i;
            if (m.isBlockEnd() && !m.isBlockStart())
                ++depth;
            else if (m.isBlockStart() && !m.isBlockEnd())
                --depth;
        }
        return -1;
    };
    const auto plainDown = [&](int from) {
        int depth = 0;
        for (int i = from + 1; i < table->Count(); ++i) {
            const TextLine& m = *table->getLine(i);
            if (depth == 0 && m.isBlockEnd())
                return i;
            if (m.isBlockStart() && !m.isBlockEnd())
                ++depth;
            else if (m.isBlockEnd() && !m.isBlockStart())
                --depth;
        }
        return -1;
    };
    for (int round = 0; round < 80; ++round) {
        for (int probe = 0; probe < 20; ++probe) {
            const int at = next(table->Count());
            ASSERT_EQ(table->previousBlockStartLine(at, true), plainUp(at)) << "round " << round << " line " << at;
            ASSERT_EQ(table->nextBlockEndLine(at, true), plainDown(at)) << "round " << round << " line " << at;
        }
        // Lines re-marked where they stand, as the highlighter's pass does.
        for (int k = 0; k < 3; ++k) {
            std::u32string kind = randomLine();
            kind.pop_back();
            table->getLine(next(table->Count()))->UpdateIndentationState(blocks, U"", kind);
        }
        // A line's text and marks changed.
        const int changed = next(table->Count() - 1);
        const TextLine& line = *table->getLine(changed);
        edit(line.Offset(), line.Length(), randomLine(), false);
        remark(changed);
        // Lines added (marked as typed lines are) or removed.
        const int at = table->getLine(next(table->Count() - 1))->Offset();
        if (next(2) == 0) {
            const int first = table->getLineNumberForOffset(at, 0);
            edit(at, 0, std::u32string(randomLine()) + randomLine(), false);
            remark(first);
            remark(first + 1);
        } else {
            edit(at, std::min(6, buffer.Length() - at - 2), U"", false);
        }
    }
}

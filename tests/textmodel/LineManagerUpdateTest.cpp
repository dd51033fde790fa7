#include "LineTableFixture.h"
#include "tests/textmodel/FoldCoverage.h"

#include <QCoreApplication>
#include <algorithm>
#include <random>

using ::testing::ElementsAre;
using Layout = std::vector<std::tuple<int, int, int>>;
using Shown = std::vector<bool>;

class LineManagerUpdateTest : public LineTableFixture {
protected:
    // The layout a fresh split of the buffer's whole text gives.
    Layout freshLayout()
    {
        GapBuffer copy;
        copy.setText(buffer.getText(0, buffer.Length()));
        LineManager fresh(copy, 4);
        fresh.setText(copy.Length());
        Layout result;
        for (int i = 0; i < fresh.Count(); ++i) {
            const auto line = fresh.getLine(i);
            result.emplace_back(line->Offset(), line->Length(), line->delimiterLength);
        }
        return result;
    }
};

TEST_F(LineManagerUpdateTest, TypingALetterLengthensTheLineInPlace)
{
    load(U"ab\ncd\nef");
    table->IndentationFinished();
    const auto line = table->getLine(1);
    const auto after = table->getLine(2);
    edit(4, 0, U"x");
    EXPECT_EQ(table->getLine(1), line);
    EXPECT_EQ(table->getLine(2), after);
    EXPECT_EQ(layout(), (Layout{{0, 3, 1}, {3, 4, 1}, {7, 2, 0}}));
    EXPECT_TRUE(line->isDirty);
    EXPECT_EQ(line->indent(), -1);
    EXPECT_EQ(table->FirstLineForIndentation(), 1);
    // The line is now the longest one.
    EXPECT_THAT(recorder.received, ElementsAre(kind(2, 1, 1), kind(3, 1)));

    recorder.received.clear();
    giveSymbols(*line);
    edit(4, 0, U"y");
    EXPECT_THAT(recorder.received, ElementsAre(symbolsOf({line.get()}), kind(2, 1, 1), kind(3, 1)));
}

TEST_F(LineManagerUpdateTest, TypingAtTheEndOfTheTextLengthensTheLastLine)
{
    load(U"ab\ncd");
    edit(5, 0, U"e");
    EXPECT_EQ(layout(), (Layout{{0, 3, 1}, {3, 3, 0}}));
    EXPECT_THAT(recorder.received, ElementsAre(kind(2, 1, 1)));
}

TEST_F(LineManagerUpdateTest, TypingReturnSplitsTheLineAndTheFirstPartAdoptsIt)
{
    load(U"zz\nabcdef\nnext");
    const auto old = table->getLine(1);
    giveSymbols(*old);
    const auto attributes = old->getAttributes();
    edit(6, 0, U"\n");
    EXPECT_EQ(layout(), (Layout{{0, 3, 1}, {3, 4, 1}, {7, 4, 1}, {11, 4, 0}}));
    EXPECT_EQ(table->getLine(1)->getAttributes(), attributes);
    EXPECT_NE(table->getLine(2)->getAttributes(), attributes);
    // Both halves are lines the change touched.
    EXPECT_TRUE(table->getLine(1)->isDirty);
    EXPECT_TRUE(table->getLine(2)->isDirty);
    // The split line was the longest: it is searched again before the count is announced.
    EXPECT_THAT(recorder.received, ElementsAre(symbolsOf({old.get()}), kind(2, 1, 2), kind(3, 1), kind(1, 4)));
}

TEST_F(LineManagerUpdateTest, ReturnInACRLFDocumentTakesTheGeneralPath)
{
    load(U"abcd\r\nx");
    edit(2, 0, U"\r\n");
    EXPECT_EQ(layout(), (Layout{{0, 4, 2}, {4, 4, 2}, {8, 1, 0}}));
    EXPECT_THAT(recorder.received, ElementsAre(kind(2, 0, 2), kind(3, 0), kind(1, 3)));
}

TEST_F(LineManagerUpdateTest, DeletingALineEndingJoinsTheTwoLines)
{
    load(U"ab\ncd\r\nef");
    const auto first = table->getLine(0);
    const auto second = table->getLine(1);
    giveSymbols(*first);
    giveSymbols(*second);
    edit(2, 1, U"");
    EXPECT_EQ(layout(), (Layout{{0, 6, 2}, {6, 2, 0}}));
    EXPECT_EQ(table->getLine(0)->getAttributes(), first->getAttributes());
    // The joined line is longer than all others: announced when made, and found again by the rescan
    // that the removal of the old longest line asked for.
    EXPECT_THAT(recorder.received, ElementsAre(symbolsOf({second.get()}), symbolsOf({first.get()}), kind(3, 0),
                                               kind(2, 0, 1), kind(3, 0), kind(1, 2)));
}

TEST_F(LineManagerUpdateTest, DeletingAWholeLineCarriesTheNextLinesContext)
{
    load(U"ab\ncd\nef");
    table->getLine(0)->setIcon(QImage(2, 2, QImage::Format_RGB32));
    const auto context = std::make_shared<HighlightContext>(false, false);
    table->getLine(1)->Context = context;
    edit(0, 3, U"");
    EXPECT_EQ(layout(), (Layout{{0, 3, 1}, {3, 2, 0}}));
    EXPECT_FALSE(table->getLine(0)->icon().isNull());
    EXPECT_EQ(table->getLine(0)->Context, context);
    EXPECT_THAT(recorder.received, ElementsAre(kind(2, 0, 1), kind(2, 0, 1), kind(3, 0), kind(1, 2)));
}

TEST_F(LineManagerUpdateTest, AffectedLinesAreCountedOnTheOldLayout)
{
    load(U"ab\ncd\nef\ngh");
    // Removal ends inside line 0, exactly at its end, at the start of line 2.
    EXPECT_EQ(table->getNumberOfAffectedLines(0, 0, 1), 1);
    EXPECT_EQ(table->getNumberOfAffectedLines(0, 1, 2), 2);
    EXPECT_EQ(table->getNumberOfAffectedLines(0, 1, 5), 3);
    EXPECT_EQ(table->getNumberOfAffectedLines(3, 9, 2), 1);

    // The removed range ends where the new text ends: the line after it must survive untouched.
    const auto last = table->getLine(3);
    last->setIcon(QImage(2, 2, QImage::Format_RGB32));
    edit(5, 3, U"");
    EXPECT_EQ(layout(), (Layout{{0, 3, 1}, {3, 3, 1}, {6, 2, 0}}));
    EXPECT_EQ(table->getLine(2), last);
}

TEST_F(LineManagerUpdateTest, ALongRemovalQueuesTheSymbolsOfTheDroppedLines)
{
    load(U"0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    for (int i : {2, 5})
        giveSymbols(*table->getLine(i));
    const auto dropped = table->getLine(5);
    const auto first = table->getLine(2);
    edit(5, 13, U""); // from inside line 2 to inside line 9
    EXPECT_EQ(queuedMessages(), 1);
    EXPECT_THAT(recorder.received, ElementsAre(symbolsOf({first.get()}), kind(3, 2), kind(2, 2, 1), kind(1, 4)));
    recorder.received.clear();
    QCoreApplication::processEvents();
    EXPECT_THAT(recorder.received, ElementsAre(symbolsOf({dropped.get()})));
    EXPECT_EQ(layout(), freshLayout());
}

TEST_F(LineManagerUpdateTest, RemovingAnEmptySliceDoesNothing)
{
    load(U"a\nb\nc");
    giveSymbols(*table->getLine(1));
    table->RemoveLineSlice(table->lines, 1, 1);
    EXPECT_EQ(table->Count(), 3);
    EXPECT_TRUE(recorder.received.empty());
}

TEST_F(LineManagerUpdateTest, AClippedRemovalCountsOnlyWhatTheBufferRemoved)
{
    load(U"ab\ncd");
    ASSERT_TRUE(buffer.remove(5, 3));
    table->remove(5, 3);
    EXPECT_EQ(layout(), (Layout{{0, 3, 1}, {3, 2, 0}}));
    EXPECT_TRUE(recorder.received.empty());
    EXPECT_FALSE(table->getLine(1)->isDirty);

    ASSERT_TRUE(buffer.remove(4, 3));
    table->remove(4, 3);
    EXPECT_EQ(layout(), (Layout{{0, 3, 1}, {3, 1, 0}}));
    EXPECT_THAT(recorder.received, ElementsAre(kind(2, 1, 1)));
}

TEST_F(LineManagerUpdateTest, LineBreaksAndCRLFBoundariesLeaveTheTableAsAFreshSplit)
{
    struct Case {
        const char* what;
        std::u32string text;
        int offset;
        int removed;
        std::u32string inserted;
    };
    const Case cases[] = {
        {"a lone LF typed into a CR document", U"abc\rdef", 1, 0, U"\n"},
        {"a letter between CR and LF", U"ab\r\ncd", 3, 0, U"x"},
        {"the CR of a CR+LF", U"ab\r\ncd", 2, 1, U""},
        {"the LF of a CR+LF", U"ab\r\ncd", 3, 1, U""},
        {"an LF typed after a lone CR", U"ab\rcd", 3, 0, U"\n"},
        {"the only letter between CR and LF", U"ab\rx\ncd", 3, 1, U""},
        {"a CR typed before an LF", U"ab\ncd", 2, 0, U"\r"},
        {"a lone CR deleted before an LF line", U"a\r\nb", 1, 1, U""},
        {"text ending in CR replacing up to an LF", U"ab\ncd\nef", 1, 4, U"\r"},
    };
    for (const Case& c : cases) {
        load(c.text);
        edit(c.offset, c.removed, c.inserted);
        EXPECT_EQ(layout(), freshLayout()) << c.what;
    }
}

TEST_F(LineManagerUpdateTest, TheLongestLineIndexFollowsItsLine)
{
    load(U"a\nbbbbbb\nc");
    const auto longest = table->getLongestLine();
    ASSERT_EQ(table->LongestLineIdx(), 1);
    edit(1, 0, U"\n");
    EXPECT_EQ(table->LongestLineIdx(), 2);
    edit(0, 2, U"");
    EXPECT_EQ(table->LongestLineIdx(), 1);
    EXPECT_EQ(table->getLongestLine(), longest);

    // Lines dropped and re-made above it, with no rescan on the way.
    load(U"a\nb\nc\ndddddd\ne");
    const auto far = table->getLongestLine();
    edit(0, 3, U"");
    EXPECT_EQ(table->getLongestLine(), far);
    EXPECT_EQ(table->LongestLineIdx(), 2);
}

TEST_F(LineManagerUpdateTest, ShorteningTheLongestLineRescans)
{
    load(U"aaaa\nbbb\nc");
    recorder.received.clear();
    edit(0, 1, U"");
    edit(0, 1, U"");
    EXPECT_EQ(table->LongestLineIdx(), 1);
    EXPECT_EQ(recorder.received.back(), kind(3, 1));
}

TEST_F(LineManagerUpdateTest, ReturnAtTheEndOfAFoldedLineOpensTheFoldFirst)
{
    load(U"{\na\n}\nb");
    markBlocks();
    table->toggleLineFolding(0);
    recorder.received.clear();
    edit(1, 0, U"x"); // one character: the fast path keeps the fold
    EXPECT_TRUE(table->getLine(0)->folded);
    edit(2, 0, U"\n");
    EXPECT_EQ(visibility(), (Shown{true, true, true, true, true}));
    EXPECT_EQ(table->invisibleLines(), 0);
    // The typed letter made line 0 the longest; the lines the fold hid and the new line come with
    // one line-count message.
    EXPECT_THAT(recorder.received, ElementsAre(kind(2, 0, 1), kind(3, 0), kind(2, 0, 2), kind(3, 0), kind(1, 5)));
}

TEST_F(LineManagerUpdateTest, RemakingOrDroppingAFoldedLineShowsWhatItHid)
{
    // Pasting into the middle of a folded line re-makes it unfolded.
    load(U"{ x\na\n}\nb");
    markBlocks();
    table->toggleLineFolding(0);
    edit(1, 0, U"pasted");
    EXPECT_EQ(visibility(), (Shown{true, true, true, true}));
    EXPECT_FALSE(table->getLine(0)->folded);

    // Joining a folded line to the line above drops it.
    load(U"top\n{\na\n}\nb");
    markBlocks();
    table->toggleLineFolding(1);
    edit(3, 1, U"");
    EXPECT_EQ(visibility(), (Shown{true, true, true, true}));
    EXPECT_EQ(table->invisibleLines(), 0);
}

TEST_F(LineManagerUpdateTest, LineCountChangesMakeTheRowMappingCountAgain)
{
    load(U"top\n{\na\n}\nb\nc");
    markBlocks();
    table->toggleLineFolding(1);
    ASSERT_EQ(table->getNumberOfLinesNeededToView(2), 4);
    ASSERT_EQ(table->getNumberOfVisibleLinesUpToLine(4), 2);
    edit(0, 0, U"new\n");
    EXPECT_EQ(table->getNumberOfLinesNeededToView(2), 2);
    EXPECT_EQ(table->getNumberOfLinesNeededToView(3), 5);
    EXPECT_EQ(table->getNumberOfVisibleLinesUpToLine(5), 3);

    // A hidden line made again stays hidden under its fold: the count must follow.
    edit(12, 1, U"AB");
    EXPECT_EQ(table->invisibleLines(), 2);
    const Shown shown = visibility();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), false), 2);
}

// Random edits with line endings of every kind, checked against a fresh split after each one.
TEST_F(LineManagerUpdateTest, RandomEditsKeepTheTableEqualToAFreshSplit)
{
    std::mt19937 random(20240611);
    const std::u32string alphabet = U"ab {}\r\n\r\n\r\n";
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto randomText = [&](int length) {
        std::u32string text;
        for (int i = 0; i < length; ++i)
            text += alphabet[static_cast<std::size_t>(pick(0, static_cast<int>(alphabet.size()) - 1))];
        return text;
    };

    load(randomText(60));
    for (int step = 0; step < 4000; ++step) {
        const int length = buffer.Length();
        const int offset = pick(0, length);
        const int shape = pick(0, 9);
        int removed = 0;
        std::u32string inserted;
        if (shape < 3) {
            inserted = randomText(1); // typing
        } else if (shape < 5) {
            removed = 1; // deleting, sometimes past the end
        } else {
            removed = pick(0, 8);
            inserted = randomText(pick(0, 5));
        }
        if (buffer.Length() == 0 && inserted.empty())
            continue;
        edit(offset, removed, inserted, pick(0, 1) == 1);
        ASSERT_EQ(layout(), freshLayout()) << "step " << step;

        int longest = 0;
        for (int i = 0; i < table->Count(); ++i)
            longest = std::max(longest, table->getLine(i)->Length());
        ASSERT_TRUE(table->getLongestLine());
        ASSERT_EQ(table->getLongestLine()->Length(), longest) << "step " << step;

        // Folds come and go; a line is hidden exactly when a fold covers it, after the change (which
        // settles the marks given since the last one) and after a toggle.
        ASSERT_EQ(foldCoverageFaults(*table), "") << "step " << step;
        markBlocks();
        if (pick(0, 4) == 0) {
            table->toggleLineFolding(pick(0, table->Count() - 1));
            ASSERT_EQ(foldCoverageFaults(*table), "") << "step " << step;
        }
        const Shown shown = visibility();
        ASSERT_EQ(table->invisibleLines(), static_cast<int>(std::count(shown.begin(), shown.end(), false)));
        if (buffer.Length() > 400)
            load(randomText(60));
    }
    QCoreApplication::processEvents();
}

// The same over a table of many blocks: edits anywhere, pastes and removals of hundreds of lines,
// folds, and lines made here and there while most stay unmade. The table is read without making
// its lines, and the lines made so far must still know their places.
TEST_F(LineManagerUpdateTest, RandomEditsFarApartOverManyBlocksKeepTheTableEqualToAFreshSplit)
{
    std::mt19937 random(20261212);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto randomLines = [&](int count) {
        const std::u32string endings[] = {U"\n", U"\r\n", U"\r"};
        std::u32string text;
        for (int i = 0; i < count; ++i)
            text += std::u32string(static_cast<std::size_t>(pick(0, 12)), i % 7 == 0 ? U'{' : i % 11 == 0 ? U'}' : U'x') +
                    endings[static_cast<std::size_t>(pick(0, 2))];
        return text;
    };
    const auto unmadeLayout = [&] {
        Layout result;
        for (int i = 0; i < table->Count(); ++i)
            result.emplace_back(table->lines.startOf(i), table->lines.lengthOf(i), table->lines.delimiterLengthOf(i));
        return result;
    };

    // Block marks on a few lines at a time, as the highlighter leaves them on the lines it reached.
    load(U"");
    markBlocks();
    const auto markSomeBlocks = [&] {
        for (int k = 0; k < 20; ++k) {
            const int i = pick(0, table->Count() - 1);
            TextLine& line = *table->getLine(i);
            line.UpdateIndentationState(blocks, U"", buffer.getText(line.Offset(), line.Length() - line.delimiterLength));
        }
    };
    const auto hiddenLines = [&] {
        int hidden = 0;
        for (int i = 0; i < table->Count(); ++i)
            hidden += table->lines.peek(i) && !table->lines.peek(i)->visible() ? 1 : 0;
        return hidden;
    };
    load(randomLines(3000));
    std::vector<LineManager::LinePtr> made;
    int stepsWithFolds = 0;
    for (int step = 0; step < 300; ++step) {
        const int length = buffer.Length();
        const int offset = pick(0, length);
        const int shape = pick(0, 9);
        int removed = 0;
        std::u32string inserted;
        if (shape < 4) {
            inserted = std::u32string(1, U"x\n{"[pick(0, 2)]);
        } else if (shape < 6) {
            removed = pick(1, 3);
        } else if (shape < 8) {
            inserted = randomLines(pick(1, 700)); // a paste that may cut its block in pieces
        } else {
            removed = pick(100, 8000); // a removal across blocks
        }
        removed = std::min(removed, length - offset);
        if (removed == 0 && inserted.empty())
            continue;
        edit(offset, removed, inserted, pick(0, 1) == 1);
        ASSERT_EQ(foldCoverageFaults(*table), "") << "step " << step;
        const Layout expected = freshLayout();
        ASSERT_EQ(unmadeLayout(), expected) << "step " << step;
        for (const auto& line : made) {
            const int i = table->findLineNumberForOffset(line->Offset());
            if (table->lines.peek(i) == line.get()) {
                ASSERT_EQ(line->Offset(), std::get<0>(expected[static_cast<std::size_t>(i)])) << "step " << step;
                ASSERT_EQ(line->Length(), std::get<1>(expected[static_cast<std::size_t>(i)])) << "step " << step;
            }
        }
        int longest = 0;
        for (const auto& [start, lineLength, delimiter] : expected)
            longest = std::max(longest, lineLength);
        ASSERT_EQ(table->getLongestLine()->Length(), longest) << "step " << step;

        made.push_back(table->getLine(pick(0, table->Count() - 1)));
        markSomeBlocks();
        if (pick(0, 2) == 0) {
            table->toggleLineFolding(pick(0, table->Count() - 1));
            ASSERT_EQ(foldCoverageFaults(*table), "") << "step " << step;
        }
        if (pick(0, 4) == 0) {
            const int target = pick(0, table->Count() - 1);
            table->revealLine(target);
            ASSERT_TRUE(table->getLine(target)->visible()) << "step " << step;
            ASSERT_EQ(foldCoverageFaults(*table), "") << "step " << step;
        }
        ASSERT_EQ(table->invisibleLines(), hiddenLines()) << "step " << step;
        stepsWithFolds += table->invisibleLines() > 0 ? 1 : 0;
        if (buffer.Length() > 200000 || table->Count() < 1000)
            load(randomLines(3000));
    }
    // The walk went through folded states, or it proved little about them. A change that makes a
    // fold reach over shown lines opens it, so folds last a few steps only.
    EXPECT_GT(stepsWithFolds, 20);
    QCoreApplication::processEvents();
}

TEST_F(LineManagerUpdateTest, ARunOfSeparateChangesKeepsTheLinesDueForMarksWithWorkInProportionToItsChanges)
{
    // Replace All goes down the text, its undo up it: each change makes a line more, three lines
    // away from the last, and leaves a stretch of lines due that nothing merges with. Moving every
    // stretch below each change was the square of the changes: 8 million steps for 4,000.
    struct Run {
        const char* what;
        bool down;
    };
    for (const Run run : {Run{"down the text", true}, Run{"up the text", false}}) {
        for (const int changes : {1000, 4000}) {
            std::u32string text;
            for (int i = 0; i < 4 * changes; ++i)
                text += U"line\n";
            load(text);
            table->marksDone();
            const std::uint64_t before = table->marksDueSteps();
            for (int n = 0; n < changes; ++n) {
                const int line = run.down ? 5 * n : 4 * (changes - 1 - n);
                edit(table->lineStart(line), 0, U"made\n");
            }
            int stretches = 0;
            while (const auto due = table->takeMarksDue(0)) {
                EXPECT_EQ(due->madeTo, due->from + 1) << run.what;
                ++stretches;
            }
            EXPECT_EQ(stretches, changes) << run.what;
            EXPECT_LE(table->marksDueSteps() - before, 4u * static_cast<std::uint64_t>(changes))
                << run.what << ", " << changes << " changes";
        }
    }
}

/*
 * Checks how LineManager splits a buffer's text into lines, answers lookups by offset or index,
 * and reports what it does through messages. The buffer holds the text and the table only
 * describes it, so the buffer is filled first and setText is then given its length. layout() gives
 * the lines as start, length and ending length, and recorder.received holds the messages in order
 * of arrival. Some messages are queued and arrive only when processEvents runs. Tests of the
 * messages setText sends call it directly, because load leaves the recorder empty.
 */
#include "LineTableFixture.h"

#include "platform/Exceptions.h"
#include "platform/TextConvert.h"

#include <QCoreApplication>
#include <limits>

using Layout = std::vector<std::tuple<int, int, int>>;
using ::testing::ElementsAre;

class LineManagerTest : public LineTableFixture {};

TEST_F(LineManagerTest, EmptyTextGivesOneEmptyLineAndItsMessagesInOrder)
{
    buffer.setText(U"");
    table->setText(0);
    EXPECT_EQ(layout(), (Layout{{0, 0, 0}}));
    EXPECT_EQ(table->lineEnding, U"\n");
    EXPECT_THAT(recorder.received, ElementsAre(kind(2, 0, 1), kind(1, 1), kind(3, -1)));
}

TEST_F(LineManagerTest, SplitsMixedLineEndingsAndRecordsTheFirstEnding)
{
    struct Case {
        std::u32string text;
        // Start, length with the ending counted in, and length of the ending alone.
        Layout lines;
        std::u32string ending;
    };
    // In "a\nb\r\nc" the second line starts at 2 and is 3 long, 2 of which are its CR+LF, so the
    // third starts at 5. In "\r\r\n\n" the first CR stands alone and the second pairs with the LF
    // after it. A text that finishes with an ending gets an empty last line.
    const Case cases[] = {
        {U"abc", {{0, 3, 0}}, U"\n"},
        {U"abc\r\nde\rf\n", {{0, 5, 2}, {5, 3, 1}, {8, 2, 1}, {10, 0, 0}}, U"\r\n"},
        {U"a\nb\r\nc", {{0, 2, 1}, {2, 3, 2}, {5, 1, 0}}, U"\n"},
        {U"\n\r", {{0, 1, 1}, {1, 1, 1}, {2, 0, 0}}, U"\n"},
        {U"\r\r\n\n", {{0, 1, 1}, {1, 2, 2}, {3, 1, 1}, {4, 0, 0}}, U"\r"},
    };
    for (const Case& c : cases) {
        load(c.text);
        EXPECT_EQ(layout(), c.lines) << table->Count();
        EXPECT_EQ(table->lineEnding, c.ending);
    }
}

TEST_F(LineManagerTest, NewTextStartsFromLFAgain)
{
    // The CR found here must not outlive its text: the next one has no ending to record and falls
    // back to LF.
    load(U"a\rb");
    ASSERT_EQ(table->lineEnding, U"\r");
    load(U"no ending");
    EXPECT_EQ(table->lineEnding, U"\n");
}

TEST_F(LineManagerTest, LongestLineMessagesDuringSetText)
{
    buffer.setText(U"ab\nabcd\nx\nabcd");
    table->setText(buffer.Length());
    // Each line longer than all before it announces itself, then the range, the count, the result.
    EXPECT_THAT(recorder.received,
                ElementsAre(kind(3, 0), kind(3, 1), kind(2, 0, 4), kind(1, 4), kind(3, 1)));
    EXPECT_EQ(table->LongestLineIdx(), 1);
    EXPECT_EQ(table->getLongestLine(), table->getLine(1));
    table->rescanLengths();
    EXPECT_EQ(table->LongestLineIdx(), 1); // the first of two equally long lines
}

TEST_F(LineManagerTest, OffsetLookups)
{
    load(U"abc\n");
    EXPECT_EQ(table->getLineNumberForOffset(3, 0), 0); // the ending belongs to its line
    EXPECT_EQ(table->getLineNumberForOffset(4, 0), 1);
    // Past the end the search settles on the last line, but a negative offset gives -1. getLine
    // does not clamp: an index outside the table gives null.
    EXPECT_EQ(table->findLineNumberForOffset(100), 1);
    EXPECT_EQ(table->findLineNumberForOffset(-1), -1);
    EXPECT_EQ(table->getLine(-1), nullptr);
    EXPECT_EQ(table->getLine(2), nullptr);

    load(U"ab\ncd\nef");
    for (int offset = 0; offset <= 8; ++offset)
        EXPECT_EQ(table->getLineNumberForOffset(offset, 0), offset / 3) << offset;
}

TEST_F(LineManagerTest, ANewTableDescribesTheTextInItsBufferAnEmptyOneAsOneEmptyLine)
{
    for (const std::u32string& text : {std::u32string(), std::u32string(U"ab\ncd")}) {
        GapBuffer storage;
        storage.setText(text);
        // setText is not called here: the constructor alone has to read the buffer.
        LineManager lines(storage, 4);
        ASSERT_EQ(lines.Count(), text.empty() ? 1 : 2);
        EXPECT_EQ(lines.getLineNumberForOffset(int(text.size()), 0), lines.Count() - 1);
        EXPECT_EQ(lines.getLine(0)->Length(), text.empty() ? 0 : 3);
    }
}

TEST_F(LineManagerTest, ClearedTableLookups)
{
    // A cleared table has no lines at all, unlike one set to empty text, which has one. The two
    // offset lookups then differ: one answers 0, the other -1.
    table->clear();
    EXPECT_EQ(table->Count(), 0);
    EXPECT_EQ(table->getLineNumberForOffset(0, 0), 0);
    EXPECT_EQ(table->findLineNumberForOffset(0), -1);
    EXPECT_EQ(table->getLongestLine(), nullptr);
    table->MarkAllLinesAsChanged();
    EXPECT_TRUE(recorder.received.empty());
}

TEST_F(LineManagerTest, AttributesOfLinesInRange)
{
    load(U"ab\ncd\nef");
    // A range that ends where a line ends also takes the next line.
    EXPECT_EQ(table->getAttributesOfLinesInRange(3, 3).size(), 2u);
    EXPECT_EQ(table->getAttributesOfLinesInRange(4, 0).size(), 1u);
    EXPECT_EQ(table->getAttributesOfLinesInRange(0, 8).size(), 3u);

    // A line nobody asked for has no attributes of its own yet, and is not made to be asked.
    EXPECT_EQ(table->getAttributesOfLinesInRange(0, 3), (std::vector<std::shared_ptr<TextLineAttributes>>(2)));
    // madeLine only looks, whereas getLine makes the line. Once its attributes have been asked
    // for, the same range query returns that very object.
    EXPECT_EQ(table->madeLine(0), nullptr);
    const auto saved = table->getLine(0)->getAttributes();
    EXPECT_EQ(table->getAttributesOfLinesInRange(0, 3)[0], saved);
    auto fresh = std::make_shared<TextLineAttributes>();
    std::vector<std::shared_ptr<TextLineAttributes>> given{fresh, saved};
    table->setAttributesOfLinesInRange(3, 3, given);
    EXPECT_EQ(table->getLine(1)->getAttributes(), fresh);
    EXPECT_EQ(table->getLine(2)->getAttributes(), saved);
    std::vector<std::shared_ptr<TextLineAttributes>> tooFew{fresh};
    EXPECT_THROW(table->setAttributesOfLinesInRange(3, 3, tooFew), OutOfBoundsException);

    // An undo record's entry without attributes takes the line's own, to share them from then on.
    load(U"ab\ncd\nef");
    std::vector<std::shared_ptr<TextLineAttributes>> record{nullptr, fresh};
    table->setAttributesOfLinesInRange(0, 3, record);
    EXPECT_EQ(record[0], table->getLine(0)->getAttributes());
    EXPECT_NE(record[0], nullptr);
    EXPECT_EQ(table->getLine(1)->getAttributes(), fresh);
}

TEST_F(LineManagerTest, RangesRunningPastTheEndOfTheTextStopAtIt)
{
    load(U"ab\ncd\nef");
    // Adding this length to an offset above 0 would overflow an int, while huge - offset ends
    // exactly at the largest int. Both must be cut to the text's end.
    constexpr int huge = std::numeric_limits<int>::max();
    const std::pair<int, std::size_t> cases[] = {{0, 3}, {4, 2}, {7, 1}, {8, 1}};
    for (const auto& [offset, lines] : cases) {
        EXPECT_EQ(table->getAttributesOfLinesInRange(offset, huge).size(), lines) << offset;
        EXPECT_EQ(table->getAttributesOfLinesInRange(offset, huge - offset).size(), lines) << offset;
    }
    EXPECT_EQ(table->getLineNumberForOffset(5, huge), 1);

    auto first = std::make_shared<TextLineAttributes>();
    auto second = std::make_shared<TextLineAttributes>();
    std::vector<std::shared_ptr<TextLineAttributes>> both{first, second};
    table->setAttributesOfLinesInRange(4, huge, both);
    EXPECT_EQ(table->getLine(1)->getAttributes(), first);
    EXPECT_EQ(table->getLine(2)->getAttributes(), second);
    std::vector<std::shared_ptr<TextLineAttributes>> onlyFirst{first};
    EXPECT_THROW(table->setAttributesOfLinesInRange(4, huge, onlyFirst), OutOfBoundsException);
}

TEST_F(LineManagerTest, ReindentationRange)
{
    load(U"0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    EXPECT_EQ(table->FirstLineForIndentation(), 0);
    EXPECT_EQ(table->LastLineForIndentation(), -1);
    // With nothing left to do, the first line becomes the line count, 10, so that any line marked
    // later lies below it.
    table->IndentationFinished();
    EXPECT_EQ(table->FirstLineForIndentation(), 10);
    EXPECT_EQ(table->LastLineForIndentation(), -1);
    table->LineNeedsIndentation(7);
    EXPECT_EQ(table->getLine(7)->indent(), -1);
    table->LineNeedsIndentation(3);
    EXPECT_EQ(std::make_pair(table->FirstLineForIndentation(), table->LastLineForIndentation()),
              std::make_pair(3, 7));
    table->LineIsIndented(3);
    table->LineIsIndented(5);
    table->LineNeedsIndentation(10);
    EXPECT_EQ(std::make_pair(table->FirstLineForIndentation(), table->LastLineForIndentation()),
              std::make_pair(4, 7));
}

TEST_F(LineManagerTest, LineSymbolsAreSentForThreeLinesAndQueuedForMore)
{
    load(U"0\n1\n2\n3\n4\n5");
    giveSymbols(*table->getLine(2));
    table->RemoveLineSymbols(0, 1);
    EXPECT_TRUE(recorder.received.empty());
    table->RemoveLineSymbols(0, 2);
    EXPECT_THAT(recorder.received, ElementsAre(symbolsOf({table->getLine(2).get()})));
    EXPECT_EQ(queuedMessages(), 0);

    recorder.received.clear();
    table->RemoveLineSymbols(0, 3);
    EXPECT_TRUE(recorder.received.empty());
    EXPECT_EQ(queuedMessages(), 1);
    QCoreApplication::processEvents();
    EXPECT_THAT(recorder.received, ElementsAre(symbolsOf({table->getLine(2).get()})));
}

TEST_F(LineManagerTest, ClearQueuesTheSymbolsOfLinesThatGoAndKeepsThemAlive)
{
    load(U"0\n1\n2\n3\n4");
    // A weak pointer, so that the test does not keep the line alive itself; after clear() only the
    // queued message can.
    std::weak_ptr<TextLine> watched = table->getLine(4);
    const TextLine* const raw = watched.lock().get();
    giveSymbols(*table->getLine(4));
    table->clear();
    EXPECT_EQ(table->Count(), 0);
    EXPECT_EQ(queuedMessages(), 1);
    EXPECT_FALSE(watched.expired());
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.received.size(), 1u);
    // Only the addresses are compared, as the line may be gone once its message has been
    // delivered.
    EXPECT_EQ(recorder.received[0].lines.at(0), raw);
}

TEST_F(LineManagerTest, TabWidthReachesEveryLineAndLaterLines)
{
    load(U"a\tb\nc");
    table->setTabWidth(8);
    EXPECT_EQ(table->getLine(0)->tabText(), U"        ");
    edit(5, 0, U"\nnew");
    EXPECT_EQ(table->getLine(2)->tabText(), U"        ");
}

TEST_F(LineManagerTest, DirtyMarksAndChangedMessages)
{
    load(U"a\nb\nc");
    table->getLine(1)->isDirty = true;
    table->clearDirtyLines();
    EXPECT_FALSE(table->getLine(1)->isDirty);
    EXPECT_TRUE(recorder.received.empty());
    table->MarkAllLinesAsChanged();
    EXPECT_THAT(recorder.received, ElementsAre(kind(2, 0, 3)));
}

// A loaded text is split from the line ends its decoding noted; the result is that of a split of
// the decoded text, whatever the endings, and a text changed since its load is split afresh.
TEST_F(LineManagerTest, ALoadedTextSplitsAsTheSameTextSetDirectly)
{
    // Characters of several bytes make byte and character positions differ: the first line of the
    // accented text has 5 bytes before its CR but 3 characters. Invalid bytes next to line ends
    // are covered too.
    const std::string texts[] = {"",           "abc",          "abc\r\nde\rf\n", "a\nb\r\nc",  "\n\r",
                                 "\r\r\n\n",   "x\r",          "\xC3\xA9t\xC3\xA9\r\n\xE2\x82\xAC\n", "\xFF\n\xC3\r",
                                 "twelve chars\r\nmore than eight bytes\nand\rsome"};
    for (const std::string& utf8 : texts) {
        // The reference result: decoded first, then set as plain text, with no line ends noted by
        // a load.
        load(TextConvert::fromUtf8(utf8));
        const auto expected = layout();
        const std::u32string expectedEnding = table->lineEnding;

        buffer.setTextFromUtf8(utf8);
        table->setText(buffer.Length());
        EXPECT_EQ(layout(), expected) << utf8;
        EXPECT_EQ(table->lineEnding, expectedEnding) << utf8;

        buffer.setTextFromUtf8(utf8);
        // Shifts the text by one after the load, so line ends noted while decoding no longer fit.
        // The LF in front adds exactly one line, whatever follows.
        buffer.replace(0, 0, U"\n");
        table->setText(buffer.Length());
        EXPECT_EQ(table->Count(), static_cast<int>(expected.size()) + 1) << utf8;
    }
}

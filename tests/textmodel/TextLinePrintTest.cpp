#include "LinePaintFixture.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

class TextLinePrint : public LinePaintFixture {
protected:
    static constexpr int Left = 20;
    static constexpr double Baseline = 20;

    int print(PaintedLine& line, double maxWidth, bool wrap, bool showInvisibles = false, bool indentVisually = false)
    {
        return line.PrinterPaint(&buffer, painter.get(), Left, Baseline, static_cast<int>(maxWidth), Ink,
                                 showInvisibles, wrap, indentVisually);
    }

    double charWidth() const { return widthOf(U"m"); } // the font is monospaced
    int rowTop(int row) const { return static_cast<int>(Baseline - ascent() + row * textHeight()); }
    int rowBottom(int row) const { return rowTop(row + 1); }
    std::pair<int, int> rowInk(int row) const { return inkColumns(rowTop(row), rowBottom(row)); }

    // Letters of several widths, accents placed on their letters and Arabic letters that join.
    static QFont proportionalFont()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(FontPixels);
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }

    // Words of joining letters with a non-joiner and vowel signs, the first of 15 code points with a
    // kasra as its tenth, each of the others a syllable longer. Placed after
    // longLineHead - 10 characters, the first crosses the head's end with that kasra.
    static std::string persianWords(int count)
    {
        std::string words;
        for (int i = 0; i < count; ++i) {
            words += i > 0 ? " \u0645\u06CC\u200C" : "\u0645\u06CC\u200C";
            for (int syllable = 0; syllable < i + 3; ++syllable)
                words += "\u0633\u0628\u0650\u0631";
        }
        return words;
    }

    static constexpr int wordsRowWidth = 400;
    // The picture of the row of the line that printing from `from` makes, in the proportional font,
    // on a page of its own. The row holds all that follows `from`.
    QImage firstRowPrinted(PaintedLine& line, int from)
    {
        painter.reset();
        image = QImage(Left + wordsRowWidth, 40, QImage::Format_RGB32);
        image.fill(toQColor(White));
        painter = std::make_unique<QPainter>(&image);
        painter->setFont(proportionalFont());
        const TextLine::PrintedRows printed = line.PrinterPaint(&buffer, painter.get(), Left, Baseline,
                                                                wordsRowWidth, Ink, false, true, false, from, 1);
        EXPECT_EQ(printed.nextRowStart, -1) << "a row holds the words";
        return image.copy();
    }
};

TEST_F(TextLinePrint, EmptyLineTakesOneRowAndDrawsNothing)
{
    auto line = makeLine("");
    EXPECT_EQ(print(*line, 100, true), 1);
    EXPECT_FALSE(hasInk());
    EXPECT_EQ(line->Width, 0);
}

TEST_F(TextLinePrint, WrappedWordsStartEveryRowAtTheLeftEdge)
{
    // 24 characters on rows of ten and a half: two and a half rows.
    auto line = makeLine("aaaa bbbb cccc dddd eeee\r");
    EXPECT_EQ(print(*line, 10.5 * charWidth(), true), 3);
    for (int row = 0; row < 3; ++row) {
        const auto [first, last] = rowInk(row);
        SCOPED_TRACE(row);
        EXPECT_GE(first, Left);
        EXPECT_LT(first, Left + charWidth());
        EXPECT_LT(last, Left + 10.5 * charWidth());
    }
    EXPECT_FALSE(hasInk(rowTop(3)));
    EXPECT_NEAR(line->Width, widthOf(U"aaaa bbbb cccc dddd eeee"), 0.01);
}

// Printing goes over every line of a document: what it splits, makes and measures for a line is
// its own, so that the line holds afterwards what it held before, in the same form.
TEST_F(TextLinePrint, PrintingLeavesTheLinesSegmentsAsItFoundThem)
{
    enum Form { NotSplit, Compact, Objects };
    const struct {
        const char* what;
        std::string text;
        Form form;
    } cases[] = {
        {"a line never split", "aaaa bbbb cccc dddd eeee\r", NotSplit},
        {"segments kept compactly, as highlighting leaves them", "aaaa bbbb cccc dddd eeee\r", Compact},
        {"segment objects", "aaaa bbbb cccc dddd eeee\r", Objects},
        {"a long line, never split", std::string(TextLine::longLineHead + 300, 'x') + "\n", NotSplit},
        {"a long line's head and tail", std::string(TextLine::longLineHead + 300, 'x') + "\n", Objects},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto line = makeLine(c.text);
        if (c.form != NotSplit)
            line->ParseLine(buffer, Ink);
        if (c.form == Objects) {
            ASSERT_TRUE(line->words[0]); // makes the objects
        }
        ASSERT_EQ(line->words.isCompact(), c.form != Objects);
        const std::vector<std::uint32_t> runs(line->words.compactRuns().begin(), line->words.compactRuns().end());
        const SegmentList::Objects objects = line->words.isCompact() ? SegmentList::Objects() : line->words;

        EXPECT_GE(print(*line, 10.5 * charWidth(), true), 2);

        EXPECT_EQ(line->words.empty(), c.form == NotSplit);
        ASSERT_EQ(line->words.isCompact(), c.form != Objects);
        if (line->words.isCompact()) {
            EXPECT_EQ(std::vector<std::uint32_t>(line->words.compactRuns().begin(), line->words.compactRuns().end()),
                      runs);
        } else {
            EXPECT_EQ(static_cast<const SegmentList::Objects&>(line->words), objects);
            for (const auto& segment : objects)
                EXPECT_EQ(segment->Width, -1) << "printing measures copies";
        }
    }
}

TEST_F(TextLinePrint, ASpaceThatDoesNotFitStartsTheNextRow)
{
    auto line = makeLine("aaaa bbbb cccc");
    EXPECT_EQ(print(*line, 9.5 * charWidth(), true, true), 2);
    // The space's mark opens the second row.
    EXPECT_TRUE(hasColour(markColour(), Left, static_cast<int>(Left + charWidth()), rowTop(1), rowBottom(1)));
    EXPECT_FALSE(hasColour(markColour(), static_cast<int>(Left + 8 * charWidth()), image.width(), rowTop(0),
                           rowBottom(0)));
}

TEST_F(TextLinePrint, WithoutWrapTheLineIsCutAtTheWidth)
{
    auto line = makeLine("aaaa bbbb cccc dddd\r");
    EXPECT_EQ(print(*line, 10.5 * charWidth(), false), 1);
    EXPECT_LT(inkColumns().second, Left + 10.5 * charWidth());
    EXPECT_FALSE(hasInk(rowTop(1)));
    EXPECT_NEAR(line->Width, widthOf(U"aaaa bbbb "), 0.01);
}

// Qt's text layout would end the row at a line separator: it prints as the box a U+0000 gets, and
// the rest of the line after it on the same row.
TEST_F(TextLinePrint, ALineSeparatorPrintsAsABoxWithTheRestOfTheLineAfterIt)
{
    auto line = makeLine("aa\xE2\x80\xA8" "bb");
    EXPECT_EQ(print(*line, 20 * charWidth(), true), 1);
    EXPECT_NEAR(line->Width, widthOf(std::u32string(U"aa\0bb", 5)), 0.01);
    EXPECT_GT(rowInk(0).second, Left + 4 * charWidth()) << "the last b";
    EXPECT_FALSE(hasInk(rowTop(1)));
}

TEST_F(TextLinePrint, AnOverWideWordIsCutIntoTheLargestPrefixesThatFit)
{
    auto line = makeLine("abcdefghij");
    line->ParseLine(buffer, Ink);
    EXPECT_EQ(print(*line, 3.5 * charWidth(), true), 4); // abc def ghi j
    for (int row = 0; row < 4; ++row)
        EXPECT_LT(rowInk(row).second, Left + 3.5 * charWidth()) << row;
    ASSERT_EQ(line->words.size(), 1u);
    EXPECT_EQ(line->words[0]->Length(), 10);
    EXPECT_NEAR(line->Width, widthOf(U"abcdefghij"), 0.01);

    image.fill(toQColor(White));
    EXPECT_EQ(print(*line, 3.5 * charWidth(), false), 1); // shortened to what fits, the rest dropped
    EXPECT_NEAR(line->Width, widthOf(U"abc"), 0.01);
    EXPECT_FALSE(hasInk(rowTop(1)));
}

// Segments that no cut makes narrower than a row each take a row of their own, clipped, and
// printing goes on with the next one instead of trying them again for ever.
TEST_F(TextLinePrint, SegmentsTooWideForAnyRowStillMakeProgress)
{
    struct Case {
        std::string text;
        double columns; // the row's width in characters
        bool wrap;
        int rows;
    };
    const Case cases[] = {
        {"abc", 0.5, true, 3},     // every character alone is wider than a row
        {"abc", 0.5, false, 1},
        {"x\ty", 2, true, 3},      // a tab as wide as 8 spaces
        {"\t", 2, true, 1},
        {"x\ty", 2, false, 1},
        {"ab", 0, true, 2},        // no room at all
        {"a b\r\n", 0, true, 4},   // the line end of width 0 fits nowhere either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.wrap ? " wrapped" : " cut"));
        image.fill(toQColor(White));
        auto line = makeLine(c.text, 8);
        const double maxWidth = c.columns * charWidth();
        EXPECT_EQ(print(*line, maxWidth, c.wrap, true), c.rows);
        if (hasInk()) {
            EXPECT_GE(inkColumns().first, Left);
            EXPECT_LE(inkColumns().second, Left + static_cast<int>(maxWidth));
        }
    }
}

TEST_F(TextLinePrint, ALongLinesTailRunsOnFromItsHeadAndWrapsToItsLastCharacter)
{
    // Rows of a hundred characters on a page tall enough for the whole line.
    constexpr int perRow = 100;
    constexpr int tailLength = 250;
    painter.reset();
    image = QImage(Left + 110 * 9, 50 * 18, QImage::Format_RGB32);
    image.fill(toQColor(White));
    painter = std::make_unique<QPainter>(&image);
    setFontPixels(FontPixels);
    const double cell = QFontMetricsF(painter->font(), &image).averageCharWidth();
    ASSERT_NEAR(cell, charWidth(), 0.01); // the tail's cells are the monospaced font's advance
    ASSERT_LT(rowBottom(46), image.height());
    ASSERT_GT(image.width(), Left + (perRow + 1) * charWidth());

    // The head's 4096 characters take 40 full rows and 96 of the 41st; the tail fills that row's
    // last 4 cells, then two rows, and ends 46 characters into the 44th.
    auto line = makeLine(std::string(TextLine::longLineHead + tailLength, 'x') + "\n");
    ASSERT_TRUE(line->isLong());
    const double maxWidth = (perRow + 0.5) * charWidth();
    EXPECT_EQ(print(*line, maxWidth, true), 44);
    for (int row = 0; row < 44; ++row) {
        SCOPED_TRACE(row);
        const auto [first, last] = rowInk(row);
        EXPECT_GE(first, Left);
        EXPECT_LT(first, Left + charWidth());
        EXPECT_LT(last, Left + maxWidth);
        if (row < 43) {
            EXPECT_GT(last, Left + (perRow - 1) * charWidth());
        }
    }
    const int lastRowEnd = rowInk(43).second;
    EXPECT_GT(lastRowEnd, Left + 45 * charWidth());
    EXPECT_LT(lastRowEnd, Left + 46 * charWidth());
    EXPECT_FALSE(hasInk(rowTop(44)));
    EXPECT_NEAR(line->Width, (TextLine::longLineHead + tailLength) * charWidth(), 0.5);

    // Without wrap the line is still cut at the width: one row of the head.
    image.fill(toQColor(White));
    EXPECT_EQ(print(*line, maxWidth, false), 1);
    EXPECT_FALSE(hasInk(rowTop(1)));
}

// On screen a long line's tail stands in cells of the font's average advance. On paper each of its
// characters takes its own width, so that in a proportional font wide letters stay within the row
// and narrow ones fill it: ten letters a row of ten and a half, whichever the letter.
TEST_F(TextLinePrint, OnPaperALongLinesTailTakesEachLettersOwnWidth)
{
    const QFont proportional = proportionalFont();
    for (const char letter : {'W', 'i', 'm'}) {
        SCOPED_TRACE(std::string(1, letter));
        painter.reset();
        image = QImage(40 * FontPixels, 40 * 20, QImage::Format_RGB32);
        image.fill(toQColor(White));
        painter = std::make_unique<QPainter>(&image);
        painter->setFont(proportional);
        ASSERT_NE(widthOf(U"W"), widthOf(U"i"));
        const double maxWidth = 10.5 * widthOf(std::u32string(1, char32_t(letter)));

        auto line = makeLine(std::string(TextLine::longLineHead, 'x') + std::string(300, letter) + "\n");
        const TextLine::PrintedRows printed =
            line->PrinterPaint(&buffer, painter.get(), Left, Baseline, static_cast<int>(maxWidth), Ink, false, true,
                               false, TextLine::longLineHead, 100);
        EXPECT_EQ(printed.rows, 30);
        EXPECT_EQ(printed.nextRowStart, -1);
        ASSERT_LT(rowBottom(30), image.height());
        for (int row = 0; row < 30; ++row) {
            const auto [first, last] = rowInk(row);
            EXPECT_GE(first, Left) << row;
            EXPECT_LT(last, Left + maxWidth) << row;
            EXPECT_GT(last, Left + 9 * widthOf(std::u32string(1, char32_t(letter)))) << row;
        }
    }
}

// Past its head a long line prints as its head and a short line do, where on screen its code points
// stand in cells: the characters between two blanks shaped together, so that an accent stands on
// its letter and letters that join are joined.
TEST_F(TextLinePrint, PastItsHeadALongLinePrintsWordsAsAShortLineDoes)
{
    const struct {
        const char* what;
        std::string words;
    } cases[] = {
        {"accents written after their letters", "cafe\u0301 Vie\u0323\u0302t"},
        {"Persian letters that join", "\u06A9\u062A\u0627\u0628\u062E\u0627\u0646\u0647 \u0641\u0627\u0631\u0633\u06CC"},
        {"Arabic letters with their vowel signs", "\u0645\u064E\u062F\u0652\u0631\u064E\u0633\u064E\u0629"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage shortLine = firstRowPrinted(*makeLine(c.words), 0);
        EXPECT_TRUE(hasInk());
        const QImage tail = firstRowPrinted(*makeLine(std::string(TextLine::longLineHead, 'x') + c.words + "\n"),
                                            TextLine::longLineHead);
        EXPECT_TRUE(tail == shortLine);
    }
}

// A word that begins in a long line's head and ends in its tail prints as one word, shaped whole as
// on a short line: its letters join and its marks stand on them, whether a vowel sign, a zero-width
// non-joiner or the next letter stands first in the tail.
TEST_F(TextLinePrint, AWordAcrossALongLinesHeadEndPrintsAsOnAShortLine)
{
    const struct {
        const char* what;
        std::string before; // the words' text before the code point that stands at 4095
        std::string rest;
    } cases[] = {
        {"a kasra at 4096", "\u06A9\u062A\u0627\u0628 \u0633", "\u0628\u0650\u0631 \u0641\u0627\u0631\u0633\u06CC"},
        {"a non-joiner at 4096", "\u0645\u0646 \u0645",
         "\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 \u0628\u0631\u0648\u0645"},
        {"a joining letter at 4096", "\u0633\u0644", "\u0627\u0645 \u062F\u0646\u06CC\u0627"},
        {"vowel signs on both sides of 4096", "\u0645\u064E\u062F", "\u0652\u0631\u064E\u0633\u064E\u0629"},
        {"an accent at 4096", "le caf", "e\u0301 noir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int beforeLength = static_cast<int>(QString::fromStdString(c.before).toUcs4().size());
        const int wordsFirst = TextLine::longLineHead - 1 - beforeLength;
        const std::string longLine =
            std::string(static_cast<std::size_t>(wordsFirst) - 1, 'x') + " " + c.before + c.rest + "\n";
        const QImage shortLine = firstRowPrinted(*makeLine(c.before + c.rest), 0);
        ASSERT_TRUE(hasInk());
        auto line = makeLine(longLine);
        ASSERT_TRUE(line->isLong());
        EXPECT_TRUE(firstRowPrinted(*line, wordsFirst) == shortLine);
        // The same from the row before, where the words follow the head's last word.
        const QImage fromTheRowBefore = firstRowPrinted(*line, wordsFirst - 2);
        EXPECT_TRUE(fromTheRowBefore == firstRowPrinted(*makeLine("x " + c.before + c.rest), 0));
    }
}

// The word across the head's end takes the look of the head's segment it begins in, as a word of a
// short line coloured as a comment is coloured whole; the tail's words after it keep the text colour.
TEST_F(TextLinePrint, AWordAcrossALongLinesHeadEndTakesTheLookItBeginsIn)
{
    constexpr Color Green = 0x3C8A2E;
    const std::string before = "\u0645\u0646 \u0645";
    const std::string rest = "\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 \u0628\u0631\u0648\u0645";
    constexpr int wordLength = 8; // the word that crosses, all of its code points
    constexpr int wordsFirst = TextLine::longLineHead - 5;
    const auto styled = [](int offset, int length, int type, Color colour) {
        return std::make_shared<TextSegment>(offset, length, type, colour, 0, false, true, false);
    };
    auto longLine = makeLine(std::string(wordsFirst - 1, 'x') + " " + before + rest + "\n");
    const int head = longLine->headLength(buffer);
    ASSERT_EQ(head, TextLine::longLineHead - 1) << "the non-joiner goes to the tail with its letter";
    longLine->highlighted = true;
    longLine->words = {styled(0, wordsFirst - 1, TextSegment::TypeText, Green),
                       styled(wordsFirst - 1, 1, TextSegment::TypeSpace, Green),
                       styled(wordsFirst, 2, TextSegment::TypeText, Green),
                       styled(wordsFirst + 2, 1, TextSegment::TypeSpace, Green),
                       styled(wordsFirst + 3, head - wordsFirst - 3, TextSegment::TypeText, Green),
                       std::make_shared<TextSegment>(head, longLine->Length() - 1 - head, TextSegment::TypeLongTail,
                                                     Ink, 0, false, false, false),
                       std::make_shared<TextSegment>(longLine->Length() - 1, 1, TextSegment::TypeEndOfLine, Ink, 0,
                                                     false, false, false)};
    const QImage printed = firstRowPrinted(*longLine, wordsFirst);

    auto shortLine = makeLine(before + rest);
    shortLine->highlighted = true;
    shortLine->words = {styled(0, 2, TextSegment::TypeText, Green), styled(2, 1, TextSegment::TypeSpace, Green),
                        styled(3, wordLength, TextSegment::TypeText, Green),
                        std::make_shared<TextSegment>(3 + wordLength, 1, TextSegment::TypeSpace, Ink, 0, false, false,
                                                      false),
                        std::make_shared<TextSegment>(4 + wordLength, 4, TextSegment::TypeText, Ink, 0, false, false,
                                                      false)};
    EXPECT_TRUE(printed == firstRowPrinted(*shortLine, 0));
    EXPECT_TRUE(hasColour(Green));
    EXPECT_TRUE(hasColour(Ink));
}

// However narrow the rows, each of a long line's tail ends where a character does: a letter keeps
// the marks written after it, a flag its two halves, a run of flags pairs from its start, wherever
// the run begins; and a row holds no more than its width takes, or one character clipped to it.
TEST_F(TextLinePrint, NoRowOfALongLinesTailEndsInsideACharacter)
{
    const std::string flags = "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EE\U0001F1F9";
    std::string characters;
    for (int i = 0; i < 4; ++i)
        characters += "e\u0301e\u0323\u0302 " + flags + "x\u0915\u094D\u0937\u093F \u06A9\u062A\u0627\u0628\ta\u0308\u0304";
    std::string longRun;
    for (int i = 0; i < 50; ++i)
        longRun += flags;
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"after a head of letters", std::string(TextLine::longLineHead, 'x') + characters + "\n"},
        {"a run of flags across the head's end", std::string(TextLine::longLineHead - 1, 'x') + flags + flags + characters},
        {"a long run of flags that begins at an odd place",
         std::string(TextLine::longLineHead + 1, 'x') + "\U0001F1E9" + longRun + characters},
        {"a word across the head's end, its accent at 4096",
         std::string(TextLine::longLineHead - 5, 'x') + " cafe\u0301e\u0301e\u0301 " + characters},
    };
    const QFont proportional = proportionalFont();
    // A page no wider than the widest row and a margin, where a row's ink is looked for.
    painter.reset();
    image = QImage(2 * Left + 7 * FontPixels, 2 * static_cast<int>(Baseline), QImage::Format_RGB32);
    painter = std::make_unique<QPainter>(&image);
    painter->setFont(proportional);
    for (const auto& c : cases) {
        auto line = makeLine(c.text);
        for (const double columns : {1.5, 2.5, 6.5}) {
            SCOPED_TRACE(std::string(c.what) + ", rows of " + std::to_string(columns) + " letters");
            const double maxWidth = columns * widthOf(U"x");
            int from = line->headLength(buffer);
            for (int rows = 0; from >= 0 && rows < 10000; ++rows) {
                image.fill(toQColor(White));
                const TextLine::PrintedRows printed =
                    line->PrinterPaint(&buffer, painter.get(), Left, Baseline, static_cast<int>(maxWidth), Ink, false,
                                       true, false, from, 1);
                ASSERT_TRUE(printed.nextRowStart < 0 || printed.nextRowStart > from);
                from = printed.nextRowStart;
                if (from >= 0) {
                    EXPECT_EQ(line->ClusterAround(buffer, from), std::make_pair(from, from)) << "row " << rows;
                }
                if (hasInk()) {
                    EXPECT_GE(inkColumns().first, Left) << "row " << rows;
                    EXPECT_LE(inkColumns().second, Left + static_cast<int>(maxWidth)) << "row " << rows;
                }
            }
            EXPECT_LT(from, 0) << "the rows go on to the line's end";
        }
    }
}

// A line taller than a page is printed a few rows at a time, each call going on from the row where
// the one before stopped: together the calls print it exactly as one call does, every row once.
TEST_F(TextLinePrint, PrintedAFewRowsAtATimeALineLooksAsPrintedInOneCall)
{
    struct Case {
        const char* what;
        std::string text;
        double columns; // the row's width in characters
        bool showInvisibles;
    };
    const Case cases[] = {
        {"words, spaces and the line end", "aaaa bbbb cccc dddd eeee ffff gggg\r\n", 10.5, true},
        {"a word cut into rows", "abcdefghijklmnopqrstuvwxyz", 3.5, false},
        {"a tab and a word wider than a row", "x\tyyyyyyyyyyyy z", 5.5, true},
        {"a long line's head and tail",
         std::string(TextLine::longLineHead - 50, 'h') + " " + std::string(450, 't') + "\n", 100.5, false},
        // The word that crosses the head's end begins eight columns before a row's end: its head's
        // part fits there, the whole word does not.
        {"a word across a long line's head end, cut into rows",
         std::string(TextLine::longLineHead - 102, 'h') + " " + std::string(91, 'h') + " " + persianWords(12) + "\n",
         100.5, false},
    };
    const auto freshPage = [this](double maxWidth) {
        painter.reset();
        image = QImage(static_cast<int>(2 * Left + maxWidth), 50 * 18, QImage::Format_RGB32);
        image.fill(toQColor(White));
        painter = std::make_unique<QPainter>(&image);
        setFontPixels(FontPixels);
    };
    for (const Case& c : cases) {
        const double maxWidth = c.columns * charWidth();
        auto line = makeLine(c.text);
        freshPage(maxWidth);
        const int rows = print(*line, maxWidth, true, c.showInvisibles);
        ASSERT_LT(rowBottom(rows), image.height()) << c.what;
        const QImage whole = image.copy();
        const double width = line->Width;
        for (const int rowsPerCall : {1, 2, 5}) {
            SCOPED_TRACE(std::string(c.what) + ", rows per call " + std::to_string(rowsPerCall));
            freshPage(maxWidth);
            int printed = 0;
            int from = 0;
            for (int calls = 0; from >= 0 && calls < 1000; ++calls) {
                const TextLine::PrintedRows call =
                    line->PrinterPaint(&buffer, painter.get(), Left, Baseline + printed * textHeight(),
                                       static_cast<int>(maxWidth), Ink, c.showInvisibles, true, false, from,
                                       rowsPerCall);
                EXPECT_GE(call.rows, 1);
                EXPECT_LE(call.rows, rowsPerCall);
                EXPECT_TRUE(call.nextRowStart < 0 || call.nextRowStart > from) << "each call moves on";
                printed += call.rows;
                from = call.nextRowStart;
            }
            EXPECT_EQ(printed, rows);
            EXPECT_EQ(image, whole);
            EXPECT_NEAR(line->Width, width, 0.01) << "the pages' widths add up to the line's";
        }
    }
}

TEST_F(TextLinePrint, APlaceholderWiderThanARowIsClippedToIt)
{
    auto line = makeLine("<#a long label#>");
    auto placeholder = std::make_shared<TextPlaceholder>(0, 16, 2, 12, Ink, 0, false, false, false);
    line->words = {placeholder};
    const double maxWidth = 6 * charWidth();
    EXPECT_EQ(print(*line, maxWidth, true), 1);
    EXPECT_TRUE(hasColour(TextPlaceholder::DefaultBoxColor));
    EXPECT_LE(inkColumns().second, Left + static_cast<int>(maxWidth));
}

TEST_F(TextLinePrint, BackgroundsAndPlaceholderBoxesArePrintedUnselected)
{
    constexpr Color Yellow = 0xFFE080;
    auto line = makeLine("ii<#x#>");
    line->words = {
        std::make_shared<TextSegment>(0, 2, TextSegment::TypeText, Ink, Yellow, false, false, false),
        std::make_shared<TextPlaceholder>(2, 5, 4, 1, Ink, 0, false, false, false),
    };
    EXPECT_EQ(print(*line, 400, true), 1);

    // The background is one pixel taller than the text.
    int filledRows = 0;
    int firstFilledRow = -1;
    for (int y = 0; y < image.height(); ++y)
        if (hasColour(Yellow, 0, image.width(), y, y + 1)) {
            ++filledRows;
            if (firstFilledRow < 0)
                firstFilledRow = y;
        }
    EXPECT_EQ(filledRows, static_cast<int>(textHeight() + 1));
    EXPECT_EQ(firstFilledRow, static_cast<int>(Baseline - ascent()));
    EXPECT_TRUE(hasColour(TextPlaceholder::DefaultBoxColor));
    EXPECT_TRUE(hasColour(EditorGlobals::DarkerColor(TextPlaceholder::DefaultBoxColor, 30)));
}

// With "indent visually" a line is drawn right of its indent; on paper its rows are as much
// narrower, so that they end where an unindented line's do. An indent wider than half the row
// leaves the row's other half to print in, so that no indent leaves no room at all.
TEST_F(TextLinePrint, TheIndentMovesTheRowsRightAndNarrowsThem)
{
    const struct {
        const char* what;
        int indent; // in characters
        int rows;
    } cases[] = {
        {"no indent", 0, 2},                     // "aaaa bbbb", " cccc"
        {"an indent of three characters", 3, 3}, // rows of 6.5 characters
        {"an indent wider than the row", 30, 5}, // held to half of 9.5 characters: a word a row
    };
    const double maxWidth = 9.5 * charWidth();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        image.fill(toQColor(White));
        auto line = makeLine("aaaa bbbb cccc");
        const int indent = static_cast<int>(c.indent * charWidth());
        line->setIndent(indent);
        const int shift = std::min(indent, static_cast<int>(maxWidth) / 2);
        EXPECT_EQ(print(*line, maxWidth, true, false, true), c.rows);
        for (int row = 0; row < c.rows; ++row) {
            const auto [first, last] = rowInk(row);
            if (first < 0)
                continue; // a row of a space
            EXPECT_GE(first, Left + shift) << row;
            EXPECT_LT(last, Left + maxWidth) << row;
        }
        EXPECT_FALSE(hasInk(rowTop(c.rows)));
    }
}

TEST_F(TextLinePrint, MissingStorageOrContextRaises)
{
    auto line = makeLine("a");
    EXPECT_THROW(line->PrinterPaint(nullptr, painter.get(), 0, 10, 100, Ink, false, true, false), NilObjectException);
    EXPECT_THROW(line->PrinterPaint(&buffer, nullptr, 0, 10, 100, Ink, false, true, false), NilObjectException);
}

} // namespace

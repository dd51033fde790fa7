#include "LinePaintFixture.h"

#include "platform/Exceptions.h"

namespace {

class TextLineMeasure : public LinePaintFixture {
protected:
    float measure(PaintedLine& line, int count, bool showInvisibles = false)
    {
        return line.TextWidth(&buffer, painter.get(), showInvisibles, count);
    }
    void paint(PaintedLine& line, bool showInvisibles = false)
    {
        line.Paint(&buffer, painter.get(), 0, 20, Ink, showInvisibles, 0, 0, true, false);
    }
};

TEST_F(TextLineMeasure, CountZeroIsZeroAndTouchesNothing)
{
    auto line = makeLine("abc def\r");
    EXPECT_EQ(measure(*line, 0), 0.0f);
    EXPECT_TRUE(line->words.empty());
    EXPECT_TRUE(line->lastFont.isEmpty());
}

TEST_F(TextLineMeasure, PrefixesCountCharactersOfTextAndWholeMarks)
{
    // ab, tab, cdef, space, placeholder over "<#x#>" with label "x", line end.
    auto line = makeLine("ab\tcdef <#x#>\r");
    line->words = {
        std::make_shared<TextSegment>(0, 2, TextSegment::TypeText, Ink, 0, false, false, false),
        std::make_shared<TextSegment>(2, 1, TextSegment::TypeTab, Ink, 0, false, false, false),
        std::make_shared<TextSegment>(3, 4, TextSegment::TypeText, Ink, 0, false, false, false),
        std::make_shared<TextSegment>(7, 1, TextSegment::TypeSpace, Ink, 0, false, false, false),
        std::make_shared<TextPlaceholder>(8, 5, 10, 1, Ink, 0, false, false, false),
        std::make_shared<TextSegment>(13, 1, TextSegment::TypeEndOfLine, Ink, 0, false, false, false),
    };
    const double tab = widthOf(U"    ");
    const double box = widthOf(U"  x  ");
    struct Case {
        int count;
        bool showInvisibles;
        double expected;
    };
    const Case cases[] = {
        {1, false, widthOf(U"a")},
        {3, false, widthOf(U"ab") + tab},             // ends on the tab
        {5, false, widthOf(U"ab") + tab + widthOf(U"cd")}, // inside the text: exactly two of it
        {9, false, widthOf(U"ab") + tab + widthOf(U"cdef ") + box}, // inside the placeholder: all of it
        {14, false, widthOf(U"ab") + tab + widthOf(U"cdef ") + box},
        {14, true, widthOf(U"ab") + tab + widthOf(U"cdef ") + box + widthOf(U" ")}, // the line end as a space
        {100, false, widthOf(U"ab") + tab + widthOf(U"cdef ") + box},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(measure(*line, c.count, c.showInvisibles), c.expected, 0.01) << "count " << c.count;
    // Measuring records the font but leaves the segments' widths to painting.
    EXPECT_EQ(line->words[0]->Width, -1);
    EXPECT_EQ(line->words[0]->lastSize, FontPixels);
    EXPECT_EQ(line->lastSize, FontPixels);
}

TEST_F(TextLineMeasure, SplitsAnUnsegmentedLineFirst)
{
    auto line = makeLine("one two");
    EXPECT_NEAR(measure(*line, 5), widthOf(U"one t"), 0.01);
    EXPECT_EQ(line->words.size(), 3u);
}

TEST_F(TextLineMeasure, ReusesPaintedWidthsWhileTheFontStaysTheSame)
{
    auto line = makeLine("word more\r");
    paint(*line);
    // Widths no measurement would give prove that the caches were read.
    line->words[0]->Width = 100;
    EXPECT_NEAR(measure(*line, 4), 100, 0.01);
    EXPECT_NEAR(measure(*line, 2), widthOf(U"wo"), 0.01); // part of a segment is always measured

    // The whole line takes the width of the last paint once the line was measured in this font.
    line->Width = 77.6;
    EXPECT_EQ(measure(*line, -1), 77.0f);

    setFontPixels(20);
    const float wider = measure(*line, -1);
    EXPECT_NEAR(wider, widthOf(U"word more"), 0.01);
    EXPECT_EQ(line->Width, 0); // a width of another font is forgotten, not replaced
    EXPECT_EQ(line->lastSize, 20);
}

TEST_F(TextLineMeasure, MissingStorageOrContextRaises)
{
    auto line = makeLine("a");
    EXPECT_THROW(line->TextWidth(nullptr, painter.get(), false, 1), NilObjectException);
    EXPECT_THROW(line->TextWidth(&buffer, nullptr, false, 1), NilObjectException);
}

} // namespace

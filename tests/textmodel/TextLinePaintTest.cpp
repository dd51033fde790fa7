#include "LinePaintFixture.h"

#include "platform/Exceptions.h"

#include "textmodel/LineGraphics.h"
#include "textmodel/SegmentStyles.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

class TextLinePaint : public LinePaintFixture {
protected:
    static constexpr double X = 10;
    static constexpr double Baseline = 30;

    void paint(PaintedLine& line, bool showInvisibles, bool paintLeadingWhitespace = true, int selStart = 0,
               int selLength = 0, double x = X)
    {
        line.Paint(&buffer, painter.get(), x, Baseline, Ink, showInvisibles, selStart, selLength,
                   paintLeadingWhitespace, false);
    }

    void setProportionalFont(int pixels)
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        font.setStyleStrategy(QFont::NoAntialias);
        painter->setFont(font);
        proportional = font;
    }

    double freshWidth(const std::u32string& text, bool bold) const
    {
        QFont font = proportional;
        font.setBold(bold);
        return QFontMetricsF(font, &image).horizontalAdvance(TextConvert::toQString(text));
    }

    QFont proportional;

    static double sumOfWidths(const PaintedLine& line)
    {
        double sum = 0;
        for (const auto& segment : line.words)
            sum += segment->Width;
        return sum;
    }

    // A text segment "ab" followed by a placeholder over the characters 2..9 whose label is
    // characters 4..7 ("name").
    std::shared_ptr<PaintedLine> lineWithPlaceholder(Color boxColour = 0)
    {
        auto line = makeLine("ab<#name#>");
        line->words.push_back(std::make_shared<TextSegment>(0, 2, TextSegment::TypeText, Ink, 0, false, false, false));
        auto placeholder = std::make_shared<TextPlaceholder>(2, 8, 4, 4, Ink, boxColour, false, false, false);
        line->words.push_back(placeholder);
        line->placeholders.push_back(placeholder);
        return line;
    }
};

TEST_F(TextLinePaint, SplitsAnUnsegmentedLineAndCachesEveryWidth)
{
    auto line = makeLine("ab cd\r");
    ASSERT_TRUE(line->words.empty());
    paint(*line, false);

    ASSERT_EQ(line->words.size(), 4u); // ab, space, cd, end of line
    EXPECT_DOUBLE_EQ(line->words[0]->Width, widthOf(U"ab"));
    EXPECT_DOUBLE_EQ(line->words[1]->Width, widthOf(U" "));
    EXPECT_DOUBLE_EQ(line->words[3]->Width, 0); // the line end measures nothing while marks are hidden
    for (const auto& segment : line->words) {
        EXPECT_EQ(segment->lastFont, painter->font().family());
        EXPECT_EQ(segment->lastSize, FontPixels);
    }
    EXPECT_DOUBLE_EQ(line->Width, sumOfWidths(*line));
    EXPECT_EQ(line->TotalWidth(), static_cast<int>(widthOf(U"ab cd")));
    EXPECT_TRUE(hasColour(Ink));
    EXPECT_FALSE(hasColour(markColour()));
}

TEST_F(TextLinePaint, EmptyLineDrawsNothingAndHasNoWidth)
{
    auto line = makeLine("");
    line->Width = 42;
    paint(*line, true);
    EXPECT_TRUE(line->words.empty());
    EXPECT_EQ(line->Width, 0);
    EXPECT_FALSE(hasInk());
}

TEST_F(TextLinePaint, InvisibleCharacterMarksStandInTheirSegmentsColumns)
{
    // a, space, b, tab, c, line end: each mark must fall in its own segment's columns.
    auto line = makeLine("a b\tc\n");
    paint(*line, true);
    ASSERT_EQ(line->words.size(), 6u);
    const Color mark = markColour();
    auto columnsOf = [&](int index) {
        double left = X;
        for (int i = 0; i < index; ++i)
            left += line->words[i]->Width;
        return std::pair<int, int>(static_cast<int>(left), static_cast<int>(left + line->words[index]->Width));
    };
    for (int index : {1, 3, 5}) {
        const auto [left, right] = columnsOf(index);
        EXPECT_TRUE(hasColour(mark, left, right)) << "segment " << index;
    }
    // No mark inside the letters.
    for (int index : {0, 2, 4}) {
        const auto [left, right] = columnsOf(index);
        EXPECT_FALSE(hasColour(mark, left + 1, right - 1)) << "segment " << index;
        EXPECT_TRUE(hasColour(Ink, left, right)) << "segment " << index;
    }
    EXPECT_DOUBLE_EQ(line->words[3]->Width, widthOf(U"    ")); // a tab is as wide as its spaces
    EXPECT_DOUBLE_EQ(line->words[5]->Width, widthOf(U"\u00B6"));
    EXPECT_TRUE(line->showInvisible);
}

TEST_F(TextLinePaint, HiddenInvisiblesAdvanceButDrawNothing)
{
    auto line = makeLine("a \tb\r");
    paint(*line, false);
    EXPECT_FALSE(hasColour(markColour()));
    const double bStart = X + widthOf(U"a") + widthOf(U" ") + widthOf(U"    ");
    EXPECT_FALSE(hasColour(Ink, static_cast<int>(X + widthOf(U"a")) + 1, static_cast<int>(bStart) - 1));
    EXPECT_TRUE(hasColour(Ink, static_cast<int>(bStart), static_cast<int>(bStart + widthOf(U"b")) + 1));
}

TEST_F(TextLinePaint, CachedWidthsAreReusedUntilFontSizeOrInvisiblesChange)
{
    auto line = makeLine("word other\r");
    paint(*line, false);
    // A width that no measurement would give proves that the cache was read.
    line->words[0]->Width = 100;
    paint(*line, false);
    EXPECT_DOUBLE_EQ(line->words[0]->Width, 100);
    EXPECT_DOUBLE_EQ(line->Width, sumOfWidths(*line));

    paint(*line, true); // the invisible-characters setting changed: everything again
    EXPECT_DOUBLE_EQ(line->words[0]->Width, widthOf(U"word"));
    EXPECT_DOUBLE_EQ(line->words[3]->Width, widthOf(U"\u00B6"));

    line->words[0]->Width = 100;
    setFontPixels(20);
    paint(*line, true);
    EXPECT_DOUBLE_EQ(line->words[0]->Width, widthOf(U"word"));
    EXPECT_EQ(line->words[0]->lastSize, 20);

    line->setTabWidth(2); // forgets the widths, which the next paint measures again
    paint(*line, true);
    for (const auto& segment : line->words)
        EXPECT_GE(segment->Width, 0);
}

// Each change that alters what a segment measures must leave, after the next paint, the widths a
// fresh measurement gives; the line is painted before the change as well, so that stale widths
// would be there to be reused. A proportional font tells bold from plain and one letter from
// another.
TEST_F(TextLinePaint, CachedWidthsAfterAChangeEqualAFreshMeasurement)
{
    struct Case {
        const char* what;
        std::function<void(PaintedLine&, bool& showInvisibles)> change;
    };
    const Case cases[] = {
        {"nothing", [](PaintedLine&, bool&) {}},
        {"a larger font", [this](PaintedLine&, bool&) { setProportionalFont(19); }},
        {"a wider tab", [](PaintedLine& line, bool&) { line.setTabWidth(7); }},
        {"invisible characters shown", [](PaintedLine&, bool& shown) { shown = true; }},
        {"a letter typed without a new split",
         [this](PaintedLine& line, bool&) {
             buffer.insert(0, U"W");
             line.setLength(line.Length() + 1);
         }},
        {"highlighted anew in bold",
         [](PaintedLine& line, bool&) {
             const SegmentStyles::Style bold{Ink, 0, true, false, false};
             line.words.clear();
             line.words.appendRun(0, 4, TextSegment::TypeText, bold);
             line.words.appendRun(4, 1, TextSegment::TypeTab, bold);
             line.words.appendRun(5, 3, TextSegment::TypeText, bold);
             line.words.appendRun(8, 1, TextSegment::TypeEndOfLine, bold);
         }},
        {"the line drawn bold", [](PaintedLine& line, bool&) { line.Bold = true; }},
    };
    for (const bool asObjects : {false, true}) {
        for (const Case& c : cases) {
            setProportionalFont(13);
            auto line = makeLine("mill\tWWW\r");
            bool showInvisibles = false;
            line->Paint(&buffer, painter.get(), X, Baseline, Ink, showInvisibles, 0, 0, true, false);
            if (asObjects) {
                ASSERT_TRUE(line->words.front()); // reading a segment makes the objects
            }
            c.change(*line, showInvisibles);
            line->Paint(&buffer, painter.get(), X, Baseline, Ink, showInvisibles, 0, 0, true, false);

            const std::u32string text = buffer.getText(0, buffer.Length());
            double sum = 0;
            for (const auto& segment : line->words) {
                // What the segment stands for on screen: a tab its spaces, a line end its mark.
                std::u32string shown;
                if (segment->Type == TextSegment::TypeTab)
                    shown = line->tabText();
                else if (segment->Type == TextSegment::TypeEndOfLine)
                    shown.assign(showInvisibles ? 1 : 0, U'\u00B6');
                else
                    shown = text.substr(static_cast<std::size_t>(segment->Offset()),
                                        static_cast<std::size_t>(segment->Length()));
                EXPECT_DOUBLE_EQ(segment->Width, freshWidth(shown, segment->Bold || line->Bold))
                    << c.what << (asObjects ? " (objects)" : " (compact)") << ", segment at " << segment->Offset();
                sum += segment->Width;
            }
            EXPECT_DOUBLE_EQ(line->Width, sum) << c.what;
            // Part of a segment is measured in the segment's own styles.
            EXPECT_NEAR(line->TextWidth(&buffer, painter.get(), showInvisibles, 3),
                        freshWidth(text.substr(0, 3), line->words[0]->Bold), 0.01)
                << c.what;
        }
    }
}

TEST_F(TextLinePaint, WidthsStayUnmeasuredAcrossPaintsUnderTheSameConditions)
{
    // Widths no measurement would give prove that the cache was read, in either form of the list.
    auto line = makeLine("one two\r");
    paint(*line, false);
    paint(*line, false); // the compact form keeps the widths too
    ASSERT_EQ(line->words.size(), 4u);
    EXPECT_DOUBLE_EQ(line->words[0]->Width, widthOf(U"one"));
    EXPECT_EQ(line->words[0]->lastSize, FontPixels); // the objects take over the font measured in
    line->words[2]->Width = 50;
    paint(*line, false);
    EXPECT_DOUBLE_EQ(line->words[2]->Width, 50);
    EXPECT_DOUBLE_EQ(line->Width, widthOf(U"one ") + 50);

    // Printing measures on its own and leaves the screen's widths as they were.
    line->PrinterPaint(&buffer, painter.get(), X, Baseline, 500, Ink, true, false, false);
    paint(*line, false);
    EXPECT_DOUBLE_EQ(line->words[2]->Width, 50);
}

TEST_F(TextLinePaint, TextDrawnFromShapedGlyphsLooksAsQPainterDrawsIt)
{
    // Plain, bold and underlined, with letters outside ASCII and a character from another font.
    const std::u32string text = U"Grüße \u65E5x";
    for (const SegmentStyles::Style& look : {SegmentStyles::Style{Ink, 0, false, false, false},
                                             SegmentStyles::Style{Ink, 0, true, false, false},
                                             SegmentStyles::Style{Ink, 0, false, false, true}}) {
        image.fill(toQColor(White));
        setFontPixels(FontPixels);
        auto line = makeLine(TextConvert::toUtf8(text));
        line->words.appendRun(0, static_cast<int>(text.size()), TextSegment::TypeText, look);
        paint(*line, false);

        QImage expected(image.size(), image.format());
        expected.fill(toQColor(White));
        QPainter direct(&expected);
        direct.setRenderHint(QPainter::TextAntialiasing, false);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(FontPixels);
        font.setStyleStrategy(QFont::NoAntialias);
        font.setBold(look.bold);
        font.setUnderline(look.underline);
        direct.setFont(font);
        direct.setPen(toQColor(Ink));
        direct.drawText(QPoint(static_cast<int>(X), static_cast<int>(Baseline)), TextConvert::toQString(text));
        direct.end();
        EXPECT_EQ(image, expected) << "bold " << look.bold << ", underline " << look.underline;
    }
}

TEST_F(TextLinePaint, LeadingWhitespaceCanBeLeftOut)
{
    auto line = makeLine("  word\r");
    paint(*line, true, false);
    EXPECT_DOUBLE_EQ(line->Width, widthOf(U"word") + widthOf(U"\u00B6"));
    EXPECT_DOUBLE_EQ(line->words[0]->Width, -1); // skipped whole: not even measured
    const auto [first, last] = inkColumns();
    EXPECT_GE(first, static_cast<int>(X));
    EXPECT_LT(first, static_cast<int>(X + widthOf(U"w")));
    EXPECT_FALSE(hasColour(markColour(), 0, static_cast<int>(X + widthOf(U"word"))));

    auto blank = makeLine("  \t\r");
    image.fill(toQColor(White));
    paint(*blank, true, false);
    EXPECT_EQ(blank->Width, 0);
    EXPECT_FALSE(hasInk());
}

TEST_F(TextLinePaint, PlaceholderBoxUsesItsColoursAndDarkensWhenWhollySelected)
{
    const Color fill = TextPlaceholder::DefaultBoxColor;
    const Color outline = EditorGlobals::DarkerColor(fill, 30);

    auto line = lineWithPlaceholder();
    paint(*line, false);
    const auto& box = *line->words[1];
    EXPECT_DOUBLE_EQ(box.Width, widthOf(U"  name  "));
    const int left = static_cast<int>(X + widthOf(U"ab"));
    const int right = static_cast<int>(left + box.Width) + 1;
    EXPECT_TRUE(hasColour(fill, left, right));
    EXPECT_TRUE(hasColour(outline, left, right));
    EXPECT_TRUE(hasColour(Ink, left, right)); // the label

    struct Case {
        int selStart;
        int selLength;
        bool selected;
    };
    for (const Case& c : {Case{2, 8, true}, Case{0, 12, true}, Case{3, 8, false}, Case{2, 7, false}}) {
        image.fill(toQColor(White));
        paint(*line, false, true, c.selStart, c.selLength);
        const Color expectedFill = c.selected ? EditorGlobals::DarkerColor(fill, 50) : fill;
        const Color expectedOutline = c.selected ? EditorGlobals::DarkerColor(outline, 50) : outline;
        const Color expectedLabel = c.selected ? EditorGlobals::InvertColor(Ink) : Ink;
        SCOPED_TRACE(testing::Message() << "selection " << c.selStart << "+" << c.selLength);
        EXPECT_TRUE(hasColour(expectedFill, left, right));
        EXPECT_TRUE(hasColour(expectedOutline, left, right));
        EXPECT_TRUE(hasColour(expectedLabel, left, right));
        EXPECT_EQ(hasColour(fill, left, right), !c.selected);
        // The plain text before the placeholder never changes colour.
        EXPECT_TRUE(hasColour(Ink, static_cast<int>(X), left));
    }
}

TEST_F(TextLinePaint, HighlightedSegmentsKeepTheirOwnColour)
{
    constexpr Color Red = 0xC00000;
    auto line = makeLine("ab");
    line->words.push_back(std::make_shared<TextSegment>(0, 2, TextSegment::TypeText, Red, 0, false, false, false));
    paint(*line, false);
    EXPECT_TRUE(hasColour(Ink));
    EXPECT_FALSE(hasColour(Red));

    line->highlighted = true;
    image.fill(toQColor(White));
    paint(*line, false);
    EXPECT_TRUE(hasColour(Red));
    EXPECT_FALSE(hasColour(Ink));
}

TEST_F(TextLinePaint, FoldedLineEndsWithTheTrailPicture)
{
    const QImage& trail = EditorGlobals::BlockFoldedTrailImage();
    ASSERT_FALSE(trail.isNull());

    for (const std::string& text : {std::string(""), std::string("if x\r")}) {
        image.fill(toQColor(White));
        auto line = makeLine(text);
        line->folded = true;
        paint(*line, false);
        const int pictureLeft = static_cast<int>(X + line->Width + 3);
        const int top = static_cast<int>(Baseline - ascent() + (textHeight() - trail.height()) / 2 + 1);
        SCOPED_TRACE(text);
        // Something of the picture shows inside its place, and nothing right of it.
        EXPECT_TRUE(hasInk(top, top + trail.height()) && inkColumns().second >= pictureLeft);
        EXPECT_LT(inkColumns().second, pictureLeft + trail.width());
        if (text.empty()) {
            EXPECT_GE(inkColumns().first, pictureLeft);
        }
    }
}

TEST_F(TextLinePaint, SegmentsOutsideTheImageAreCountedButNotDrawn)
{
    auto line = makeLine("left right");
    paint(*line, false, true, 0, 0, -widthOf(U"left "));
    EXPECT_DOUBLE_EQ(line->Width, widthOf(U"left right"));
    EXPECT_LT(inkColumns().second, static_cast<int>(widthOf(U"right")) + 1);

    image.fill(toQColor(White));
    paint(*line, false, true, 0, 0, image.width());
    EXPECT_DOUBLE_EQ(line->Width, widthOf(U"left right"));
    EXPECT_FALSE(hasInk());
}

TEST_F(TextLinePaint, VisualIndentShiftsTheLine)
{
    auto line = makeLine("x");
    line->setIndent(40);
    line->Paint(&buffer, painter.get(), X, Baseline, Ink, false, 0, 0, true, true);
    EXPECT_GE(inkColumns().first, static_cast<int>(X) + 40);
    EXPECT_DOUBLE_EQ(line->Width, widthOf(U"x")); // the indent is no part of the text's width
}

TEST_F(TextLinePaint, ClosingLineInItalicsIsMeasuredInItalics)
{
    auto line = makeLine("end");
    line->Italic = true;
    paint(*line, false);
    EXPECT_TRUE(painter->font().italic());
    line->Italic = false;
    paint(*line, false);
    EXPECT_FALSE(painter->font().italic());
}

TEST_F(TextLinePaint, MissingStorageOrContextRaises)
{
    auto line = makeLine("a");
    EXPECT_THROW(line->Paint(nullptr, painter.get(), 0, 10, Ink, false, 0, 0, true, false), NilObjectException);
    EXPECT_THROW(line->Paint(&buffer, nullptr, 0, 10, Ink, false, 0, 0, true, false), NilObjectException);
}

} // namespace

// Each character of a line is drawn where its offset is measured, so that the caret, clicks and
// the selection land on the glyph they name: painted alone at its offset's x (give or take the
// pixel a glyph placed inside a run rounds to), its ink lies in the line's and between its offset's
// x and the next's, all the line's ink is some character's, and x never decreases along the line. Qt reorders right-to-left letters and
// obeys directional overrides when it draws, and draws some characters unlike their measure.
TEST_F(TextLinePaint, EveryCharacterIsDrawnAtTheXItsOffsetIsMeasuredAt)
{
    const struct {
        const char* what;
        std::u32string text;
    } cases[]{
        {"plain", U"If x1 = 20 Then"},
        {"right-to-left override", U"ab\u202Ecdef"},
        {"embedding, isolate and override in one line", U"ab\u202Bcd\u05D0e \u2067f\u05D1 \u202Dg\u202Ch"},
        {"Hebrew, then Latin", U"\u05D0\u05D1\u05D2cd"},
        {"a Hebrew word", U"\u05E9\u05DC\u05D5\u05DD"},
        {"Hebrew after a paragraph separator", U"\u05D0\u2029\u05D1\u05D2"},
        {"object replacement character", U"a\uFFFCb"},
        {"soft hyphen ending a word", U"ab\u00AD cd"},
        {"line separator", U"q\u2028W rest"},
        {"ogonek opening a word", U"a \u0328b"},
        {"tag characters", U"a\U000E0041\U000E007Fb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        image.fill(toQColor(White));
        auto line = makeLine(TextConvert::toUtf8(c.text));
        paint(*line, false);
        const QImage drawn = image.copy();

        const int length = static_cast<int>(c.text.size());
        const std::vector<float> widths = xOfEveryOffset(*line);
        for (int k = 1; k <= length; ++k)
            EXPECT_GE(widths[k], widths[k - 1]) << "x falls at offset " << k;

        QImage explained(image.size(), QImage::Format_RGB32);
        explained.fill(toQColor(White));
        LineGraphics graphics(painter.get());
        for (int k = 0; k < length; ++k) {
            image.fill(toQColor(White));
            graphics.drawText(X + widths[k], Baseline, std::u32string(1, c.text[k]));
            if (hasInk()) {
                const auto [first, last] = inkColumns();
                EXPECT_GE(first, static_cast<int>(X + widths[k]) - 1) << "offset " << k;
                EXPECT_LE(last, static_cast<int>(X + widths[k + 1]) + 1) << "offset " << k << " lies over the next";
            }
            const bool placed = inkLiesIn(drawn, explained);
            EXPECT_TRUE(placed) << "offset " << k << " (U+" << std::hex << static_cast<unsigned>(c.text[k]) << std::dec
                                << ") is not drawn at x " << X + widths[k];
        }
        EXPECT_EQ(unexplainedInk(drawn, explained), 0) << "ink drawn for no character at its place";
    }
}

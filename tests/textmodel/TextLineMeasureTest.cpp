#include "LinePaintFixture.h"

#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "platform/DrawableText.h"
#include "platform/Exceptions.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/ShapedTexts.h"

#include <QGlyphRun>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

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

// Keywords and strings, coloured as runs of their own: a run ends right after a keyword or a
// closing quote, whatever follows it.
std::unique_ptr<HighlightDefinition> keywordsAndStrings()
{
    auto definition = std::make_unique<HighlightDefinition>();
    const auto add = [&](const std::u32string& pattern, Color colour) {
        auto context = std::make_shared<HighlightContext>(false, true);
        context->setHighlightColor(colour);
        context->setEntryRegEx(pattern);
        definition->addContext(context);
    };
    add(U"\\b(?:Print|For|To)\\b", 0x0000AA);
    add(U"\"[^\"]*\"", 0xAA0000);
    return definition;
}

// Each row is highlighted, painted whole and measured at every offset. The ink of each character's
// glyphs, as its segment draws them, must begin within the character's place as measured: a
// grapheme cluster's characters, and those a ligature stands for, share the place from the first
// one's offset to the end of the last. All the row's ink belongs to some character, x never
// decreases, and every letter is wider than nothing.
TEST_F(TextLineMeasure, EveryCharacterIsInkedWithinThePlaceItsOffsetIsMeasuredAt)
{
    const struct {
        const char* what;
        const char* family;
        int pixels;
        std::u32string text;
    } cases[]{
        {"kerned pairs in a loop", "DejaVu Sans", 12, U"For i = 1 To 3"},
        {"kerned pairs, large", "DejaVu Sans", 24, U"To Ta Ty P. AV Y."},
        {"a ligature", "DejaVu Sans", 12, U"find the first"},
        {"a mark after a keyword", "DejaVu Sans Mono", 14, U"Print\u0301 x"},
        {"a mark after a closing quote", "DejaVu Sans Mono", 14, U"y = \"abc\"\u0301 + 1"},
        {"joined Arabic letters", "DejaVu Sans Mono", 14, U"\u0628\u0627\u0644\u0639\u0627\u0644\u0645"},
        {"Arabic in a string", "DejaVu Sans", 14, U"s = \"\u0627\u0644\u0639\u0627\u0644\u0645\""},
    };
    const auto definition = keywordsAndStrings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFont font(QString::fromLatin1(c.family));
        font.setPixelSize(c.pixels);
        font.setStyleStrategy(QFont::NoAntialias);
        painter->setFont(font);
        auto line = makeLine(TextConvert::toUtf8(c.text));
        line->Highlight(definition.get(), buffer, nullptr, Ink);
        image.fill(toQColor(White));
        constexpr double X = 10;
        constexpr double Baseline = 40;
        line->Paint(&buffer, painter.get(), X, Baseline, Ink, false, 0, 0, true, false);
        const QImage drawn = image.copy();

        const int length = static_cast<int>(c.text.size());
        const std::vector<float> xs = xOfEveryOffset(*line);
        for (int k = 0; k < length; ++k) {
            EXPECT_GE(xs[k + 1], xs[k]) << "x falls at offset " << k + 1;
            if (QChar::isLetter(c.text[k])) {
                EXPECT_GT(xs[k + 1], xs[k]) << "the letter at offset " << k << " has no width";
            }
        }

        // Each character's glyphs as its segment draws them (Qt's layout of the segment tells which
        // glyphs are the character's; the shaped texts painting draws are where they go), and the
        // place they share with their neighbours: [first, end) of the character's group.
        std::vector<QList<QGlyphRun>> glyphs(static_cast<std::size_t>(length));
        std::vector<int> groupStart(static_cast<std::size_t>(length));
        std::vector<int> groupEnd(static_cast<std::size_t>(length));
        for (const auto& segment : line->segments()) {
            if (segment->Type != TextSegment::TypeText)
                continue;
            const QString stored =
                TextConvert::toQString(c.text.substr(static_cast<std::size_t>(segment->Offset()),
                                                     static_cast<std::size_t>(segment->Length())));
            const QString shown = DrawableText::of(stored);
            // Only marks that keep the order go in front in these rows.
            const qsizetype front = shown.size() - stored.size();
            ASSERT_EQ(shown.mid(front), stored);
            QTextLayout layout(shown, painter->font(), &image);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> shaped = layout.glyphRuns();
            const QList<QGlyphRun>& painted = ShapedTexts::runs(*painter, painter->font(), shown);
            ASSERT_EQ(shaped.size(), painted.size());
            const double left = LineGraphics::toPixel(X + xs[segment->Offset()]);
            QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, stored);
            std::set<std::pair<qsizetype, qsizetype>> previous;
            for (int k = segment->Offset(); k < segment->EndOffset(); ++k) {
                const int local = k - segment->Offset();
                std::set<std::pair<qsizetype, qsizetype>> own;
                for (const QGlyphRun& run : layout.glyphRuns(static_cast<int>(front) + local, 1)) {
                    for (qsizetype g = 0; g < run.glyphIndexes().size(); ++g) {
                        for (qsizetype r = 0; r < shaped.size(); ++r)
                            for (qsizetype i = 0; i < shaped[r].glyphIndexes().size(); ++i)
                                if (shaped[r].glyphIndexes()[i] == run.glyphIndexes()[g]
                                    && std::abs(shaped[r].positions()[i].x() - run.positions()[g].x()) < 1.0 / 64)
                                    own.insert({r, i});
                    }
                }
                for (const auto& [r, i] : own) {
                    QGlyphRun one;
                    one.setRawFont(painted[r].rawFont());
                    one.setGlyphIndexes({painted[r].glyphIndexes()[i]});
                    one.setPositions({painted[r].positions()[i] + QPointF(left, Baseline)});
                    glyphs[static_cast<std::size_t>(k)].push_back(one);
                }
                // A character whose glyph the next one's range takes (the first of a ligature) has
                // none of its own.
                clusters.setPosition(local);
                const bool shares = previous.empty()
                    || std::any_of(own.begin(), own.end(), [&](const auto& g) { return previous.count(g) > 0; });
                groupStart[static_cast<std::size_t>(k)] =
                    local > 0 && (!clusters.isAtBoundary() || shares) ? groupStart[static_cast<std::size_t>(k) - 1] : k;
                previous = std::move(own);
            }
            for (int k = segment->EndOffset() - 1, end = segment->EndOffset(); k >= segment->Offset(); --k) {
                groupEnd[static_cast<std::size_t>(k)] = end;
                if (groupStart[static_cast<std::size_t>(k)] == k)
                    end = k;
            }
        }

        QImage explained(image.size(), QImage::Format_RGB32);
        explained.fill(toQColor(White));
        for (int k = 0; k < length; ++k) {
            if (glyphs[static_cast<std::size_t>(k)].isEmpty())
                continue;
            image.fill(toQColor(White));
            for (const QGlyphRun& run : glyphs[static_cast<std::size_t>(k)])
                painter->drawGlyphRun(QPointF(0, 0), run);
            if (!hasInk())
                continue;
            // Its ink begins within its place; a kerned letter's may reach over the next one's.
            const int first = inkColumns().first;
            const float left = xs[static_cast<std::size_t>(groupStart[static_cast<std::size_t>(k)])];
            const float right = xs[static_cast<std::size_t>(groupEnd[static_cast<std::size_t>(k)])];
            EXPECT_GE(first, static_cast<int>(X + left) - 1) << "offset " << k << " is inked left of its place";
            EXPECT_LE(first, static_cast<int>(X + right) + 1) << "offset " << k << " is inked right of its place";
            EXPECT_TRUE(inkLiesIn(drawn, explained)) << "offset " << k << " is not drawn where its segment's glyphs go";
        }
        EXPECT_EQ(unexplainedInk(drawn, explained), 0) << "ink drawn for no character where its segment's glyphs go";
    }
}

} // namespace

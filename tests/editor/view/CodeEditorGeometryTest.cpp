#include "ViewFixture.h"

#include "platform/CoopThread.h"
#include "platform/GraphemeClusters.h"
#include "platform/PixelFont.h"
#include "platform/TextConvert.h"

#include <QFontMetricsF>

namespace {
class CodeEditorGeometryTest : public ViewFixture {
protected:
    double widthOf(const std::u32string& text) const
    {
        return QFontMetricsF(PixelFont::make(QStringLiteral("DejaVu Sans Mono"), 14))
            .horizontalAdvance(TextConvert::toQString(text));
    }
    int textLeft() { return editor->GutterWidth() + editor->LeftMarginOffset() - editor->ScrollPositionX(); }
};
} // namespace

TEST_F(CodeEditorGeometryTest, TheRowHeightIsTheFontsHeightPlusOneAndTheRowsThatFitFollowIt)
{
    const QFontMetricsF metrics(PixelFont::make(QStringLiteral("DejaVu Sans Mono"), 14));
    const int rowHeight = static_cast<int>(metrics.height()) + 1;
    EXPECT_EQ(editor->TextHeight(), rowHeight);

    load(numberedLines(100));
    EXPECT_EQ(editor->MaxVisibleLines(), Height / rowHeight); // the fraction dropped
    load(numberedLines(3));
    EXPECT_EQ(editor->MaxVisibleLines(), 3);

    editor->setTextHeight(5);
    EXPECT_EQ(editor->TextHeight(), 6);
    editor->setTextSize(20); // a new size is measured again
    EXPECT_EQ(editor->TextHeight(),
              static_cast<int>(QFontMetricsF(PixelFont::make(QStringLiteral("DejaVu Sans Mono"), 20)).height()) + 1);
}

TEST_F(CodeEditorGeometryTest, TheGutterWidensWhenTheLineCountGainsADigitAndHoldsTheFoldColumn)
{
    QFont numbers = PixelFont::make(QStringLiteral("DejaVu Sans Mono"), 11);
    numbers.setBold(true);
    const QFontMetricsF digits(numbers);

    load(numberedLines(99));
    EXPECT_EQ(editor->GutterWidth(), static_cast<int>(digits.horizontalAdvance(QStringLiteral("99")) + 10));
    editor->AppendText(U"\nline 99");
    EXPECT_EQ(editor->GutterWidth(), static_cast<int>(digits.horizontalAdvance(QStringLiteral("100")) + 10));

    const int numbersOnly = editor->GutterWidth();
    EXPECT_EQ(editor->FoldingOffset(), 0);
    editor->setEnableLineFoldings(true);
    EXPECT_EQ(editor->FoldingOffset(), CodeEditor::BlockStartImage().width() + 2);
    EXPECT_EQ(editor->GutterWidth(), numbersOnly + editor->FoldingOffset());

    // Without line numbers there is no gutter at all, fold column included.
    editor->setDisplayLineNumbers(false);
    EXPECT_EQ(editor->GutterWidth(), 0);
    EXPECT_EQ(editor->FoldingOffset(), CodeEditor::BlockStartImage().width() + 2);
    EXPECT_EQ(editor->CharPosAtXY(0, 1), editor->CharPosAtLineNum(editor->ScrollPosition()));
}

TEST_F(CodeEditorGeometryTest, APointAndAnOffsetConvertBothWays)
{
    // Tabs, a line end, a short last line.
    load(U"a\tbc d\r\nxy");
    editor->setTabWidth(4);
    const int rowHeight = editor->TextHeight();
    const int left = textLeft();
    const double a = widthOf(U"a");
    const double tab = widthOf(U"    ");

    // Every offset of the text stands where it points back to.
    for (int offset : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10}) {
        int x = -1;
        int y = -1;
        editor->XYAtCharPos(offset, x, y);
        EXPECT_EQ(editor->CharPosAtXY(x, y - 1), offset) << offset;
    }

    struct Case {
        const char* what;
        double x; // from the text origin
        int y;
        int offset;
    };
    const Case cases[] = {
        {"left of the text origin", -3, 1, 0},
        {"in the gutter", -static_cast<double>(left), 1, 0},
        {"just left of a's middle", a / 2 - 1, 1, 0},
        {"a's middle goes to its right edge", a / 2, 1, 1},
        {"the tab's left half", a + tab / 2 - 1, 1, 1},
        {"the tab's right half", a + tab / 2 + 1, 1, 2},
        {"right of the line: before its delimiter", 300, 1, 6},
        {"on the second line", a / 2 + 1, rowHeight + 1, 9},
        {"below the last line", a / 2 + 1, Height - 2, 9},
        {"above the control: the top row", a / 2 + 1, -30, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor->CharPosAtXY(left + static_cast<int>(c.x), c.y), c.offset) << c.what;

    int x = -7;
    int y = -7;
    editor->XYAtCharPos(0, 2, x, y); // no such line: left alone
    editor->XYAtCharPos(0, -1, x, y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
    editor->XYAtCharPos(8, x, y);
    EXPECT_EQ(x, left);
    EXPECT_EQ(y, 2 * rowHeight);
}

// A character of several code points (a grapheme cluster) is one to a point, wherever the shaping
// stands the places inside it: a quarter into it is its start, three quarters its end, and no point
// along the line lands inside it. In a proportional and a monospaced font, whether the font has the
// script's glyphs or draws boxes.
TEST_F(CodeEditorGeometryTest, APointTakesTheNearerEdgeOfTheCharacterUnderItNeverAPlaceInside)
{
    const struct {
        const char* what;
        std::u32string text;
    } cases[]{
        {"plain letters", U"x = \"nee\" + y"},
        {"decomposed accents, then CR LF", U"x = \"ne\u0301e\u0301\" + y\r\nz"},
        {"Hebrew with points", U"s = \"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD\""},
        {"a Devanagari conjunct", U"s = \"\u0928\u092E\u0938\u094D\u0924\u0947\""},
        {"Thai", U"s = \"\u0E17\u0E35\u0E48\u0E19\u0E49\u0E33\""},
        {"Korean conjoining jamo", U"s = \"\u1112\u1161\u11AB\u1100\u1173\u11AF\""},
        {"an emoji with a skin tone", U"s = \"\U0001F44D\U0001F3FD!\""},
        {"a joiner sequence", U"s = \"\U0001F468\u200D\U0001F469\u200D\U0001F467\""},
        {"two flags", U"s = \"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\""},
        // One character with the quote, after a Latin letter: on its own after punctuation alone.
        {"a mark right after a quote", U"s = \"\u0902\""},
    };
    for (const QString& font : {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")}) {
        editor->setTextFont(font);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << font.toStdString() << ", " << c.what);
            load(c.text);
            grab(); // as the user sees it before clicking
            TextLine& line = *editor->private_lines()->getLine(0);
            const std::u32string shown = c.text.substr(0, static_cast<std::size_t>(line.textEnd()));
            const GraphemeClusters clusters(shown);
            for (int start = 0, end = 0; start < line.textEnd(); start = end) {
                end = clusters.nextBeginning(start + 1);
                const double left = editor->XposForOffset(line, start);
                const double width = editor->XposForOffset(line, end) - left;
                EXPECT_EQ(editor->offsetForXPos(line, static_cast<int>(left + width / 4)), start) << start;
                EXPECT_EQ(editor->offsetForXPos(line, static_cast<int>(left + width * 3 / 4)), end) << start;
            }
            const double right = editor->XposForOffset(line, line.textEnd());
            for (int x = 0; x < right + 5; ++x) {
                const int offset = editor->offsetForXPos(line, x);
                ASSERT_TRUE(offset <= line.textEnd() && clusters.beginsAt(offset)) << "x " << x << ": " << offset;
            }
        }
    }
}

// A long line's characters are those of its shaped head, found there whatever the line holds: the
// flags pair from the line's start, and a letter with more marks than the head holds ends at the
// head's end, where its tail begins.
TEST_F(CodeEditorGeometryTest, OnALongLineAPointLandsAtAnEdgeOfTheCharactersOfItsHead)
{
    const struct {
        const char* what;
        std::u32string unit;
        std::u32string first;
    } cases[]{
        {"flags", U"\U0001F1EB\U0001F1F7", U""},
        {"a letter and its marks", U"\u0301", U"e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::u32string text = c.first;
        while (text.size() < TextLine::longLineHead + 100)
            text += c.unit;
        load(text);
        TextLine& line = *editor->private_lines()->getLine(0);
        ASSERT_TRUE(line.isLong());
        const GraphemeClusters head(std::u32string_view(text).substr(0, TextLine::longLineHead));
        const double right = std::min(editor->XposForOffset(line, TextLine::longLineHead), 600.0);
        for (int x = 0; x < right; x += 3) {
            const int offset = editor->offsetForXPos(line, x);
            ASSERT_TRUE(offset <= TextLine::longLineHead && head.beginsAt(offset)) << "x " << x << ": " << offset;
        }
    }
}

TEST_F(CodeEditorGeometryTest, InAControlWhoseTextWasNeverAssignedEveryPointIsItsStart)
{
    EXPECT_EQ(editor->CharPosAtXY(50, 5), 0);
    EXPECT_EQ(editor->CharPosAtXY(50, 500), 0);
}

TEST_F(CodeEditorGeometryTest, AVisualIndentMovesTheTextAndTheDesiredColumnKeepsItsScreenColumn)
{
    load(U"abcdefgh\nabcd");
    editor->setIndentVisually(true);
    editor->private_lines()->getLine(1)->setIndent(20);
    const int left = textLeft();
    int x = 0;
    int y = 0;
    editor->XYAtCharPos(11, x, y);
    EXPECT_EQ(x, left + static_cast<int>(20 + widthOf(U"ab")));
    EXPECT_EQ(editor->CharPosAtXY(x, y - 1), 11);
    EXPECT_EQ(editor->CharPosAtXY(left + 10, y - 1), 9); // inside the indent: the line's start

    // The column keeps the indent, so the unindented line above is hit at the same screen x.
    editor->setCaretPos(11);
    editor->updateDesiredColumn(-1);
    const int column = editor->caretDesiredColumn();
    EXPECT_EQ(column, static_cast<int>(20 + widthOf(U"ab")));
    EXPECT_EQ(editor->offsetForXPos(*editor->private_lines()->getLine(0), column), 4);
}

TEST_F(CodeEditorGeometryTest, AFoldedRowPointsAtTheLineShownThere)
{
    load(U"{\na\nb\n}\nafter\nlast");
    editor->setEnableLineFoldings(true);
    BlockMarks marks;
    marks.apply(*editor);
    ASSERT_EQ(editor->private_lines()->toggleLineFolding(0), 0);
    const int rowHeight = editor->TextHeight();
    const int left = textLeft();
    EXPECT_EQ(editor->CharPosAtXY(left, rowHeight + 1), editor->CharPosAtLineNum(4));
    int x = 0;
    int y = 0;
    editor->XYAtCharPos(editor->CharPosAtLineNum(5), x, y);
    EXPECT_EQ(y, 3 * rowHeight); // the third row
}

TEST_F(CodeEditorGeometryTest, APlaceholderIsOneUnit)
{
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(QStringLiteral(QUORVEL_FIXTURES "/golden-definition.xml")));
    load(U"ab<#xy#>cd");
    const auto line = editor->private_lines()->getLine(0);
    line->Highlight(&definition, *editor->TextStorage(), nullptr, Ink);
    ASSERT_TRUE(line->HasPlaceholders());
    grab(); // the cached widths the hit test starts from
    const int left = textLeft();
    int x = 0;
    int y = 0;
    editor->XYAtCharPos(2, x, y);
    EXPECT_EQ(editor->CharPosAtXY(x + 3, 1), 2 + 6 / 2); // inside: the selection takes it whole
    editor->XYAtCharPos(8, x, y);
    EXPECT_EQ(editor->CharPosAtXY(x + static_cast<int>(widthOf(U"c")) - 1, 1), 9);
    EXPECT_EQ(editor->CharPosAtXY(left, 1), 0);
}

TEST_F(CodeEditorGeometryTest, OffTheMainThreadTheRowsThatFitAreThoseLastComputed)
{
    load(numberedLines(100));
    const int rows = editor->MaxVisibleLines();
    editor->resize(Width, Height * 2);
    int seenByHighlighter = -1;
    CoopThread highlighter([&] { seenByHighlighter = editor->MaxVisibleLines(); });
    highlighter.start();
    while (highlighter.isRunning())
        CoopThread::yield();
    EXPECT_EQ(seenByHighlighter, rows);
    EXPECT_GT(editor->MaxVisibleLines(), rows);
}

TEST_F(CodeEditorGeometryTest, InALongLinesTailAPointAndAnOffsetAgreeCellByCell)
{
    const int head = TextLine::longLineHead;
    std::u32string text;
    while (static_cast<int>(text.size()) < head)
        text += U"x = 1 + ";
    text.resize(static_cast<std::size_t>(head));
    text += std::u32string(500000, U'y');
    text += U"\nsecond line";
    load(text);
    for (const int offset : {17, head, head + 1, head + 1234, head + 499999, head + 500000}) {
        SCOPED_TRACE(offset);
        editor->setScrollPositionX(0);
        int x = 0;
        int y = 0;
        editor->XYAtCharPos(offset, x, y);
        // The offset's place brought into view, as a caret move would scroll.
        const int scroll = std::max(0, x - Width / 2);
        editor->setScrollPositionX(scroll);
        editor->repaint();
        editor->XYAtCharPos(offset, x, y);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, Width);
        EXPECT_EQ(editor->CharPosAtXY(x, y - 2), offset);
        EXPECT_EQ(editor->CharPosAtXY(x + 1, y - 2), offset);
    }
}

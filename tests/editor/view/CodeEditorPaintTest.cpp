#include "HighlightFixture.h"

#include "textmodel/CharSelection.h"
#include "textmodel/CharacterStretch.h"
#include "textmodel/EditorGlobals.h"
#include "textmodel/SegmentList.h"

#include "platform/PixelFont.h"
#include "platform/TextConvert.h"
#include "tests/platform/WaitInEventLoop.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

namespace {
class CodeEditorPaintTest : public ViewFixture {
protected:
    int W() { return editor->GutterWidth(); }
    // The x of an offset on its line, in control coordinates.
    int xOf(int offset)
    {
        int x = 0;
        int y = 0;
        editor->XYAtCharPos(offset, x, y);
        return x;
    }
};
} // namespace

TEST_F(CodeEditorPaintTest, TheGutterHasItsColumnsCellsAndSeparator)
{
    load(numberedLines(5));
    editor->setEnableLineFoldings(true);
    editor->setDisplayDirtyLines(true);
    editor->Insert(editor->CharPosAtLineNum(2), U"x"); // a dirty line
    editor->setCaretPos(0);
    const QImage image = grab();
    const int w = W();
    const int f = editor->FoldingOffset();
    const int below = rowTop(5) + 2;
    ASSERT_LT(below, Height);

    EXPECT_EQ(at(image, 1, rowTop(0) + 1), 0xDADADAu) << "the caret row's number cell";
    EXPECT_EQ(at(image, 1, rowTop(1) + 1), Gutter) << "a number cell";
    EXPECT_EQ(at(image, 1, below), Gutter) << "below the last row";
    EXPECT_EQ(at(image, w - f - 1, rowTop(1) + 1), 0xF8F8F8u) << "a row's fold cell starts one pixel left";
    EXPECT_EQ(at(image, w - f - 1, below), Gutter);
    EXPECT_EQ(at(image, w - f, below), 0xF8F8F8u) << "the fold column's background";
    for (const int y : {0, rowTop(1) + 1, below, Height - 1})
        EXPECT_EQ(at(image, w - 1, y), Separator) << y;
    EXPECT_EQ(at(image, w - 4, rowTop(2) + 1), editor->DirtyLinesColor());
    EXPECT_EQ(at(image, w - 2, rowTop(2) + 1), editor->DirtyLinesColor());
    EXPECT_NE(at(image, w - 4, rowTop(3) + 1), editor->DirtyLinesColor());
    EXPECT_EQ(at(image, w + 2, below), Back) << "the text area below the last row";
    EXPECT_EQ(at(image, Width - 1, below), Back);
}

TEST_F(CodeEditorPaintTest, TheSelectionFillsItsRowsInTheFocusColourOrADarkerBackground)
{
    load(U"aaaa\naaaa\naaaa\naaaa\naaaa");
    editor->changeSelection(7, 9, false); // line 1 offset 2 to line 3 offset 1
    struct Case {
        bool focus;
        Color fill;
    };
    for (const Case& c : {Case{false, 0xE1E1E1}, Case{true, Selection}}) {
        if (c.focus)
            editor->Event_GotFocus();
        const QImage image = grab();
        const int start = xOf(7);
        const int end = xOf(16);
        EXPECT_EQ(at(image, start - 1, rowTop(1) + 1), Back) << c.focus;
        EXPECT_EQ(at(image, start, rowTop(1) + 1), c.fill) << c.focus;
        EXPECT_EQ(at(image, Width - 1, rowTop(1) + 1), c.fill) << c.focus;
        EXPECT_EQ(at(image, W(), rowTop(2) + 1), c.fill) << c.focus;
        EXPECT_EQ(at(image, Width - 1, rowTop(2) + 1), c.fill) << c.focus;
        EXPECT_EQ(at(image, W(), rowTop(3) + 1), c.fill) << c.focus;
        EXPECT_EQ(at(image, end - 1, rowTop(3) + 1), c.fill) << c.focus;
        EXPECT_EQ(at(image, end, rowTop(3) + 1), Back) << c.focus;
        EXPECT_EQ(at(image, W(), rowTop(4) + 1), Back) << c.focus;
    }
}

TEST_F(CodeEditorPaintTest, ARoundedRangeHasRoundCornersAndKeepsItsColourWithoutFocus)
{
    load(U"abcdefgh");
    const Color amber = 0xFFCC00;
    editor->HighlightCharacterRange(2, 4, amber, true);
    const QImage image = grab();
    const int left = xOf(2);
    const int right = xOf(6);
    const int h = editor->TextHeight();
    EXPECT_EQ(at(image, (left + right) / 2, 0), amber);
    EXPECT_EQ(at(image, left, h / 2), amber);
    EXPECT_EQ(at(image, left, 0), Back) << "a corner";
    EXPECT_EQ(at(image, right - 1, h - 1), Back) << "a corner";
    EXPECT_EQ(at(image, right, h / 2), Back);
}

TEST_F(CodeEditorPaintTest, TheOwnerChoosesRowBackgroundsOnlyByAnsweringTrue)
{
    load(numberedLines(3));
    editor->events.UseBackgroundColorForLine = [](CodeEditor&, int lineIndex, Color& colour) {
        colour = 0xCCFFCC;
        return lineIndex == 1;
    };
    const QImage image = grab();
    EXPECT_EQ(at(image, Width - 2, rowTop(0) + 1), Back);
    EXPECT_EQ(at(image, Width - 2, rowTop(1) + 1), 0xCCFFCCu);
    EXPECT_EQ(at(image, W(), rowTop(1) + 1), 0xCCFFCCu);
    EXPECT_EQ(at(image, W() - 2, rowTop(1) + 1), Gutter);
}

TEST_F(CodeEditorPaintTest, TheOwnersPaintEventsComeRowByRowThenOnce)
{
    load(numberedLines(2));
    editor->AddBookmark(1);
    EventLog paints;
    const int w = W();
    const int h = editor->TextHeight();
    editor->events.UseBackgroundColorForLine = [&](CodeEditor&, int line, Color&) {
        paints.add("background " + std::to_string(line));
        return false;
    };
    const auto area = [&](const char* what) {
        return [&paints, what, w, h, this](CodeEditor&, int line, QPainter&, int x, int y, int width, int height) {
            paints.add(std::string(what) + " " + std::to_string(line));
            EXPECT_EQ(x, w);
            EXPECT_EQ(y, rowTop(line));
            EXPECT_EQ(width, Width - w - 1);
            EXPECT_EQ(height, h);
        };
    };
    editor->events.PaintBelowLine = area("below");
    editor->events.PaintAboveLine = area("above");
    editor->events.UseBookmarkIconForLine = [&](CodeEditor&, int line) {
        paints.add("bookmark " + std::to_string(line));
        return QImage();
    };
    editor->events.PaintOver = [&](CodeEditor&, QPainter&, int gutterWidth) {
        paints.add("over " + std::to_string(gutterWidth == w));
    };
    grab();
    EXPECT_EQ(paints.entries, (std::vector<std::string>{"background 0", "below 0", "above 0", "background 1",
                                                        "below 1", "above 1", "bookmark 1", "over 1"}));

    // Without line numbers there is no gutter: the text starts at the margin, PaintOver gets 0.
    editor->setDisplayLineNumbers(false);
    editor->events.PaintBelowLine = nullptr;
    editor->events.PaintAboveLine = nullptr;
    int over = -1;
    editor->events.PaintOver = [&](CodeEditor&, QPainter&, int gutterWidth) { over = gutterWidth; };
    const QImage image = grab();
    EXPECT_EQ(over, 0);
    EXPECT_EQ(at(image, 0, rowTop(0) + 1), Back);
}

TEST_F(CodeEditorPaintTest, AfterAPaintTheVisibleRangeHoldsTheCutRowAndTheHiddenLines)
{
    load(numberedLines(100));
    editor->setScrollPosition(10);
    grab();
    const int cut = Height / editor->TextHeight() + 1;
    EXPECT_EQ(editor->VisibleLineRange().Offset(), 10);
    EXPECT_EQ(editor->VisibleLineRange().Length(), cut);

    editor->ScrollHome();
    load(U"{\na\nb\n}\nlast");
    editor->setEnableLineFoldings(true);
    BlockMarks marks;
    marks.apply(*editor);
    editor->private_lines()->toggleLineFolding(0);
    grab();
    EXPECT_EQ(editor->VisibleLineRange().Offset(), 0);
    EXPECT_EQ(editor->VisibleLineRange().Length(), 5);
}

TEST_F(CodeEditorPaintTest, ThePartnerBracketShowsForOnePaintInEitherMode)
{
    load(U"(abc)\nx");
    const Color green = 0x00CC00;
    auto partner = std::make_shared<CharSelection>(4, 1, 0, 0, green);
    partner->LosesFocus = false;
    editor->MatchingBlockHighlight = partner;
    const int x = xOf(4);
    EXPECT_EQ(at(grab(), x + 1, 0), green);
    EXPECT_EQ(editor->MatchingBlockHighlight, nullptr);
    EXPECT_EQ(editor->invalidLines(), std::set<int>{0}) << "its line marked for the next paint";
    EXPECT_EQ(at(grab(), x + 1, 0), Back);

    const auto hasOvalInk = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (fromQColor(image.pixelColor(x, y)) == 0x4444FF)
                    return true;
        return false;
    };
    int ovalX = 0;
    int ovalY = 0;
    editor->XYAtCharPos(4, ovalX, ovalY);
    editor->blockBeginPosX = ovalX;
    editor->blockBeginPosY = ovalY;
    EXPECT_TRUE(hasOvalInk(grab()));
    EXPECT_EQ(editor->blockBeginPosX, -1);
    EXPECT_EQ(editor->blockBeginPosY, -1);
    EXPECT_FALSE(hasOvalInk(grab()));

    editor->HighlightMatchingBrackets = false;
    editor->blockBeginPosX = ovalX;
    editor->blockBeginPosY = ovalY;
    EXPECT_FALSE(hasOvalInk(grab()));
    EXPECT_EQ(editor->blockBeginPosX, -1);
}

TEST_F(CodeEditorPaintTest, TheRightMarginAndTheBorderAreDrawnOverTheText)
{
    load(numberedLines(2));
    editor->setDisplayRightMarginMarker(true);
    const int below = rowTop(3);
    struct Case {
        int margin;
        int scrollX;
        bool drawn;
    };
    for (const Case& c : {Case{1, 0, true}, Case{100, 0, true}, Case{-4, 0, false}}) {
        editor->setRightMarginAtPixel(c.margin);
        const QImage image = grab();
        const int x = W() + editor->LeftMarginOffset() + c.margin;
        const Color line = at(image, x, below);
        if (c.drawn) {
            EXPECT_EQ(line >> 16, 0xFFu) << c.margin;
            EXPECT_NEAR(static_cast<int>((line >> 8) & 0xFF), 0xAA, 2) << c.margin; // red at a third
            EXPECT_EQ(at(image, x + 1, below), Back) << c.margin;
            EXPECT_EQ(at(image, x, 0), line) << "full height " << c.margin;
        } else {
            for (int px = W(); px < Width; ++px)
                ASSERT_EQ(at(image, px, below), Back) << px;
        }
    }

    editor->setBorder(true);
    editor->setBorderColor(0x00AA00);
    const QImage framed = grab();
    for (const auto& [x, y] : {std::pair{0, 0}, {Width - 1, 0}, {0, Height - 1}, {Width - 1, Height - 1}, {50, 0}})
        EXPECT_EQ(at(framed, x, y), 0x00AA00u) << x << "," << y;
    EXPECT_EQ(at(framed, Width - 2, Height - 2), Back);
}

TEST_F(CodeEditorPaintTest, TheBlockUnderTheMouseIsClearInsideAVeil)
{
    load(U"x\nx\nx\nx");
    editor->MouseOverBlock = CodeEditor::BlockOutline{40, 20, 100, 60, 1};
    const QImage image = grab();
    const int w = W();
    EXPECT_EQ(at(image, w + 250, 150), 0xAAAAAAu) << "the veil: black at a third";
    EXPECT_EQ(at(image, w + 90, 50), Back) << "inside the block";
    const Color frame = at(image, w + 40, 50);
    EXPECT_TRUE(frame == 0x888888u || at(image, w + 41, 50) == 0x888888u) << std::hex << frame;
    EXPECT_EQ(at(image, w - 2, 150), Gutter) << "the gutter stays clear";
}

TEST_F(CodeEditorPaintTest, AKeyRepaintsTheRowsBelowWithTheWidthsTheyHadAndMeasuresItsOwnLine)
{
    load(numberedLines(6));
    grab();
    const auto table = editor->private_lines();
    // A width no measurement would give proves that the paint read it instead of measuring.
    const LineManager::LinePtr below = table->getLine(3);
    below->segments()[0]->Width = 100;
    const int xBefore = xOf(editor->CharPosAtLineNum(3) + 4); // after "line": the fake width

    editor->setCaretPos(editor->CharPosAtLineNum(1) + 4);
    QTest::keyClick(editor.get(), Qt::Key_Return); // moves every row below down by one
    QTest::keyClick(editor.get(), Qt::Key_W);
    waitInEventLoop([&] { return !editor->HighLighterTaskBusy(); }, 5000);
    const QImage image = grab();

    ASSERT_EQ(table->getLine(4), below);
    EXPECT_DOUBLE_EQ(below->segments()[0]->Width, 100);
    EXPECT_EQ(xOf(editor->CharPosAtLineNum(4) + 4), xBefore);
    // The typed line is measured afresh: "w" before what the Return cut off.
    const TextLine& typed = *table->getLine(2);
    const std::u32string typedText = editor->Text(typed.Offset(), typed.Length() - typed.delimiterLength);
    ASSERT_EQ(typedText.substr(0, 1), U"w");
    const QFontMetricsF metrics(PixelFont::make(editor->TextFont(), editor->TextSize()));
    EXPECT_NEAR(typed.Width, metrics.horizontalAdvance(TextConvert::toQString(typedText)), 0.01);
    bool inked = false;
    for (int x = W(); x < Width && !inked; ++x)
        inked = at(image, x, rowTop(4) + editor->TextHeight() / 2) == Ink;
    EXPECT_TRUE(inked) << "the moved row is drawn in its new place";
}

// The paint draws a long run of flags from a window near what is in view, the run walked back to
// its start once: at the end of a run a key and its paint read as much however long the run, where
// reading the window from the run's start cost each paint at the end of a million flags a tenth of a
// second. A letter typed after the run leaves what the paint knows of it.
TEST_F(CodeEditorPaintTest, AKeyAndItsPaintAtTheEndOfALongRunOfFlagsReadAsMuchHoweverLongTheRun)
{
    const std::u32string flag = U"\U0001F1E9\U0001F1EA";
    for (const int count : {20000, 80000}) {
        SCOPED_TRACE(testing::Message() << count << " flags");
        std::u32string line;
        for (int i = 0; i < count; ++i)
            line += flag;
        load(U"x = 1\n" + line + U"\ny = 2");
        editor->setSelStart(6 + 2 * count); // the caret at the run's end shows it
        std::int64_t before = CharacterStretch::textRead();
        grab();
        EXPECT_GE(CharacterStretch::textRead() - before, count) << "the first paint walks the run";
        const struct {
            const char* what;
            Qt::Key k;
        } keys[] = {
            {"Left", Qt::Key_Left},
            {"a letter typed", Qt::Key_A},
            {"Backspace", Qt::Key_Backspace},
            {"Right", Qt::Key_Right},
        };
        for (const auto& key : keys) {
            before = CharacterStretch::textRead();
            QTest::keyClick(editor.get(), key.k);
            grab();
            const std::int64_t read = CharacterStretch::textRead() - before;
            EXPECT_GT(read, 0) << key.what << ": the paint drew no flag";
            EXPECT_LE(read, 16 * CharacterStretch::reach) << key.what;
        }
    }
}

namespace {
// A comment "/* ... */" on a background of its own: each word and each space in it is a segment
// with that background, and so a range of its own for the paint.
class RowOnABackgroundTest : public HighlightFixture {
protected:
    static constexpr Color CommentBackground = 0xFFF0B0;

    void SetUp() override
    {
        HighlightFixture::SetUp();
        definition = std::make_shared<HighlightDefinition>();
        auto comment = std::make_shared<HighlightContext>(false, true);
        comment->setName(U"comment");
        comment->setHighlightColor(0x00AA00);
        comment->setBackgroundColor(CommentBackground);
        comment->setStartRegEx(U"/\\*");
        comment->setEndRegEx(U"\\*/");
        definition->addContext(comment);
        // Without the focus the ranges would show in a darker background instead.
        editor->Event_GotFocus();
    }
};
} // namespace

// The paint measures where the ranges of a row begin and end in one walk along it: a walk per
// range made a row of words on a background cost the square of its words.
TEST_F(RowOnABackgroundTest, APaintVisitsTheRowsSegmentsAFixedNumberOfTimes)
{
    struct Case {
        const char* what;
        int length;
    };
    for (const Case& c : {Case{"a row of 1,000 characters", 1000}, Case{"a row of 4,000 characters", 4000},
                          Case{"a long line whose head lies in the comment", 12000}}) {
        std::u32string row = U"/*";
        while (static_cast<int>(row.size()) < c.length)
            row += U" a";
        loadHighlighted(row + U"\nafter");
        grab(); // measures the segments once
        const TextLine& line = *editor->private_lines()->getLine(0);
        ASSERT_EQ(line.isLong(), c.length > TextLine::longLineHead) << c.what;
        const std::uint64_t segments = line.segments().size();
        const int spaceX = [&] {
            int x = 0;
            int y = 0;
            editor->XYAtCharPos(2, 0, x, y);
            return x + 1;
        }();

        const std::uint64_t before = SegmentList::segmentsVisited();
        const QImage image = grab();
        const std::uint64_t visits = SegmentList::segmentsVisited() - before;
        EXPECT_EQ(at(image, spaceX, rowTop(0) + 1), CommentBackground) << c.what;
        EXPECT_LE(visits, 4 * segments) << c.what << ": " << visits << " visits of " << segments << " segments";
    }
}

namespace {
// A string in a colour of its own, so that a character inside it sits in a run of that colour.
class SeparatorInAStringTest : public HighlightFixture {
protected:
    static constexpr Color StringInk = 0xCC0000;
    static constexpr Color CaretInk = 0x00CC00;

    void SetUp() override
    {
        HighlightFixture::SetUp();
        definition = std::make_shared<HighlightDefinition>();
        auto string = std::make_shared<HighlightContext>(false, true);
        string->setName(U"string");
        string->setHighlightColor(StringInk);
        string->setEntryRegEx(U"\"[^\"]*\"?");
        definition->addContext(string);
        editor->setCaretColor(CaretInk);
    }

    int xOf(int offset)
    {
        int x = 0;
        int y = 0;
        editor->XYAtCharPos(offset, x, y);
        return x;
    }
    // The row's text area as drawn, without the gutter.
    static QImage textArea(const QImage& image, int top, int height, int left)
    {
        return image.copy(left, top, image.width() - left, height);
    }
};
} // namespace

// Qt's text layout ends a line at U+2028 and its measuring stops at U+009C: inside a string, each
// hid or overlapped what followed it. Every such character is drawn as the box of a character
// without a glyph, as U+0000 is (U+2029 and FF as nothing, as Qt draws them), the rest of the
// string follows in its colour, and the caret and clicks find the places the drawing shows.
TEST_F(SeparatorInAStringTest, WhatFollowsASeparatorOrControlCharacterInAStringIsDrawnWhereTheCaretPutsIt)
{
    const struct {
        const char* what;
        char32_t character;
        bool drawnAsABox; // else as nothing, no wider than nothing
    } cases[]{
        {"U+2028", U'\u2028', true}, {"U+009C", U'\u009C', true}, {"NEL", U'\u0085', true},
        {"VT", U'\v', true},         {"U+2029", U'\u2029', false}, {"FF", U'\f', false},
    };
    const std::u32string before = U"x = \"q";
    const std::u32string after = U"W rest\" + 1";
    const int sep = static_cast<int>(before.size());
    editor->Event_GotFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Row 0 holds the character; row 1 what it should draw as: a U+0000 or nothing.
        const std::u32string shown = before + c.character + after;
        const std::u32string like = c.drawnAsABox ? before + U'\0' + after : before + after;
        ASSERT_NO_FATAL_FAILURE(loadHighlighted(shown + U'\n' + like + U'\n'));
        const int likeStart = static_cast<int>(shown.size()) + 1;
        const int shift = c.drawnAsABox ? 0 : 1;
        editor->setCaretPos(likeStart + static_cast<int>(like.size()) + 1); // the empty last row
        const QImage image = grab();

        const int height = editor->TextHeight();
        const int left = editor->GutterWidth();
        EXPECT_EQ(textArea(image, rowTop(0), height, left), textArea(image, rowTop(1), height, left));
        for (int k = sep + 1; k <= static_cast<int>(shown.size()); ++k)
            ASSERT_EQ(xOf(k), xOf(likeStart + k - shift)) << "offset " << k;
        // The string goes on after the character, in its colour.
        int stringInk = 0;
        for (int x = xOf(sep + 1); x < xOf(sep + 2); ++x)
            for (int y = rowTop(0); y < rowTop(1); ++y)
                stringInk += at(image, x, y) == StringInk;
        EXPECT_GT(stringInk, 0) << "no W after the character";

        // The caret after the character stands before the W, and a click after the W puts it there.
        editor->setCaretPos(sep + 1);
        int x = 0;
        int y = 0;
        editor->XYAtCharPos(sep + 1, x, y);
        EXPECT_EQ(at(grab(), x - 1, y - 3), CaretInk);
        EXPECT_EQ(editor->CharPosAtXY(xOf(sep + 2), y - 3), sep + 2);
    }
}

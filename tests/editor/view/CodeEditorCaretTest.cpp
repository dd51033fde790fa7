#include "ViewFixture.h"

#include "editor/view/CaretBlinker.h"

namespace {
class CodeEditorCaretTest : public ViewFixture {
protected:
    static constexpr Color CaretInk = 0xFF0000;

    void SetUp() override
    {
        ViewFixture::SetUp();
        load(U"abc\ndef\n" + std::u32string(100, U'w'));
        editor->setCaretColor(CaretInk);
        editor->Event_GotFocus();
        editor->setCaretPos(3); // the end of the first line: no ink beside it
        PaintCounter(*editor).settle();
    }

    // The caret's columns at the caret's row: x - 1 and, when thick, x.
    std::pair<bool, bool> caretColumns(const QImage& image, int pos, int line)
    {
        int x = 0;
        int y = 0;
        editor->XYAtCharPos(pos, line, x, y);
        return {at(image, x - 1, y - 3) == CaretInk, at(image, x, y - 3) == CaretInk};
    }
    bool caretShown(const QImage& image) { return caretColumns(image, 3, 0).first; }
};
} // namespace

TEST_F(CodeEditorCaretTest, TheCaretShowsOnEverySecondPaintWhateverAskedForIt)
{
    editor->enableBlinker(true);
    EXPECT_TRUE(caretShown(grab()));
    EXPECT_FALSE(caretShown(grab()));
    EXPECT_TRUE(caretShown(grab()));

    // A tick asks for one paint, which moves the phase on like any other.
    PaintCounter counter(*editor);
    editor->caretBlinker->Action();
    EXPECT_EQ(counter.settle(), 1);
    EXPECT_TRUE(caretShown(grab()));

    // A caret move shows the caret on the next paint.
    editor->setCaretPos(2);
    editor->setCaretPos(3);
    EXPECT_TRUE(caretShown(grab()));
}

TEST_F(CodeEditorCaretTest, ASelectionOrReadOnlyStopsTheBlinkAndHidesTheCaret)
{
    editor->setSelLength(2);
    EXPECT_FALSE(editor->caretBlinker->isActive());
    EXPECT_FALSE(editor->CaretState);
    EXPECT_FALSE(caretShown(grab()));
    EXPECT_FALSE(editor->CaretState) << "a paint over a selection leaves the phase alone";

    editor->setSelLength(0);
    EXPECT_TRUE(editor->caretBlinker->isActive());
    EXPECT_TRUE(caretShown(grab()));

    editor->setReadOnly(true);
    editor->enableBlinker(true);
    EXPECT_FALSE(editor->caretBlinker->isActive());
    EXPECT_FALSE(editor->CaretState);
    EXPECT_FALSE(caretShown(grab()));

    editor->setReadOnly(false);
    editor->Event_LostFocus();
    editor->enableBlinker(true);
    EXPECT_FALSE(caretShown(grab())) << "no focus, no caret";
    EXPECT_TRUE(editor->CaretState) << "and no flip";
}

TEST_F(CodeEditorCaretTest, AThickCaretIsTwoColumnsWideAThinOneOne)
{
    struct Case {
        bool thick;
        std::pair<bool, bool> columns;
    };
    for (const Case& c : {Case{true, {true, true}}, Case{false, {true, false}}}) {
        editor->setThickInsertionPoint(c.thick);
        editor->enableBlinker(true);
        EXPECT_EQ(caretColumns(grab(), 3, 0), c.columns) << c.thick;
    }
}

TEST_F(CodeEditorCaretTest, ACaretScrolledUnderTheGutterIsNotDrawnButItsPhaseFlips)
{
    editor->setCaretPos(8); // the start of the long line
    editor->setScrollPositionX(40);
    ASSERT_EQ(editor->ScrollPositionX(), 40);
    editor->enableBlinker(true);
    const QImage image = grab();
    EXPECT_FALSE(editor->CaretState);
    int x = 0;
    int y = 0;
    editor->XYAtCharPos(8, 2, x, y);
    EXPECT_LT(x, editor->GutterWidth());
    for (int px = 0; px < editor->GutterWidth(); ++px)
        EXPECT_NE(at(image, px, y - 3), CaretInk) << px;
}

TEST_F(CodeEditorCaretTest, ADragOutOfTheSelectionDrawsItsDropPoint)
{
    editor->changeSelection(4, 3, false);
    editor->Event_LostFocus();
    editor->DragSource = editor.get();
    editor->DragTextSelection = DataRange(4, 3);
    editor->DragTextPos = 1;
    editor->CaretState = true;
    EXPECT_TRUE(caretColumns(grab(), 1, 0).first);
    editor->DragSource = nullptr;
    editor->DragTextSelection.reset();
}

// A caret that a fold hides (Fold All leaves it there) is drawn where the keys leave from: at the
// fold's edge, the end of the folded line's text, not at its own column inside that line's text.
TEST_F(CodeEditorCaretTest, ACaretAFoldHidesIsDrawnAtTheFoldsEdge)
{
    // "{ First header" 0-14, the hidden "Print 12" 15-23 and "}" 24-25, then "after".
    load(U"{ First header\nPrint 12\n}\nafter");
    editor->setEnableLineFoldings(true);
    BlockMarks marks;
    marks.apply(*editor);
    editor->setCaretPos(22); // "Print 1|2", whose column falls inside "{ First header"
    ASSERT_EQ(editor->private_lines()->toggleLineFolding(0), 0);
    ASSERT_FALSE(editor->private_lines()->getLine(1)->visible());
    editor->enableBlinker(true);
    const QImage image = grab();

    int x = 0;
    int y = 0;
    editor->XYAtCharPos(14, 0, x, y);
    EXPECT_EQ(at(image, x - 1, y - 3), CaretInk) << "at the end of the header's text";
    editor->XYAtCharPos(7, 0, x, y);
    for (int px = x - 2; px <= x + 2; ++px)
        EXPECT_NE(at(image, px, y - 3), CaretInk) << "inside the header's text, at " << px;
}

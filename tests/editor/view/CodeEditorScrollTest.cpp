#include "ViewFixture.h"

#include "editor/view/CaretBlinker.h"

#include <QScrollBar>
#include <QTest>

namespace {
class CodeEditorScrollTest : public ViewFixture {
protected:
    void logScrollEvents()
    {
        editor->events.HorizontalScrollValueChanged = [this](CodeEditor&) { log.add("H"); };
        editor->events.VerticalScrollValueChanged = [this](CodeEditor&) { log.add("V"); };
        editor->events.ScrollValuesChanged = [this](CodeEditor&) { log.add("S"); };
    }
    // What a scroll request told the owner and whether it repainted, from a painted, clean state.
    std::vector<std::string> scroll(int x, int row, bool& invalidated, int& paints)
    {
        grab();
        PaintCounter counter(*editor);
        counter.settle();
        counter.paints = 0;
        log.clear();
        editor->changeScrollValues(x, row);
        invalidated = editor->fullRefresh;
        paints = counter.settle();
        return log.entries;
    }
    static std::u32string longLine() { return std::u32string(120, U'w'); }
    // A block of 30 lines folded on line 0, and 100 numbered lines below it.
    void loadWithABlockOf30LinesFoldedAtTheTop()
    {
        std::u32string text = U"{\n";
        for (int i = 0; i < 30; ++i)
            text += U"hidden\n";
        load(text + U"}\n" + numberedLines(100));
        editor->setEnableLineFoldings(true);
        BlockMarks marks;
        marks.apply(*editor);
        ASSERT_EQ(editor->private_lines()->toggleLineFolding(0), 0);
    }

    EventLog log;
};
using Events = std::vector<std::string>;
} // namespace

TEST_F(CodeEditorScrollTest, RequestsAreClampedAndTellTheOwnerInOrderWithoutBars)
{
    load(longLine() + U"\n" + numberedLines(999));
    logScrollEvents();
    const int rows = editor->MaxVisibleLines();
    const int lastTop = 1000 - rows;
    bool invalidated = false;
    int paints = 0;

    EXPECT_EQ(scroll(0, 0, invalidated, paints), Events{});
    EXPECT_FALSE(invalidated);
    EXPECT_EQ(paints, 0);

    // Clamped to where it is: told, repainted, but no line marked.
    EXPECT_EQ(scroll(0, -5, invalidated, paints), (Events{"V", "S"}));
    EXPECT_EQ(editor->ScrollPosition(), 0);
    EXPECT_FALSE(invalidated);
    EXPECT_EQ(paints, 1);

    EXPECT_EQ(scroll(100000, 5000, invalidated, paints), (Events{"H", "V", "S"}));
    EXPECT_TRUE(invalidated);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(editor->ScrollPosition(), lastTop);
    const double widest = editor->lastLongestLinePixels - Width + editor->GutterWidth() + editor->RightScrollMargin;
    EXPECT_EQ(editor->ScrollPositionX(), static_cast<int>(widest));
    EXPECT_GT(editor->ScrollPositionX(), 0);

    editor->ScrollHome();
    EXPECT_EQ(editor->ScrollPosition(), 0);
    editor->ScrollEnd();
    EXPECT_EQ(editor->ScrollPosition(), lastTop);
    editor->setScrollPosition(lastTop - 3);
    editor->PageDown();
    EXPECT_EQ(editor->ScrollPosition(), lastTop);
    editor->setScrollPosition(3);
    editor->PageUp();
    EXPECT_EQ(editor->ScrollPosition(), 0);
    editor->setScrollPosition(20);
    editor->PageUp();
    EXPECT_EQ(editor->ScrollPosition(), 20 - rows);
}

TEST_F(CodeEditorScrollTest, ShortLinesAndAShortTextLeaveNothingToScroll)
{
    load(numberedLines(3));
    editor->setScrollPositionX(40);
    editor->setScrollPosition(2);
    EXPECT_EQ(editor->ScrollPositionX(), 0);
    EXPECT_EQ(editor->ScrollPosition(), 0);

    QScrollBar horizontal(Qt::Horizontal);
    QScrollBar vertical(Qt::Vertical);
    editor->SetScrollbars(&horizontal, &vertical);
    editor->CalculateMaxHorizontalSB();
    editor->CalculateMaxVerticalSB();
    EXPECT_FALSE(horizontal.isEnabled());
    EXPECT_EQ(horizontal.maximum(), 0);
    EXPECT_EQ(horizontal.pageStep(), 0);
    EXPECT_EQ(horizontal.singleStep(), 8);
    EXPECT_EQ(vertical.maximum(), 0);

    // Folded lines in a short text would make the maximum negative: the bar keeps its minimum.
    load(U"{\na\nb\n}");
    editor->setEnableLineFoldings(true);
    BlockMarks marks;
    marks.apply(*editor);
    editor->private_lines()->toggleLineFolding(0);
    editor->CalculateMaxVerticalSB();
    EXPECT_EQ(vertical.minimum(), 0);
    EXPECT_EQ(vertical.maximum(), 0);
}

TEST_F(CodeEditorScrollTest, WithBarsTheControlSetsTheirRangesAndValuesAndRepaintsThroughTheOwner)
{
    load(longLine() + U"\n" + numberedLines(99));
    QScrollBar horizontal(Qt::Horizontal);
    QScrollBar vertical(Qt::Vertical);
    editor->SetScrollbars(&horizontal, &vertical);
    const int rows = editor->MaxVisibleLines();
    grab(); // every paint recomputes the ranges
    EXPECT_EQ(vertical.maximum(), 100 - rows);
    EXPECT_EQ(vertical.pageStep(), rows - 1);
    EXPECT_TRUE(horizontal.isEnabled());
    EXPECT_EQ(horizontal.maximum(),
              static_cast<int>(editor->lastLongestLinePixels + editor->GutterWidth() + editor->RightScrollMargin) - Width);
    EXPECT_EQ(horizontal.pageStep(), Width);
    EXPECT_EQ(horizontal.singleStep(), 8);

    // Before the owner answers the bars, a scroll only moves them.
    PaintCounter counter(*editor);
    counter.settle();
    counter.paints = 0;
    editor->changeScrollValues(16, 10);
    EXPECT_EQ(vertical.value(), 10);
    EXPECT_EQ(horizontal.value(), 16);
    EXPECT_EQ(counter.settle(), 0);

    // The owner's answer re-enters the setters, which find the position stored, and repaints.
    QObject::connect(&vertical, &QScrollBar::valueChanged, editor.get(), &CodeEditor::setScrollPosition);
    QObject::connect(&horizontal, &QScrollBar::valueChanged, editor.get(), &CodeEditor::setScrollPositionX);
    editor->setScrollPosition(30);
    EXPECT_EQ(vertical.value(), 30);
    EXPECT_EQ(counter.settle(), 1);
    vertical.setValue(40); // the user drags the bar
    EXPECT_EQ(editor->ScrollPosition(), 40);
    horizontal.setValue(24);
    EXPECT_EQ(editor->ScrollPositionX(), 24);
}

TEST_F(CodeEditorScrollTest, BringingAnOffsetIntoViewMovesItToTheNearestEdge)
{
    load(std::u32string(200, U'm') + U"\n" + numberedLines(199));
    // Before the first paint no row counts as shown: the line becomes the row two below the top.
    editor->ViewToCharPos(editor->CharPosAtLineNum(20));
    EXPECT_EQ(editor->ScrollPosition(), 22);

    editor->setScrollPosition(50);
    grab();
    const int painted = editor->VisibleLineRange().Length();
    editor->ViewToCharPos(40, editor->CharPosAtLineNum(40));
    EXPECT_EQ(editor->ScrollPosition(), 40); // above: the top row
    grab();
    editor->ViewToCharPos(45, editor->CharPosAtLineNum(45));
    EXPECT_EQ(editor->ScrollPosition(), 40); // in view: stays
    editor->ViewToCharPos(120, editor->CharPosAtLineNum(120));
    EXPECT_EQ(editor->ScrollPosition(), 120 - painted + 2); // below: the second-last painted row

    // Right of the control: RightScrollMargin short of the right edge.
    editor->ViewToCharPos(0, 150);
    int x = 0;
    int y = 0;
    editor->XYAtCharPos(150, 0, x, y);
    EXPECT_EQ(x, Width - editor->RightScrollMargin);
    EXPECT_EQ(editor->ScrollPosition(), 0);
    // Left of the text area it lands the same way, clamped at 0.
    editor->ViewToCharPos(0, 2);
    EXPECT_EQ(editor->ScrollPositionX(), 0);
}

TEST_F(CodeEditorScrollTest, WithFoldedLinesAboveTheTargetLandsOnItsVisibleRow)
{
    ASSERT_NO_FATAL_FAILURE(loadWithABlockOf30LinesFoldedAtTheTop());
    // The fold lies above the view: the painted range holds no hidden line.
    editor->setScrollPosition(5);
    grab();
    const int rows = editor->VisibleLineRange().Length();
    for (const int target : {90, 40}) {
        editor->ViewToCharPos(target, editor->CharPosAtLineNum(target));
        grab();
        const DataRange& shown = editor->VisibleLineRange();
        int x = 0;
        int y = 0;
        editor->XYAtCharPos(editor->CharPosAtLineNum(target), target, x, y);
        if (target == 90)
            EXPECT_EQ(y, (rows - 1) * editor->TextHeight()) << "below: the second-last painted row";
        else
            EXPECT_EQ(shown.Offset(), target) << "above: the top row";
    }
}

// The lines of a block folded away above the view: the arrows move by lines, the view by rows.
TEST_F(CodeEditorScrollTest, WithFoldedLinesAboveTheViewUpAndDownKeepTheMovingEndInView)
{
    ASSERT_NO_FATAL_FAILURE(loadWithABlockOf30LinesFoldedAtTheTop());
    const int hidden = editor->private_lines()->invisibleLines();
    constexpr int top = 5;
    const int rows = editor->MaxVisibleLines();
    struct Case {
        const char* what;
        int caretRow;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        int presses;
        int expectedTop;
    } const cases[] = {
        {"Down inside the view", top + 2, Qt::NoModifier, Qt::Key_Down, 1, top},
        {"Shift-Down inside the view", top + 2, Qt::ShiftModifier, Qt::Key_Down, 1, top},
        {"Shift-Down past the last whole row: the second-to-last row shown", top + rows - 1, Qt::ShiftModifier,
         Qt::Key_Down, 1, top + 1},
        {"Shift-Up past the top: the top row", top, Qt::ShiftModifier, Qt::Key_Up, 2, top - 2},
    };
    for (const Case& c : cases) {
        const int caretLine = c.caretRow + hidden;
        editor->changeSelection(editor->CharPosAtLineNum(caretLine), 0, false);
        editor->setScrollPosition(top);
        grab();
        for (int i = 0; i < c.presses; ++i)
            QTest::keyClick(editor.get(), c.key, c.modifiers);
        EXPECT_EQ(editor->ScrollPosition(), c.expectedTop) << c.what;
    }
}

TEST_F(CodeEditorScrollTest, ALateBarSignalAfterCloseFindsNoBlinkerAndGoesOn)
{
    load(numberedLines(100));
    editor->setScrollPosition(50);
    logScrollEvents();
    editor->Event_Close();
    ASSERT_EQ(editor->caretBlinker, nullptr);
    editor->setScrollPosition(5);
    EXPECT_EQ(log.entries, (Events{"V", "S"}));
    EXPECT_EQ(editor->ScrollPosition(), 5);
}

TEST_F(CodeEditorScrollTest, EveryScrollRequestRestartsTheBlinkersPeriod)
{
    load(numberedLines(100));
    editor->Event_GotFocus();
    ASSERT_TRUE(editor->caretBlinker->isActive());
    QTest::qWait(300);
    editor->changeScrollValues(0, 0); // nothing moves, the period restarts all the same
    EXPECT_GT(editor->caretBlinker->remainingTime(), 400);
}

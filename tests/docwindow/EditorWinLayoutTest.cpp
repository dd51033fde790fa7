/*
 * Checks where the window puts its controls at several content sizes, how the divider shares the
 * height between editor and list, and that the vertical scroll bar moves the editor during a drag.
 * Each test sets the size itself and reads rectangles back in the coordinates of the window's
 * content, so controls with different parents can be compared. Resizes, drags and loaded text take
 * effect through the event loop, so positions are read only once pending events have run.
 */
#include "tests/docwindow/EditorWinFixture.h"

#include "docwindow/PictureButton.h"
#include "editor/view/EditorControls.h"

#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

namespace {
struct Expected {
    const char* what;
    QRect design;    // at 616 x 716
    QRect smallest;  // at 500 x 560
};
} // namespace

using EditorWinLayoutTest = EditorWinFixture;

TEST_F(EditorWinLayoutTest, ControlsSitAtTheDesignRectanglesAndFollowTheEdgesTheyAreLockedTo)
{
    EditorWin& w = *win;
    // A control locked to the right keeps its distance to that edge: FindBtn starts 616 - 450 =
    // 166 from it at the design width and 500 - 334 = 166 at the smallest. The centring gives 250
    // - 18 = 232 and 250 + 2 = 252 at width 500.
    const std::vector<std::pair<QWidget*, Expected>> controls = {
        {w.TestField(), {"TestField", {0, 40, 600, 524}, {0, 40, 484, 368}}},
        {w.verticalSB(), {"verticalSB", {600, 40, 16, 524}, {484, 40, 16, 368}}},
        {w.horizontalSB(), {"horizontalSB", {0, 564, 600, 16}, {0, 408, 484, 16}}},
        {w.mlb(), {"mlb", {0, 592, 616, 110}, {0, 436, 500, 110}}},
        {w.fieldInfo(), {"fieldInfo", {0, 24, 616, 16}, {0, 24, 500, 16}}},
        {w.FindBtn(), {"FindBtn", {450, 4, 16, 16}, {334, 4, 16, 16}}},
        {w.FindTF(), {"FindTF", {471, 3, 120, 18}, {355, 3, 120, 18}}},
        {w.FindEraseBtn(), {"FindEraseBtn", {594, 3, 18, 18}, {478, 3, 18, 18}}},
        {w.CommBtn(), {"CommBtn", {47, 4, 16, 16}, {47, 4, 16, 16}}},
        {w.indBtn(0), {"indBtn(0)", {7, 4, 16, 16}, {7, 4, 16, 16}}},
        {w.indBtn(1), {"indBtn(1)", {22, 4, 16, 16}, {22, 4, 16, 16}}},
        // Centred by the resize: half the width less 18 and plus 2.
        {w.NaviBtn(0), {"NaviBtn(0)", {280, 4, 16, 16}, {232, 4, 16, 16}}},
        {w.NaviBtn(1), {"NaviBtn(1)", {300, 4, 16, 16}, {252, 4, 16, 16}}},
        // The separator ends at x 800 whatever the width.
        {w.Line1(), {"Line1", {-50, 0, 850, 1}, {-50, 0, 850, 1}}},
    };
    // A new window opens at the design size.
    EXPECT_EQ(w.content()->size(), QSize(EditorWin::designWidth, EditorWin::designHeight));
    setContentSize(EditorWin::designWidth, EditorWin::designHeight);
    for (const auto& [control, expected] : controls)
        EXPECT_EQ(w.contentRect(control), expected.design) << expected.what;

    setContentSize(EditorWin::minimumWidth, EditorWin::minimumHeight);
    for (const auto& [control, expected] : controls)
        EXPECT_EQ(w.contentRect(control), expected.smallest) << expected.what;

    // The window goes no smaller.
    win->resize(100, 100);
    QApplication::processEvents();
    EXPECT_EQ(w.content()->size(), QSize(EditorWin::minimumWidth, EditorWin::minimumHeight));
}

TEST_F(EditorWinLayoutTest, TheListKeepsItsHeightAndItsDistanceToTheBottomWhenTheWindowGrows)
{
    // The list keeps its 110 pixels and the 14 below it, so it starts at 876. The editor takes
    // what is left: 876 less 12, 16 and 40 is 808, and its width is 900 less the 16 of the scroll
    // bar.
    setContentSize(900, 1000);
    EXPECT_EQ(win->contentRect(win->mlb()), QRect(0, 1000 - 14 - 110, 900, 110));
    EXPECT_EQ(win->contentRect(win->TestField()), QRect(0, 40, 884, 1000 - 14 - 110 - 12 - 16 - 40));
    EXPECT_EQ(win->NaviBtn(0)->x(), 450 - 18);
    EXPECT_EQ(win->NaviBtn(1)->x(), 450 + 2);
}

TEST_F(EditorWinLayoutTest, TheDividerStopsWhereEitherSideWouldBecomeSmallerThan35Pixels)
{
    setContentSize(EditorWin::designWidth, EditorWin::designHeight);
    // QSplitter's handle 0 is hidden; handle 1 is the one between the first two widgets.
    QWidget* const handle = win->WindowSplitter1()->handle(1);
    ASSERT_NE(handle, nullptr);
    const int total = win->TestField()->height() + win->mlb()->height();
    // The move is built by hand to carry the left button as held, because a splitter handle
    // ignores a move without it.
    auto drag = [&](int dy) {
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, dy)), handle->mapToGlobal(QPointF(start + QPoint(0, dy))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, dy));
        QApplication::processEvents();
    };
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. The heights must still
    // add up to the total, 524 + 110 = 634, since a drag only passes pixels from one side to the
    // other.
    auto barUnderEditor = [&] {
        const QRect editor = win->contentRect(win->TestField());
        EXPECT_EQ(win->contentRect(win->horizontalSB()).top(), editor.bottom() + 1);
        EXPECT_EQ(win->TestField()->height() + win->mlb()->height(), total);
    };

    drag(-100);
    EXPECT_EQ(win->TestField()->height(), 424);
    EXPECT_EQ(win->mlb()->height(), 210);
    barUnderEditor();

    // Far more than the room there is, so the limit and not the distance decides where the divider
    // stops.
    drag(-2000);
    EXPECT_EQ(win->TestField()->height(), EditorWin::splitterMinimum);
    barUnderEditor();

    drag(3000);
    EXPECT_EQ(win->mlb()->height(), EditorWin::splitterMinimum);
    barUnderEditor();
}

TEST_F(EditorWinLayoutTest, TheScrollBarsScrollTheEditorWhileTheyMove)
{
    std::u32string text;
    for (int i = 0; i < 300; ++i)
        text += U"PRINT " + TextConvert::toU32(QString::number(i)) + U"\n";
    load(text);
    QApplication::processEvents();
    ASSERT_GT(win->verticalSB()->maximum(), 100);
    // A drag of the thumb changes the value as it goes: each change scrolls at once.
    win->verticalSB()->setSliderDown(true);
    // The bar is still held down when the position is checked, so a scroll that waited for the
    // release would fail here.
    win->verticalSB()->setSliderPosition(42);
    EXPECT_EQ(field().ScrollPosition(), 42);
    win->verticalSB()->setSliderDown(false);
}

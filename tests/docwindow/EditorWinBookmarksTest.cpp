#include "tests/docwindow/EditorWinFixture.h"

#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QMouseEvent>

// A window whose first three lines are a block that folds, then "PRINT 4" to "PRINT 10".
class EditorWinBookmarksTest : public EditorWinFixture {
protected:
    void SetUp() override
    {
        EditorWinFixture::SetUp();
        std::u32string text = U"Sub First()\n  PRINT 2\nEnd Sub\n";
        for (int i = 4; i <= 10; ++i)
            text += U"PRINT " + TextConvert::toU32(QString::number(i)) + U"\n";
        load(text);
        // Block marks as opening a file works them out.
        field().ComputeIndentation();
        waitForSymbols();
        field().grab();
        // The strip that takes bookmark clicks must end well before the fold mark, which the tests
        // click 2 pixels inside the gutter's right edge. In a narrower gutter the two areas could
        // meet.
        ASSERT_GT(field().GutterWidth(), 2 * EditorWin::bookmarkClickWidth);
    }

    // A point in the gutter, x pixels from the control's left edge, halfway down the line's row.
    QPoint inGutter(int line, int x)
    {
        int px = 0;
        int below = 0;
        // Only the row's bottom edge is used; half a text height up from it is the middle of the
        // row.
        field().XYAtCharPos(field().CharPosAtLineNum(line), px, below);
        return {x, below - field().TextHeight() / 2};
    }

    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF global = field().mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(&field(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(&field(), &release);
    }
};

TEST_F(EditorWinBookmarksTest, OnlyAPlainClickAtTheGuttersLeftEdgeTogglesTheClickedLinesBookmark)
{
    struct Case {
        const char* what;
        int line;
        int x; // -1: on the fold mark
        Qt::KeyboardModifiers modifiers;
        std::vector<int> bookmarks;
    };
    const Case cases[] = {
        {"at the left edge", 3, 0, Qt::NoModifier, {3}},
        {"9 pixels in", 4, EditorWin::bookmarkClickWidth - 1, Qt::NoModifier, {4}},
        {"10 pixels in", 4, EditorWin::bookmarkClickWidth, Qt::NoModifier, {}},
        {"on the line number", 5, EditorWin::bookmarkClickWidth + 5, Qt::NoModifier, {}},
        {"Shift held", 6, 2, Qt::ShiftModifier, {}},
        {"on the fold mark", 0, -1, Qt::NoModifier, {}},
    };
    for (const Case& c : cases) {
        field().ClearBookmarks();
        win->bookmarkIndexes.clear();
        field().setSelStart(field().CharPosAtLineNum(8));
        const int x = c.x >= 0 ? c.x : field().GutterWidth() - 2;
        click(inGutter(c.line, x), c.modifiers);
        EXPECT_EQ(field().BookmarkList(), c.bookmarks) << c.what;
        EXPECT_EQ(win->bookmarkIndexes, c.bookmarks) << c.what;
        if (c.x >= 0 && c.modifiers == Qt::NoModifier) {
            EXPECT_EQ(field().CaretLine(), c.line) << c.what << ": the line is selected either way";
        }
    }
    EXPECT_TRUE(field().private_lines()->getLine(0)->folded) << "the fold mark folded its block";
}

TEST_F(EditorWinBookmarksTest, BookmarksAreListedInLineOrderAndASecondClickClearsOne)
{
    // Clicked out of order on purpose: 7, 2, 5 must come back as 2, 5, 7.
    for (int line : {7, 2, 5})
        click(inGutter(line, 1));
    EXPECT_EQ(win->bookmarkIndexes, (std::vector<int>{2, 5, 7}));
    for (int line : {2, 5, 7})
        EXPECT_TRUE(field().LineHasBookmark(line)) << line;

    click(inGutter(5, 1));
    EXPECT_EQ(win->bookmarkIndexes, (std::vector<int>{2, 7}));
    EXPECT_FALSE(field().LineHasBookmark(5));

    // The caret line is what toggles, wherever the caret came from.
    field().setSelStart(field().CharPosAtLineNum(9));
    win->toggleBookmark();
    EXPECT_EQ(win->bookmarkIndexes, (std::vector<int>{2, 7, 9}));
}

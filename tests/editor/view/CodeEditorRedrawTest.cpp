/*
 * Tests how repaint requests and line marks turn into paints. Redraw requests made between two
 * paints merge into one, also when they come from another thread, and one still pending when the
 * control closes is dropped. Marks gather in a set that the next paint of a non-empty area clears.
 * The counting tests settle a PaintCounter and zero it before they act, so that paints owed from
 * loading or scrolling are not counted.
 */
#include "ViewFixture.h"

#include "platform/CoopThread.h"

#include <QPainter>
#include <QPicture>

namespace {
class CodeEditorRedrawTest : public ViewFixture {};
} // namespace

TEST_F(CodeEditorRedrawTest, ManyRequestsBetweenTwoPaintsMakeOnePaint)
{
    load(numberedLines(30));
    PaintCounter counter(*editor);
    counter.settle();
    counter.paints = 0;
    for (int i = 0; i < 5; ++i)
        editor->Redraw(false);
    EXPECT_EQ(counter.settle(), 1);

    // Off the main thread a request only arms one posted repaint.
    CoopThread highlighter([&] {
        for (int i = 0; i < 5; ++i) {
            editor->InvalidateLine(i);
            editor->Redraw(false);
        }
    });
    highlighter.start();
    while (highlighter.isRunning())
        CoopThread::yield();
    // The counter was not zeroed after the first half, so 2 is that one paint plus a single one
    // for the five requests from the thread.
    EXPECT_EQ(counter.settle(), 2);
}

TEST_F(CodeEditorRedrawTest, ARepaintPostedFromTheHighlighterIsDroppedOnceTheControlCloses)
{
    load(numberedLines(3));
    PaintCounter counter(*editor);
    counter.settle();
    counter.paints = 0;
    CoopThread highlighter([&] { editor->Redraw(false); });
    highlighter.start();
    while (highlighter.isRunning())
        CoopThread::yield();
    editor->Event_Close();
    EXPECT_EQ(counter.settle(), 0);
}

TEST_F(CodeEditorRedrawTest, APaintEmptiesTheMarksUnlessItHasNoSize)
{
    load(numberedLines(30));
    grab();
    editor->InvalidateLine(3);
    editor->InvalidateLine(99);
    editor->InvalidateAllLines();

    // A drawing area without width or height: nothing happens, the marks wait.
    QPicture empty;
    {
        QPainter g(&empty);
        editor->Event_Paint(g);
    }
    EXPECT_EQ(editor->invalidLines(), (std::set<int>{-1, 3, 99}));
    EXPECT_TRUE(editor->fullRefresh);

    grab();
    EXPECT_TRUE(editor->invalidLines().empty());
    EXPECT_FALSE(editor->fullRefresh);
    editor->InvalidateLine(4);
    EXPECT_EQ(editor->invalidLines(), std::set<int>{4}); // kept for the next paint
}

// The highlighter marks every line it colours, a whole large text of them between two paints.
TEST_F(CodeEditorRedrawTest, MarksForFarMoreLinesThanAPaintShowsStandForEveryLine)
{
    load(numberedLines(30));
    grab();
    constexpr int marked = 100000;
    for (int i = 0; i < marked; ++i)
        editor->InvalidateLine(i);
    EXPECT_TRUE(editor->fullRefresh);
    EXPECT_TRUE(editor->invalidLines().contains(-1));
    EXPECT_LT(editor->invalidLines().size(), std::size_t{marked / 10}) << "the set stays small for the paint to empty";
    grab();
    EXPECT_TRUE(editor->invalidLines().empty());
    EXPECT_FALSE(editor->fullRefresh);
}

TEST_F(CodeEditorRedrawTest, TheBlinkRepaintsOnlyWhileTheCaretLineIsInView)
{
    load(numberedLines(100));
    grab();
    const int rows = editor->VisibleLineRange().Length();
    PaintCounter counter(*editor);
    struct Case {
        const char* what;
        int scroll;
        int caretLine;
        bool ignoreRepaint;
        int paints;
    };
    const Case cases[] = {
        {"caret in view", 0, 2, false, 1},
        {"during a batch", 0, 2, true, 0},
        {"caret above the first line", 10, 2, false, 0},
        {"caret exactly the painted count below", 10, 10 + rows, false, 1},
        {"caret one more below", 10, 11 + rows, false, 0},
    };
    for (const Case& c : cases) {
        // Moving the caret scrolls it into view: the scroll comes second.
        editor->setCaretPos(editor->CharPosAtLineNum(c.caretLine));
        editor->setScrollPosition(c.scroll);
        // Flushes the paints that moving the caret and scrolling asked for while repaints are
        // still allowed, so only RedrawCaret is counted.
        counter.settle();
        counter.paints = 0;
        editor->setIgnoreRepaint(c.ignoreRepaint);
        editor->RedrawCaret();
        EXPECT_EQ(counter.settle(), c.paints) << c.what;
        EXPECT_EQ(editor->IgnoreRepaint(), c.ignoreRepaint) << c.what;
        editor->setIgnoreRepaint(false);
    }

    editor->hide(); // no drawing context
    counter.paints = 0;
    editor->setScrollPosition(0);
    editor->RedrawCaret();
    EXPECT_EQ(counter.settle(), 0);
}

// Redraw scheduling: operations mark the lines whose picture went stale and ask for a repaint;
// only the paint draws. Requests made during a batch (IgnoreRepaint) are dropped until the batch
// ends with one Redraw. A request made off the main thread (the highlighter's) arms one posted
// repaint, however many requests follow before it runs.
//
// The marks also tell the window's picture (WindowPicture) which rows to draw again. Redraw draws
// everything, even when a batch drops the request: it is how any change the picture cannot see
// asks for its paint. The key, the caret's blink and the highlighter ask for the changed rows only.
#include "editor/view/CodeEditor.h"

#include "platform/MainThread.h"
#include "textmodel/LineManager.h"

void CodeEditor::InvalidateLine(int lineIndex)
{
    if (lineIndex < 0)
        mPicture.markAll();
    else
        mPicture.markLine(lineIndex);
    recordInvalidLine(lineIndex);
}

void CodeEditor::recordInvalidLine(int lineIndex)
{
    std::set<int>& marks = invalidLines();
    // A full set that holds the mark of every line (-1, then its first) takes no more: the
    // highlighter marks each line it colours, a million of them for a large text.
    if (lineIndex >= 0 && marks.size() >= WindowPicture::markedLinesLimit && fullRefresh && *marks.begin() == -1)
        return;
    if (lineIndex >= 0 && marks.size() >= WindowPicture::markedLinesLimit)
        lineIndex = -1;
    if (lineIndex < 0)
        fullRefresh = true;
    marks.insert(lineIndex);
}

void CodeEditor::InvalidateAllLines()
{
    InvalidateLine(-1);
}

void CodeEditor::Redraw(bool force)
{
    mPicture.markAll();
    if (IgnoreRepaint() && !force)
        return;
    setIgnoreRepaint(false);
    mRedrawEverything = true;
    redrawThreadSafe();
}

void CodeEditor::RedrawCaret()
{
    if (IgnoreRepaint())
        return;
    // A control that is not shown has nothing to draw into.
    if (!isVisible())
        return;
    int first = ScrollPosition();
    if (EnableLineFoldings())
        first = lines()->getNumberOfLinesNeededToView(ScrollPosition());
    if (CaretLine() < first || CaretLine() > first + VisibleLineRange().Length())
        return;
    mRedrawCaret = true;
    redrawThreadSafe();
}

void CodeEditor::redrawChangedRows()
{
    if (IgnoreRepaint())
        return;
    redrawThreadSafe();
}

void CodeEditor::redrawThreadSafe()
{
    if (MainThread::isCurrent()) {
        mPicture.noteRequest();
        update();
        return;
    }
    // Widgets are touched on the main thread only. The posted work finds the control through the
    // weak reference the highlighter uses, read there under the baton.
    if (mRedrawTimer.exchange(true))
        return;
    MainThread::post([owner = weakRef()] {
        if (HighlighterOwner* const control = owner.get())
            static_cast<CodeEditor*>(control)->redrawNow();
    });
}

void CodeEditor::redrawNow()
{
    // Disarmed by Close: the control is gone from the screen.
    if (!mRedrawTimer.exchange(false))
        return;
    mPicture.noteRequest();
    update();
}

void CodeEditor::private_redraw(int, int, int, int)
{
    mPicture.markAll();
    mPicture.noteRequest();
    update();
}

void CodeEditor::Refresh(bool) {}

void CodeEditor::RefreshRect(int, int, int, int, bool) {}

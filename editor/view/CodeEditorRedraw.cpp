// Redraw scheduling: operations mark the lines whose picture went stale and ask for a repaint;
// only the paint draws. Requests made during a batch (IgnoreRepaint) are dropped until the batch
// ends with one Redraw.
#include "editor/view/CodeEditor.h"

#include "platform/MainThread.h"

void CodeEditor::InvalidateLine(int lineIndex)
{
    if (lineIndex < 0)
        fullRefresh = true;
    invalidLines().insert(lineIndex);
}

void CodeEditor::InvalidateAllLines()
{
    InvalidateLine(-1);
}

void CodeEditor::Redraw(bool force)
{
    if (IgnoreRepaint() && !force)
        return;
    setIgnoreRepaint(false);
    mRedrawEverything = true;
    redrawThreadSafe();
}

void CodeEditor::redrawThreadSafe()
{
    if (MainThread::isCurrent()) {
        update();
        return;
    }
    // Widgets are touched on the main thread only; the request is dropped if the control is gone.
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

// The caret: switching its blinker and drawing it. The blink phase flips on every paint that
// reaches the caret, so the caret shows on every second paint whatever asked for it.
#include "editor/view/CodeEditor.h"

#include "editor/view/CaretBlinker.h"

#include <QPainter>

void CodeEditor::enableBlinker(bool enable)
{
    // A control without a blinker has nothing to switch.
    if (!caretBlinker)
        return;
    if (enable && !ReadOnly()) {
        if (!caretBlinker->isActive())
            caretBlinker->start();
        CaretState = true;
    } else {
        caretBlinker->stop();
        CaretState = false;
    }
}

void CodeEditor::PaintCaret(int pos, QPainter& g, int leftLimit)
{
    if (!hasFocus && !DragSource)
        return;
    // No caret over a selection, except the drop point of a drag out of this control.
    if (SelLength() > 0 && !DragTextSelection)
        return;
    const bool show = CaretState;
    CaretState = !show;
    if (!show)
        return;
    if (const std::optional<QRect> place = caretPlace(pos, leftLimit))
        g.fillRect(*place, toQColor(CaretColor()));
}

std::optional<QRect> CodeEditor::caretPlace(int pos, int leftLimit)
{
    if ((!hasFocus && !DragSource) || (SelLength() > 0 && !DragTextSelection))
        return std::nullopt;
    // A thick pen grows to the right.
    const QRect place = caretRect(pos, ThickInsertionPoint() ? 2 : 1);
    if (place.x() + 1 < leftLimit || place.bottom() + 1 < 0)
        return std::nullopt;
    return place;
}

QRect CodeEditor::caretRect(int pos, int width)
{
    int x = 0;
    int y = 0;
    // A caret at the boundary of two lines stands at the end of its own line.
    if (pos == CaretPos())
        XYAtCharPos(pos, CaretLine(), x, y);
    else
        XYAtCharPos(pos, x, y);
    // Inside what an input method is composing, where it puts its cursor; never for a drop point.
    if (pos == CaretPos() && !DragSource)
        x = caretXInPreedit(x);
    // The line from (x - 1, y - 1) up to (x - 1, y - TextHeight + 1).
    const int rowHeight = TextHeight();
    return {x - 1, y - rowHeight + 1, width, rowHeight - 1};
}

// The mouse: presses in the gutter select lines or fold blocks, presses in the text place the
// caret, extend the selection or arm a drag of it; drags select; releases count double and
// triple clicks; moves set the cursor and outline the block under the fold-mark column; the
// wheel scrolls. The owner hears of every press and move first and may take a press over.
//
// Qt sends a press, its moves and its release to the widget that took the press; the control
// reads moves with a button held as drags only when it took that press itself.
#include "editor/view/CodeEditor.h"

#include "platform/ReportGuard.h"
#include "textmodel/LineManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace {
// A drag begins once the mouse is this many pixels from the press in x or in y.
constexpr int dragThreshold = 4;
// Pixels scrolled per horizontal wheel step.
constexpr int pixelsPerWheelStep = 5;
// A wheel's angle delta per step, in eighths of a degree.
constexpr int angleDeltaPerStep = 120;

// Whole steps of a turn with what was left of the last one; keeps the rest for the next.
int wheelSteps(int& remainder, int angleDelta)
{
    // Qt counts a turn away from the user as positive; it scrolls up, towards lower rows.
    remainder -= angleDelta;
    const int steps = remainder / angleDeltaPerStep;
    remainder -= steps * angleDeltaPerStep;
    return steps;
}

// Runs the work of one of Qt's events: a failure is reported instead of unwinding through Qt, and
// repaints, which the handlers switch off around their work, are on again afterwards.
template <typename Work>
auto guarded(CodeEditor& editor, Work&& work)
{
    if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
        ReportGuard::run(std::forward<Work>(work));
        editor.setIgnoreRepaint(false);
    } else {
        const auto result = ReportGuard::run(std::forward<Work>(work));
        editor.setIgnoreRepaint(false);
        return result;
    }
}
} // namespace

// --- Qt's events

void CodeEditor::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool contextual = event->button() == Qt::RightButton;
    // What is being composed goes in where the caret stood when composing began.
    guarded(*this, [this] { commitPreedit(); });
    mousePressTaken = guarded(*this, [&] { return Event_MouseDown(at.x(), at.y(), shift, contextual); });
    event->accept();
}

void CodeEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a double click as this event: it is a press like any other.
    // Clicks are counted on the releases.
    mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    guarded(*this, [&] { raiseEvent(events.DoubleClick, at.x(), at.y()); });
}

void CodeEditor::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool dragging = mousePressTaken && event->buttons() != Qt::NoButton;
    guarded(*this, [&] {
        if (dragging)
            Event_MouseDrag(at.x(), at.y());
        else
            Event_MouseMove(at.x(), at.y());
    });
    event->accept();
}

void CodeEditor::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!mousePressTaken)
        return;
    mousePressTaken = false;
    const QPoint at = event->position().toPoint();
    guarded(*this, [&] { Event_MouseUp(at.x(), at.y()); });
}

void CodeEditor::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    guarded(*this, [this] { Event_MouseExit(); });
}

void CodeEditor::wheelEvent(QWheelEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int stepsX = wheelSteps(wheelRemainderX, event->angleDelta().x());
    // A notch scrolls the rows the desktop asks for; a fraction of one, its share of them.
    const int stepsY = wheelSteps(wheelRemainderY, event->angleDelta().y() * QApplication::wheelScrollLines());
    event->setAccepted(guarded(*this, [&] { return Event_MouseWheel(at.x(), at.y(), stepsX, stepsY); }));
}

void CodeEditor::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    guarded(*this, [&] { ShowContextualMenu(event->pos().x(), event->pos().y()); });
}

// --- the control's handlers

bool CodeEditor::Event_MouseDown(int x, int y, bool shift, bool contextual)
{
    CurrentEventID = 0;
    Dragging = false;
    if (!hasFocus)
        setFocus(Qt::MouseFocusReason);
    DragTextOnDrag = false;
    if (raiseEvent(events.MouseDown, x, y))
        return true;
    if (contextual)
        return false;

    setIgnoreRepaint(true);
    const int pos = CharPosAtXY(x, y);
    if (shift) {
        // The caret stays where it was, as the anchor; in the gutter too.
        extendSelectionTo(pos);
    } else if (x < LineNumOffset()) {
        selectedLine = lines()->getLineNumberForOffset(pos, 0);
        if (EnableLineFoldings() && x >= LineNumOffset() - FoldingOffset()) {
            ToggleLineFold(selectedLine);
            CreateMouseOverBlockHighlight(selectedLine);
        } else {
            SelectLine(selectedLine, false);
            raiseEvent(events.GutterClicked, selectedLine, x, y);
        }
    } else if (SelLength() >= 1 && SelStart() <= pos && pos <= SelStart() + SelLength()) {
        // Both ends count: the selection stays, ready to be dragged.
        DragTextOnDrag = true;
    } else {
        selectedLine = -1;
        changeSelection(pos, 0, false);
    }
    updateDesiredColumn(-1);
    lastMouseDownX = x;
    lastMouseDownY = y;
    setIgnoreRepaint(false);
    Redraw(false);
    return true;
}

void CodeEditor::Event_MouseDrag(int x, int y)
{
    if (std::abs(lastMouseDownX - x) < dragThreshold && std::abs(lastMouseDownY - y) < dragThreshold)
        return;
    Dragging = true;
    if (DragTextOnDrag) {
        HandleTextDrag(x, y);
        return;
    }
    // The selection is taken before the view moves, and the step paints once.
    setIgnoreRepaint(true);
    HandleDragOnGutter(x, y);
    HandleVerticalMouseDrag(x, y);
    HandleHorizontalMouseDrag(x, y);
    setIgnoreRepaint(false);
    Redraw(false);
}

void CodeEditor::Event_MouseUp(int x, int y)
{
    Dragging = false;
    // Over the gutter, its right edge included: no event, no click counted.
    if (x <= LineNumOffset())
        return;
    if (checkTripleClick(x, y))
        return;
    if (checkDoubleClick(x, y))
        return;
    raiseEvent(events.MouseUp, x, y);
    isDoubleClick = false;
    if (DragTextOnDrag) {
        DragTextOnDrag = false;
        // Pressed inside the selection and released without dragging it: a plain click there.
        if (!DragTextSelection)
            changeSelection(CharPosAtXY(x, y), 0, false);
        clearTextDrag();
    }
}

void CodeEditor::Event_MouseMove(int x, int y)
{
    raiseEvent(events.MouseMove, x, y);
    if (x > LineNumOffset()) {
        // The I-beam is set once on the way back from the gutter; it stays over the text.
        if (!cursorIsIbeam) {
            setCursor(Qt::IBeamCursor);
            cursorIsIbeam = true;
            clearMouseOverBlock();
        }
        return;
    }
    setCursor(Qt::ArrowCursor);
    cursorIsIbeam = false;
    if (!EnableLineFoldings() || !HighlightBlocksOnMouseOverGutter)
        clearMouseOverBlock();
    else if (x < LineNumOffset() - FoldingOffset())
        clearMouseOverBlock();
    else
        CreateMouseOverBlockHighlight(lines()->getLineNumberForOffset(CharPosAtXY(x, y), 0));
}

void CodeEditor::Event_MouseExit()
{
    clearMouseOverBlock();
    raiseEvent(events.MouseExit);
}

bool CodeEditor::Event_MouseWheel(int, int, int deltaX, int deltaY)
{
    // The scroll below repaints.
    MouseOverBlock.reset();
    changeScrollValues(ScrollPositionX() + deltaX * pixelsPerWheelStep, ScrollPosition() + deltaY);
    return false;
}

void CodeEditor::clearMouseOverBlock()
{
    if (!MouseOverBlock)
        return;
    MouseOverBlock.reset();
    Redraw(false);
}

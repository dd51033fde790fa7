// Focus: the control that has it blinks its caret and becomes the one the find commands act on.
#include "editor/view/CodeEditor.h"

void CodeEditor::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    Event_GotFocus();
}

void CodeEditor::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    Event_LostFocus();
}

void CodeEditor::Event_GotFocus()
{
    hasFocus = true;
    raiseEvent(events.GotFocus);
    enableBlinker(SelLength() == 0);
    Redraw(false);
    mCurrentfocusedfield = this;
}

void CodeEditor::Event_LostFocus()
{
    // Losing the focus closes the open undo group.
    CurrentEventID = 0;
    hasFocus = false;
    raiseEvent(events.LostFocus);
    enableBlinker(false);
    Redraw(false);
}

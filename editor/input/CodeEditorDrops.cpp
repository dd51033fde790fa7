// Drops: while a drag passes over the control the drop point follows the mouse; a drop of text
// inserts it there and selects it. Text dragged within the control is moved, as one undo group;
// text from anywhere else is copied.
#include "editor/view/CodeEditor.h"

#include "platform/ReportGuard.h"
#include "platform/TextConvert.h"
#include "platform/Ticks.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {
// Text proper: QMimeData::hasText also answers true for a list of files, which the window takes.
bool hasPlainText(const QMimeData& data)
{
    return data.hasFormat(QStringLiteral("text/plain"));
}

bool carriesWhatTheControlTakes(const QMimeData* data)
{
    return data && (hasPlainText(*data) || data->hasFormat(QString::fromLatin1(CodeEditor::objectIdMimeType)));
}

// The source keeps its text: a move within the control is done by the drop itself.
void acceptAsCopy(QDropEvent* event)
{
    if (event->possibleActions().testFlag(Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}
} // namespace

// --- Qt's events
// A failure is reported instead of unwinding through Qt; repaints are on again afterwards.

void CodeEditor::dragEnterEvent(QDragEnterEvent* event)
{
    // Anything else, files among them, is left to the window.
    if (!carriesWhatTheControlTakes(event->mimeData())) {
        event->ignore();
        return;
    }
    ReportGuard::run([this] { Event_DragEnter(); });
    acceptAsCopy(event);
}

void CodeEditor::dragMoveEvent(QDragMoveEvent* event)
{
    if (!carriesWhatTheControlTakes(event->mimeData())) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    ReportGuard::run([&] { Event_DragOver(at.x(), at.y()); });
    acceptAsCopy(event);
}

void CodeEditor::dropEvent(QDropEvent* event)
{
    const QMimeData* const data = event->mimeData();
    if (!data || !hasPlainText(*data)) {
        event->ignore();
        return;
    }
    ReportGuard::run([&] { Event_DropObject(*data); });
    setIgnoreRepaint(false);
    acceptAsCopy(event);
}

// --- the control's handlers

bool CodeEditor::Event_DragEnter()
{
    setFocus(Qt::OtherFocusReason);
    return false;
}

bool CodeEditor::Event_DragOver(int x, int y)
{
    DragTextPos = CharPosAtXY(x, y);
    // A drag that started here keeps its selection in view and moves only the drop point.
    if (!DragTextSelection)
        changeSelection(DragTextPos, 0, false);
    CaretState = true;
    Redraw(false);
    return false;
}

void CodeEditor::Event_DropObject(const QMimeData& item)
{
    if (!hasPlainText(item))
        return;
    const std::u32string text = TextConvert::toU32(item.text());
    // Both halves of a move are one undo group.
    CurrentEventID = static_cast<int>(Ticks::now());
    setIgnoreRepaint(true);
    const bool same = DragSource == this && DragTextSelection;
    if (same && DragTextSelection->Offset() <= DragTextPos
        && DragTextPos <= DragTextSelection->Offset() + DragTextSelection->Length()) {
        // Dropped on itself: nothing to do; the drag's end clears it.
        setIgnoreRepaint(false);
        return;
    }
    // Both changes are measured by what they did to the text's length: one that keeps two line
    // endings apart puts in a character more than it was given.
    int removed = 0;
    if (same) {
        const int lengthBefore = TextLength();
        private_remove(DragTextSelection->Offset(), DragTextSelection->Length(), false);
        removed = lengthBefore - TextLength();
    }
    const int lengthBefore = TextLength();
    if (!DragTextSelection || DragTextPos < DragTextSelection->Offset())
        Insert(DragTextPos, text);
    else if (DragTextSelection->Offset() + DragTextSelection->Length() < DragTextPos)
        Insert(DragTextPos - removed, text);
    // The insertion left the caret after the new text: select back over it.
    changeSelection(SelStart(), lengthBefore - TextLength(), false);
    setIgnoreRepaint(false);
    if (!same) {
        DragTextOnDrag = false;
        DragSource = nullptr;
        DragTextSelection.reset();
        InvalidateAllLines();
    }
    setFocus(Qt::OtherFocusReason);
    Redraw(false);
}

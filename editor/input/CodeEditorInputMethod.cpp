// Input methods: what a dead key, a compose key or an input method composes reaches the control
// as an input-method event rather than as a key, and is typed here as its characters would be,
// one key after another, so that the owner's KeyDown, completion, closed brackets, indentation
// and undo grouping see composed text as they see typed text. Text still being composed (the
// preedit) is only shown at the caret: it is no part of the document until it is committed.
// The input method is told where the caret stands, so that its candidate list opens beside it.
#include "editor/view/CodeEditor.h"

#include "platform/KeyText.h"
#include "platform/ModifierKeys.h"
#include "platform/PixelFont.h"
#include "platform/ReportGuard.h"
#include "platform/TextConvert.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/LineManager.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QScopedValueRollback>

void CodeEditor::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    // A read-only control takes no input method; one that sends text anyway has it refused as keys
    // are, and shows nothing of what it composes.
    const Preedit preedit = ReadOnly() ? Preedit() : Preedit::fromEvent(*event);
    ReportGuard::run([&] { typeComposedText(commit, preedit); });
    // As after a key: a failure half-way must not leave the repaints off.
    setIgnoreRepaint(false);
    event->accept();
}

void CodeEditor::typeComposedText(const QString& commit, const Preedit& preedit)
{
    if (!commit.isEmpty()) {
        // The committed text takes the place of what was being composed.
        setPreedit({});
        // Composed text carries no modifier: Ctrl or Alt still held from the keys that composed it
        // would refuse it or turn it into a word move.
        const ModifierKeys::Scope noModifiers(Qt::NoModifier);
        // A tab in it is text, never the key that asks for completion.
        const QScopedValueRollback typingComposed(mTypingComposedText, true);
        for (const std::u32string& key : KeyText::fromComposedText(commit))
            Event_KeyDown(key);
    }
    setPreedit(preedit);
}

void CodeEditor::setPreedit(const Preedit& preedit)
{
    if (preedit == mPreedit)
        return;
    mPreedit = preedit;
    InvalidateLine(CaretLine());
    // Room to scroll past the line's end to the preedit's end, and the caret inside it brought into
    // view, as a key typed there would.
    const LineManager::LinePtr line = mPreedit.empty() ? nullptr : lines()->getLine(CaretLine());
    mPreeditReach = line ? XposForOffset(*line, CaretPos()) + preeditWidth(mPreedit.length()) : 0;
    CalculateMaxHorizontalSB();
    if (line)
        ViewToCharPos(CaretLine(), CaretPos());
    redrawChangedRows();
    inputCaretMoved();
}

void CodeEditor::commitPreedit()
{
    if (mPreedit.empty())
        return;
    // The input method sends what it composed, typed where the caret still stands; one that keeps
    // it to itself has it dropped from the view.
    QGuiApplication::inputMethod()->commit();
    setPreedit({});
}

double CodeEditor::preeditWidth(int characters)
{
    if (mPreedit.empty() || characters <= 0)
        return 0;
    const LineGraphics graphics(&tmpPicture());
    return graphics.textWidth(mPreedit.text().substr(0, static_cast<std::size_t>(characters)));
}

int CodeEditor::caretXInPreedit(int x)
{
    if (mPreedit.empty())
        return x;
    const LineManager::LinePtr line = lines()->getLine(CaretLine());
    if (!line)
        return x;
    // From the caret's own fractions of a pixel, as the preedit is drawn.
    return xInLine(*line, CaretPos(), preeditWidth(mPreedit.cursor()));
}

QVariant CodeEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Measuring the caret's place takes the control's measuring painter and the lines lock.
    auto* const self = const_cast<CodeEditor*>(this);
    switch (query) {
    case Qt::ImEnabled:
        return !ReadOnly();
    case Qt::ImCursorRectangle:
        return ReportGuard::run([self] { return QVariant(self->caretRect(self->CaretPos(), 1)); }, QVariant());
    case Qt::ImFont:
        return PixelFont::make(TextFont(), TextSize());
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void CodeEditor::inputCaretMoved()
{
    // Once per turn of the event loop, however often a key moves the caret: the input method
    // asks for the place again, and a remote one (over D-Bus) is told each time. Only the control
    // with the focus has an input method to tell; it asks for the place as the focus arrives.
    if (mInputCaretMoved || !hasFocus)
        return;
    mInputCaretMoved = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            mInputCaretMoved = false;
            ReportGuard::run([this] { updateMicroFocus(Qt::ImCursorRectangle); });
        },
        Qt::QueuedConnection);
}

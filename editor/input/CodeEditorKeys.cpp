// Keys and focus: the key event (the owner first), the key dispatcher with its undo grouping,
// deletion, and the focus events.
#include "editor/view/CodeEditor.h"

#include "editor/view/CaretBlinker.h"
#include "highlight/LinesLock.h"
#include "platform/Beep.h"
#include "platform/KeyText.h"
#include "platform/ModifierKeys.h"
#include "platform/ReportGuard.h"
#include "platform/Ticks.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QKeyEvent>

#include <algorithm>
#include <chrono>

namespace {
// Keys typed or deleted within this many ticks of the group's first key are undone together.
constexpr int undoGroupTicks = 3 * Ticks::perSecond;

const std::u32string openingBrackets = U"([{";
const std::u32string closingBrackets = U")]}";

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t';
}
} // namespace

void CodeEditor::keyPressEvent(QKeyEvent* event)
{
    const std::u32string key = KeyText::fromEvent(*event);
    const ModifierKeys::Scope held(event->modifiers());
    const bool taken = ReportGuard::run([&] { return !key.empty() && Event_KeyDown(key); }, false);
    // Every way through the key ends with repaints on; a failure half-way must not leave them off.
    setIgnoreRepaint(false);
    event->setAccepted(taken);
}

bool CodeEditor::Event_KeyDown(const std::u32string& key)
{
    if (raiseEvent(events.KeyDown, key)) {
        Redraw(false);
        return true;
    }
    // The caret keeps its phase for a full period from now.
    if (caretBlinker && caretBlinker->isActive())
        caretBlinker->start();
    const auto start = std::chrono::steady_clock::now();
    const bool handled = HandleKeyDown(key);
    keyDownTime = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return handled;
}

bool CodeEditor::HandleKeyDown(const std::u32string& key)
{
    if (key.empty())
        return false;
    setIgnoreRepaint(true);
    const char32_t code = key[0];
    const bool option = ModifierKeys::OptionKey();
    const bool command = ModifierKeys::CommandKey();
    switch (code) {
    case KeyText::backspace:
    case KeyText::forwardDelete:
        groupUndoForKey(false);
        DeleteChars(code == KeyText::forwardDelete);
        updateDesiredColumn(-1);
        break;
    case KeyText::left:
        CurrentEventID = 0;
        moveCaretLeft(command);
        break;
    case KeyText::right:
        CurrentEventID = 0;
        moveCaretRight(command);
        break;
    case KeyText::up:
        CurrentEventID = 0;
        moveCaretUp(option, command);
        break;
    case KeyText::down:
        CurrentEventID = 0;
        moveCaretDown(option, command);
        break;
    case KeyText::pageUp:
        PageUp();
        break;
    case KeyText::pageDown:
        PageDown();
        break;
    case KeyText::home:
        ScrollHome();
        break;
    case KeyText::end:
        ScrollEnd();
        break;
    default:
        // The owner may make the key start completion instead, refused keys included; a tab an
        // input method committed is text.
        if (EnableAutocomplete && events.ShouldTriggerAutocomplete && !(mTypingComposedText && code == KeyText::tab)) {
            const bool hasOptions = fetchAutocompleteOptions();
            if (raiseEvent(events.ShouldTriggerAutocomplete, key, hasOptions)) {
                AutocompleteManual();
                break;
            }
        }
        if (command || ModifierKeys::ControlKey() || code == KeyText::functionKey || code == KeyText::escape) {
            setIgnoreRepaint(false);
            return false;
        }
        typeKey(key);
        break;
    }
    if (MouseOverBlock)
        CreateMouseOverBlockHighlight(CaretLine());
    setIgnoreRepaint(false);
    // What the key changed has marked its lines (or asked for a Redraw of everything): a key
    // that types into one line repaints the rows around it.
    redrawChangedRows();
    return true;
}

void CodeEditor::groupUndoForKey(bool typed)
{
    const auto now = Ticks::now();
    // A key exactly undoGroupTicks after the group's first still joins it.
    if (typed != typing || CurrentEventID == 0 || CurrentEventID + undoGroupTicks < now)
        CurrentEventID = static_cast<int>(now);
    typing = typed;
}

void CodeEditor::typeKey(const std::u32string& key)
{
    groupUndoForKey(true);
    if (SelLength() < 1) {
        std::u32string text = key;
        const auto bracket = AutoCloseBrackets && key.size() == 1 ? openingBrackets.find(key[0]) : std::u32string::npos;
        if (bracket != std::u32string::npos)
            text += closingBrackets[bracket];
        const int lengthBefore = TextLength();
        Insert(SelStart(), text);
        // Between the two brackets, unless the pair was refused.
        if (bracket != std::u32string::npos && TextLength() != lengthBefore)
            setCaretPos(CaretPos() - 1);
    } else {
        // No partner over a selection.
        private_replace(SelStart(), SelLength(), key, true, -1, false, false);
    }

    if (AutoIndentNewLines && !IndentVisually()) {
        const LinesLock lock(*this);
        indentUpTo(CaretLine());
        const auto line = lines()->getLine(CaretLine());
        const char32_t code = key[0];
        // After Return or Enter the caret line is the new line.
        if (line && (code == KeyText::returnKey || code == KeyText::enter || line->isBlockEnd())) {
            std::optional<std::u32string> state;
            if (private_indentline(CaretLine(), false, state))
                InvalidateLine(CaretLine());
        }
    }
    updateDesiredColumn(-1);
}

void CodeEditor::DeleteChars(bool forward)
{
    const std::shared_ptr<LineManager> table = lines();
    const std::shared_ptr<GapBuffer> storage = TextStorage();
    const auto caretLine = table->getLine(CaretLine());

    // A placeholder next to the caret goes whole, as a selection.
    if (caretLine && caretLine->HasPlaceholders()) {
        if (const auto placeholder = caretLine->PlaceholderForOffset(CaretPos() + (forward ? 1 : -1)))
            changeSelection(caretLine->Offset() + placeholder->Offset(), placeholder->Length(), false);
    }
    if (SelLength() >= 1) {
        private_replace(SelStart(), SelLength(), U"", true, -1, false, false);
        return;
    }

    const bool option = ModifierKeys::OptionKey();
    const int caret = CaretPos();
    // The run from..to that goes. With Option it is whole characters at both ends: a character the
    // caret stands inside of (a plain arrow key moves by code points) goes whole, not in part.
    int from = caret;
    int to = caret;
    if (forward) {
        if (caret >= storage->Length())
            return;
        if (option) {
            from = characterEdge(caret, false);
            to = nextNonAlpha(caret);
        } else {
            // A CR+LF goes as one line ending, never half of it.
            to = caret + (storage->getText(caret, 2) == U"\r\n" ? 2 : 1);
        }
    } else if (option) {
        from = previousNonAlpha(caret);
        to = characterEdge(caret, true);
    } else {
        from = caret - (caret >= 2 && storage->getText(caret - 2, 2) == U"\r\n" ? 2 : 1);
    }

    // While the whole text stays indented, leading white space is the indentation: backspace in it
    // joins the line to the one before, forward delete refuses to take it.
    if (!IndentVisually() && KeepEntireTextIndented() && caretLine) {
        const int column = CaretColumn();
        const std::u32string before = storage->getText(caretLine->Offset(), column);
        const bool allBlank = std::all_of(before.begin(), before.end(), isBlank);
        if (allBlank && !forward && column >= 1) {
            // The first line has no line before it to join.
            if (CaretLine() == 0)
                return;
            from = caret - (column + table->getLine(CaretLine() - 1)->delimiterLength);
            to = caret;
        } else if (allBlank && forward) {
            const std::u32string next = storage->getCharAt(caret);
            if (!next.empty() && next != LineDelimiter() && isBlank(next[0])) {
                Beep::beep();
                return;
            }
        }
    }

    // A backward run takes the caret along. One that reaches past the caret, into the rest of the
    // character it stood inside of, leaves it where the run began, once the run has gone.
    const bool pastCaret = forward ? from < caret : to > caret;
    const int lengthBefore = storage->Length();
    private_remove(from, to - from, !forward && !pastCaret);
    if (pastCaret && storage->Length() != lengthBefore)
        changeSelection(from, 0, false);
}

void CodeEditor::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    ReportGuard::run([this] { Event_GotFocus(); });
}

void CodeEditor::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    ReportGuard::run([this] { Event_LostFocus(); });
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
    // Losing the focus closes the open undo group, and ends what an input method was composing.
    CurrentEventID = 0;
    setPreedit({});
    hasFocus = false;
    raiseEvent(events.LostFocus);
    enableBlinker(false);
    Redraw(false);
}

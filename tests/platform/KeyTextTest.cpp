/*
 * Runs a table of key presses through KeyText::fromEvent and compares the UTF-32 text each one
 * yields. Each row gives a key code, the modifiers and the text the event carries, so the rows
 * show which of the three decides the result. Editing and navigation keys yield fixed control
 * codes, typed characters come out as their text, and keys held with Ctrl yield the plain
 * character.
 */
#include "platform/KeyText.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <string>

TEST(KeyText, KeysBecomeTheKeyCharactersOrTheTextTheyTypeAndCtrlNeverAControlCharacter)
{
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;   // as X11 reports it
        // Empty where the key press must yield nothing, as for a modifier pressed alone.
        std::u32string expected;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Ctrl+A and Ctrl+Shift+A both carry the text U+0001, so the letter has to come from the key
    // code and its case from Shift: "a" and "A". Return and keypad Enter both carry "\r" yet
    // differ, U+000D against U+0003, so the text alone cannot decide there either.
    const Case cases[] = {
        {"backspace", Qt::Key_Backspace, none, QStringLiteral("\b"), U"\x08"},
        {"forward delete", Qt::Key_Delete, none, QStringLiteral("\x7f"), U"\x7f"},
        {"left", Qt::Key_Left, none, {}, U"\x1c"},
        {"right with Ctrl", Qt::Key_Right, ctrl, {}, U"\x1d"},
        {"up with Shift", Qt::Key_Up, Qt::ShiftModifier, {}, U"\x1e"},
        {"down with Alt", Qt::Key_Down, Qt::AltModifier, {}, U"\x1f"},
        {"page up", Qt::Key_PageUp, none, {}, U"\x0b"},
        {"page down", Qt::Key_PageDown, none, {}, U"\x0c"},
        {"home", Qt::Key_Home, none, {}, U"\x01"},
        {"end", Qt::Key_End, none, {}, U"\x04"},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), U"\x03"},
        {"return", Qt::Key_Return, none, QStringLiteral("\r"), U"\r"},
        {"escape", Qt::Key_Escape, none, QStringLiteral("\x1b"), U"\x1b"},
        {"tab", Qt::Key_Tab, none, QStringLiteral("\t"), U"\t"},
        {"shift tab", Qt::Key_Backtab, Qt::ShiftModifier, {}, U"\t"},
        {"F1", Qt::Key_F1, none, {}, U"\x10"},
        {"F12 with Ctrl", Qt::Key_F12, ctrl, {}, U"\x10"},
        {"a letter", Qt::Key_A, none, QStringLiteral("a"), U"a"},
        {"a capital", Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), U"A"},
        {"Alt types its text", Qt::Key_X, Qt::AltModifier, QStringLiteral("x"), U"x"},
        {"a letter beyond ASCII", Qt::Key_Eacute, none, QStringLiteral("\u00e9"), U"\u00e9"},
        {"Ctrl+A: the letter, not SOH", Qt::Key_A, ctrl, QStringLiteral("\x01"), U"a"},
        {"Ctrl+Shift+A", Qt::Key_A, ctrl | Qt::ShiftModifier, QStringLiteral("\x01"), U"A"},
        {"Ctrl+[: not ESC", Qt::Key_BracketLeft, ctrl, QStringLiteral("\x1b"), U"["},
        {"Ctrl+]: not GS", Qt::Key_BracketRight, ctrl, QStringLiteral("\x1d"), U"]"},
        {"Ctrl+2: not NUL", Qt::Key_2, ctrl, QString(QChar(0)), U"2"},
        {"Meta+z", Qt::Key_Z, Qt::MetaModifier, QStringLiteral("\x1a"), U"z"},
        {"Ctrl+é", Qt::Key_Eacute, ctrl, {}, U"\u00e9"},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, {}, U""},
        {"Ctrl alone", Qt::Key_Control, ctrl, {}, U""},
        {"a key without text", Qt::Key_Insert, none, {}, U""},
        {"a control character without Ctrl", Qt::Key_unknown, none, QStringLiteral("\x02"), U""},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        // A failed row does not stop the loop; its label tells which one it was.
        EXPECT_EQ(KeyText::fromEvent(event), c.expected) << c.what;
    }
}

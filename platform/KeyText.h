#pragma once

#include <string>
#include <vector>

class QString;

class QKeyEvent;

// What a key press means to the editor: the key characters its key handling dispatches on
// (Backspace 8, Delete 127, the arrows 28 to 31, the page keys 11 and 12, Home 1, End 4, keypad
// Enter 3, Return 13, Escape 27, Tab 9, any function key 16) or else the typed text.
//
// With Ctrl or Meta held the text comes from the key itself ("a" for Ctrl+A, "[" for Ctrl+[),
// never from the control character X11 reports then, so that the handling sees the key that was
// pressed and can refuse it. Empty for a press that means nothing (a modifier alone, a key
// without text).
class KeyText {
public:
    static constexpr char32_t home = 1;
    static constexpr char32_t enter = 3;
    static constexpr char32_t end = 4;
    static constexpr char32_t backspace = 8;
    static constexpr char32_t tab = 9;
    static constexpr char32_t pageUp = 11;
    static constexpr char32_t pageDown = 12;
    static constexpr char32_t returnKey = 13;
    static constexpr char32_t functionKey = 16;
    static constexpr char32_t escape = 27;
    static constexpr char32_t left = 28;
    static constexpr char32_t right = 29;
    static constexpr char32_t up = 30;
    static constexpr char32_t down = 31;
    static constexpr char32_t forwardDelete = 127;

    static std::u32string fromEvent(const QKeyEvent& event);

    // What an input method committed (a dead key's accented letter, a compose sequence's
    // character, a word of an East Asian input method) as the keys that type it, one character
    // each. A line break (LF, CR or CR+LF) is a Return and a tab a tab character, which the
    // control types as text, never as the completion key; otherwise an input method types no key
    // of the list above: any other control character is no key here.
    static std::vector<std::u32string> fromComposedText(const QString& text);
};

#pragma once

#include <Qt>

#include <functional>

// The modifier keys held at the moment a key or a click is handled, with the system's names:
// Command is Ctrl here, Option is Alt and Control is Meta.
//
// While a Scope lives, the modifiers of the event it was made for are the ones held, so the
// handling reads exactly what came with the key. Otherwise they are the application's state as
// of the last input event it processed (or what a test set with setSource). Main thread only.
class ModifierKeys {
public:
    static bool ShiftKey() { return held().testFlag(Qt::ShiftModifier); }
    static bool OptionKey() { return held().testFlag(Qt::AltModifier); }
    static bool CommandKey() { return held().testFlag(Qt::ControlModifier); }
    static bool ControlKey() { return held().testFlag(Qt::MetaModifier); }
    static Qt::KeyboardModifiers held();

    // Tests hold keys without a keyboard; an empty function restores the application's state.
    static void setSource(std::function<Qt::KeyboardModifiers()> source);

    class Scope {
    public:
        explicit Scope(Qt::KeyboardModifiers modifiers);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const Scope* mOuter;
        Qt::KeyboardModifiers mModifiers;
        friend class ModifierKeys;
    };

private:
    static inline const Scope* current = nullptr;
};

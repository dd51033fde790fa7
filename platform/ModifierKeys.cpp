/*
 * Takes the held modifiers from the first source that applies: the innermost live Scope, then the
 * set function, then Qt's state.
 */
#include "platform/ModifierKeys.h"

#include <QGuiApplication>

namespace {
std::function<Qt::KeyboardModifiers()>& source()
{
    static std::function<Qt::KeyboardModifiers()> s;
    return s;
}
} // namespace

Qt::KeyboardModifiers ModifierKeys::held()
{
    if (current)
        return current->mModifiers;
    if (source())
        return source()();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return Qt::NoModifier;
    return QGuiApplication::keyboardModifiers();
}

void ModifierKeys::setSource(std::function<Qt::KeyboardModifiers()> s)
{
    source() = std::move(s);
}

// Scopes form a stack through mOuter, so they must end in the reverse order of their making, or
// current could point at a destroyed one.
ModifierKeys::Scope::Scope(Qt::KeyboardModifiers modifiers)
    : mOuter(current)
    , mModifiers(modifiers)
{
    current = this;
}

ModifierKeys::Scope::~Scope()
{
    current = mOuter;
}

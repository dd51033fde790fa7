/*
 * Tells whether Alt is down, from a replaceable function when one is set and otherwise by querying
 * the keyboard through Qt.
 */
#include "platform/Keyboard.h"

#include <QGuiApplication>

namespace {
std::function<bool()>& optionKeySource()
{
    static std::function<bool()> source;
    return source;
}
}

bool Keyboard::AsyncOptionKey()
{
    if (optionKeySource())
        return optionKeySource()();
    // Without a QGuiApplication there is no keyboard to query, so the key counts as up.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

void Keyboard::setOptionKeySource(std::function<bool()> source)
{
    optionKeySource() = std::move(source);
}

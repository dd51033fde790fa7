/*
 * Reads the active palette's highlight, or answers a fixed colour where no QGuiApplication exists
 * to ask.
 */
#include "platform/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

Color SystemColors::highlightColor()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0x3875D7;
    return fromQColor(QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight));
}

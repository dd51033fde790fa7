/*
 * Answers from a replaceable function if one is set, otherwise from Qt's style hints.
 */
#include "platform/DoubleClickTime.h"

#include "platform/Ticks.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace {
std::function<int()>& source()
{
    static std::function<int()> s;
    return s;
}
} // namespace

int DoubleClickTime::ticks()
{
    if (source())
        return source()();
    const int milliseconds = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // Multiplied before dividing to keep fractions of a second: 400 ms gives 24 ticks.
    return milliseconds * Ticks::perSecond / 1000;
}

void DoubleClickTime::setSource(std::function<int()> s)
{
    source() = std::move(s);
}

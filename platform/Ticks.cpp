/*
 * Counts ticks from the steady clock, or from a replacement source while one is set.
 */
#include "platform/Ticks.h"

#include <chrono>

namespace {
std::function<std::int64_t()>& source()
{
    static std::function<std::int64_t()> s;
    return s;
}
}

std::int64_t Ticks::now()
{
    if (source())
        return source()();
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Multiplied first: dividing 1500 ms by 1000 first would lose the half second.
    return ms * perSecond / 1000;
}

void Ticks::setSource(std::function<std::int64_t()> s)
{
    source() = std::move(s);
}

void Ticks::resetSource()
{
    source() = nullptr;
}

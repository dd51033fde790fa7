#pragma once

// The time a test gives a step that should end: made for a plain build and scaled where the build
// runs slower. Under a sanitizer every memory access is checked, and the code runs several times
// slower than the plain build the deadlines were made for; a deadline there must still be a bound
// on a fault (a step that never ends), never on speed.

#include <chrono>

namespace TestTime {

// Whether a sanitizer's runtime is built in: besides its checks' time, it reserves terabytes of
// address space for its shadow memory, which no limit of the address space fits.
constexpr bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

constexpr int scale = sanitized() ? 10 : 1;

constexpr int scaled(int milliseconds)
{
    return milliseconds * scale;
}

constexpr std::chrono::milliseconds scaled(std::chrono::milliseconds time)
{
    return time * scale;
}

} // namespace TestTime

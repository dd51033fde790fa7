#pragma once

#include <cstdint>
#include <functional>

// Time in ticks, 60 per second, from a monotonic clock. Tests inject their own source.
class Ticks {
public:
    static constexpr int perSecond = 60;
    static std::int64_t now();
    static void setSource(std::function<std::int64_t()> source);
    static void resetSource();
};

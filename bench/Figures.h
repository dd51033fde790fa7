#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

// What the benchmark programs print their figures from.

inline double millisecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

inline double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return millisecondsBetween(start, std::chrono::steady_clock::now());
}

// One figure as a line "name: value unit", the form the benchmark readers take.
inline void figure(const char* name, double value, const char* unit)
{
    std::printf("%s: %.3f %s\n", name, value, unit);
    // Shown as it comes: a long run shows how far it got.
    std::fflush(stdout);
}

// The value below which a share p (0..1) of the values lie; 0 for none.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// A figure of this process's /proc status in MiB, such as "VmHWM:" or "VmRSS:"; 0 when missing.
inline double statusMiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            double kiB = 0;
            status >> kiB;
            return kiB / 1024;
        }
    }
    return 0;
}

// VmHWM of this process in MiB: the highest resident size so far.
inline double peakResidentMiB()
{
    return statusMiB("VmHWM:");
}

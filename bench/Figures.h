#pragma once

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

// What the benchmark programs print their figures from.

// The value below which a share p (0..1) of the values lie; 0 for none.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// VmHWM of this process in MiB: the highest resident size so far.
inline double peakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kiB = 0;
            status >> kiB;
            return kiB / 1024;
        }
    }
    return 0;
}

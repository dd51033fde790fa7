/*
 * Takes time spans from a steady clock and memory readings from the kernel's status file, and
 * prints each result as one line. Both memory readings go through one field lookup, and only the
 * current size is preceded by a heap trim. The printing functions keep no state, so cases may call
 * them in any order.
 */
#include "Measure.h"

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A field of /proc/self/status in MiB; the kernel gives it in KiB.
double statusFieldMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        // The colon in the prefix makes the whole field name match; stod then skips the padding
        // and stops at the unit, so 2048 kB gives 2.0.
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    }
    // Also the result when the file cannot be opened.
    return 0.0;
}

} // namespace

namespace Measure {

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double millisecondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double microsecondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::micro>(end - start).count();
}

double residentMiB()
{
    malloc_trim(0);
    return statusFieldMiB("VmRSS");
}

double peakResidentMiB()
{
    return statusFieldMiB("VmHWM");
}

void figure(const char* name, double value, const char* unit)
{
    std::printf("%s: %.3f %s\n", name, value, unit);
}

void count(const char* name, std::int64_t value, const char* unit)
{
    std::printf("%s: %lld %s\n", name, static_cast<long long>(value), unit);
}

} // namespace Measure

#pragma once

#include <chrono>
#include <cstdint>

// Clocks, memory readings and the one-figure-per-line output of the model benchmark.
namespace Measure {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start);
double millisecondsBetween(Clock::time_point start, Clock::time_point end);
double microsecondsBetween(Clock::time_point start, Clock::time_point end);

// VmRSS of this process in MiB, read right after the allocator has handed back what it can, so
// that freed temporaries do not count.
double residentMiB();
// VmHWM: the highest resident size so far, in MiB.
double peakResidentMiB();

// "name: value unit" lines.
void figure(const char* name, double value, const char* unit);
void count(const char* name, std::int64_t value, const char* unit = "count");

} // namespace Measure

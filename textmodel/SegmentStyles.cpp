#include "textmodel/SegmentStyles.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <unordered_map>

namespace {

std::uint64_t keyOf(const SegmentStyles::Style& style)
{
    return (std::uint64_t{style.text} << 32 ^ style.background)
           ^ (std::uint64_t{style.bold} << 61 | std::uint64_t{style.italic} << 62 | std::uint64_t{style.underline} << 63);
}

// Looks are only ever added, each before the count that publishes it, so a reader that sees a
// number below the count reads a look that no longer changes.
struct Table {
    std::array<SegmentStyles::Style, SegmentStyles::capacity> looks;
    std::atomic<std::uint32_t> count{0};
    std::mutex mutex; // held to add
    std::unordered_multimap<std::uint64_t, std::uint32_t> numbers;
};

Table& table()
{
    static Table instance;
    return instance;
}

std::uint32_t numberInTable(const SegmentStyles::Style& style)
{
    Table& t = table();
    const std::lock_guard<std::mutex> lock(t.mutex);
    const std::uint64_t key = keyOf(style);
    const auto [first, last] = t.numbers.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (t.looks[it->second] == style)
            return it->second;
    }
    const std::uint32_t number = t.count.load(std::memory_order_relaxed);
    if (number >= SegmentStyles::capacity)
        return SegmentStyles::noLook;
    t.looks[number] = style;
    t.numbers.emplace(key, number);
    t.count.store(number + 1, std::memory_order_release);
    return number;
}

// A line's segments use a handful of looks again and again: each thread remembers the numbers
// it got in a small table indexed by a hash of the look.
struct RecentLook {
    SegmentStyles::Style style;
    std::uint32_t number = SegmentStyles::noLook;
};
constexpr std::size_t recentLooks = 64;

} // namespace

std::uint32_t SegmentStyles::numberOf(const Style& style)
{
    thread_local std::array<RecentLook, recentLooks> recent;
    const std::uint64_t key = keyOf(style);
    RecentLook& slot = recent[(key * 0x9E3779B97F4A7C15ull) >> 58];
    if (slot.number != noLook && slot.style == style)
        return slot.number;
    const std::uint32_t number = numberInTable(style);
    if (number != noLook)
        slot = {style, number};
    return number;
}

const SegmentStyles::Style& SegmentStyles::style(std::uint32_t number)
{
    static const Style none;
    Table& t = table();
    return number < t.count.load(std::memory_order_acquire) ? t.looks[number] : none;
}

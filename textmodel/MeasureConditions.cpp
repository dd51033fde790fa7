#include "textmodel/MeasureConditions.h"

#include <deque>
#include <mutex>

namespace {

// Numbers are only ever added; a program sees a handful (fonts times tab widths times settings).
struct Table {
    std::mutex mutex;
    std::deque<MeasureConditions::Conditions> numbered; // number n at n - 1
};

Table& table()
{
    static Table instance;
    return instance;
}

} // namespace

std::uint32_t MeasureConditions::numberOf(const Conditions& conditions)
{
    // Consecutive lines of a paint nearly always ask for the same conditions.
    thread_local Conditions last;
    thread_local std::uint32_t lastNumber = none;
    if (lastNumber != none && conditions == last)
        return lastNumber;
    Table& t = table();
    const std::lock_guard<std::mutex> lock(t.mutex);
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < t.numbered.size() && number == 0; ++i) {
        if (t.numbered[i] == conditions)
            number = static_cast<std::uint32_t>(i + 1);
    }
    if (number == 0) {
        t.numbered.push_back(conditions);
        number = static_cast<std::uint32_t>(t.numbered.size());
    }
    last = conditions;
    lastNumber = number;
    return number;
}

MeasureConditions::Conditions MeasureConditions::conditionsOf(std::uint32_t number)
{
    Table& t = table();
    const std::lock_guard<std::mutex> lock(t.mutex);
    if (number == none || number > t.numbered.size())
        return {};
    return t.numbered[number - 1];
}

#include "textmodel/IndentationStates.h"

#include "platform/CaseFold.h"

#include <array>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

using Number = IndentationStates::Number;

struct State {
    std::u32string text;
    Number firstOfKind = 0;
};

// The states by number, in chunks made as the numbers reach them: a table of the few states
// there are stays small, and readers find a state through two atomic pointers.
constexpr std::size_t chunkSize = 256;
constexpr std::size_t numbers = std::size_t{std::numeric_limits<Number>::max()} + 1;
using Chunk = std::array<std::atomic<const State*>, chunkSize>;

class StateTable {
public:
    StateTable() { add(std::u32string()); }

    Number number(const std::u32string& text)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_numbers.find(text);
        return found != m_numbers.end() ? found->second : add(text);
    }

    const State& state(Number number) const
    {
        const Chunk& chunk = *m_chunks[number / chunkSize].load(std::memory_order_acquire);
        return *chunk[number % chunkSize].load(std::memory_order_acquire);
    }

private:
    // Under the lock (or in the constructor).
    Number add(const std::u32string& text)
    {
        // States come from syntax definitions, whose size is bounded far below this.
        if (m_states.size() >= numbers)
            throw std::length_error("Too many indentation states");
        const auto number = static_cast<Number>(m_states.size());
        const auto kind = m_kinds.try_emplace(CaseFold::fold(text), number).first;
        m_states.push_back(std::make_unique<const State>(State{text, kind->second}));
        m_numbers.emplace(text, number);
        if (number % chunkSize == 0) {
            m_ownedChunks.push_back(std::make_unique<Chunk>());
            m_chunks[number / chunkSize].store(m_ownedChunks.back().get(), std::memory_order_release);
        }
        // Published last: whoever reads the number afterwards finds the state whole.
        (*m_chunks[number / chunkSize].load(std::memory_order_relaxed))[number % chunkSize].store(
            m_states.back().get(), std::memory_order_release);
        return number;
    }

    std::mutex m_mutex;
    std::map<std::u32string, Number> m_numbers; // by the text as spelled
    std::map<std::u32string, Number> m_kinds;   // by the folded text: the first number of each
    std::vector<std::unique_ptr<const State>> m_states;
    std::vector<std::unique_ptr<Chunk>> m_ownedChunks;
    std::array<std::atomic<Chunk*>, numbers / chunkSize> m_chunks{};
};

StateTable& table()
{
    static StateTable states;
    return states;
}

} // namespace

IndentationStates::Number IndentationStates::number(const std::u32string& state)
{
    return state.empty() ? none : table().number(state);
}

const std::u32string& IndentationStates::text(Number state)
{
    return table().state(state).text;
}

IndentationStates::Number IndentationStates::firstOfKind(Number state)
{
    return table().state(state).firstOfKind;
}

#include "textmodel/LineIndentation.h"

#include "highlight/HighlightDefinition.h"
#include "platform/CaseFold.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>

namespace {

// The state texts by number, number 0 the empty state. A deque keeps a text where it is while
// later ones are added, so a reference handed out stays valid.
struct StateTexts {
    std::mutex mutex;
    std::deque<std::u32string> texts{std::u32string()};
    std::map<std::u32string, std::uint16_t> numbers{{std::u32string(), 0}};
};

StateTexts& stateTexts()
{
    static StateTexts table;
    return table;
}

} // namespace

LineIndentation::LineIndentation() = default;

std::uint16_t LineIndentation::stateNumber(const std::u32string& state)
{
    if (state.empty())
        return 0;
    StateTexts& table = stateTexts();
    const std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.numbers.find(state);
    if (found != table.numbers.end())
        return found->second;
    // States come from syntax definitions, whose size is bounded far below this.
    if (table.texts.size() > std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("Too many indentation states");
    const auto number = static_cast<std::uint16_t>(table.texts.size());
    table.texts.push_back(state);
    table.numbers.emplace(state, number);
    return number;
}

const std::u32string& LineIndentation::stateText(std::uint16_t number)
{
    if (number == 0) {
        static const std::u32string none;
        return none;
    }
    StateTexts& table = stateTexts();
    const std::lock_guard<std::mutex> lock(table.mutex);
    return table.texts[number];
}

bool LineIndentation::setBlockMarks(bool isStart, int blockIndent, bool isEnd)
{
    const bool startBefore = isBlockStart();
    const bool endBefore = isBlockEnd();
    constexpr int deepest = std::numeric_limits<std::int16_t>::max();
    m_blockStart = isStart;
    m_blockIndent = static_cast<std::int16_t>(std::clamp(blockIndent, -deepest, deepest));
    m_blockEnd = isEnd;
    return isBlockStart() != startBefore || isBlockEnd() != endBefore;
}

bool LineIndentation::update(const HighlightDefinition& definition, const std::u32string& stateIn,
                             const std::u32string& text, bool emptyLine)
{
    if (!CaseFold::equals(this->stateIn(), stateIn)) {
        m_stateIn = stateNumber(stateIn);
        m_stateOut = m_stateIn;
        m_changedState = true;
    }
    if (emptyLine)
        return setBlockMarks(false, 0, false);
    std::u32string state;
    const int blockIndent = definition.IsBlockStart(text, this->stateIn(), state);
    if (!CaseFold::equals(state, stateOut())) {
        m_stateOut = stateNumber(state);
        m_changedState = true;
    }
    const bool isEnd = definition.IsBlockEnd(text, state, state);
    if (!CaseFold::equals(state, stateOut())) {
        m_stateOut = stateNumber(state);
        m_changedState = true;
    }
    return setBlockMarks(blockIndent != 0, blockIndent, isEnd);
}

bool LineIndentation::takeChangedState()
{
    const bool changed = m_changedState;
    m_changedState = false;
    return changed;
}

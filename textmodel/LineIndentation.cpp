/*
 * Works out a line's block marks and outgoing indentation state from its incoming state and its
 * text. Both updates adopt the incoming state first, then the state after the start check, then
 * the one after the end check, and finish in setBlockMarks, whose answer concerns the marks alone.
 * A change of state is kept in m_changedState until takeChangedState collects it.
 */
#include "textmodel/LineIndentation.h"

#include "highlight/HighlightDefinition.h"
#include "platform/CaseFold.h"
#include "textmodel/IndentationMarkers.h"

#include <algorithm>
#include <limits>

static_assert(sizeof(LineIndentation) == 16, "a document has millions of lines");

LineIndentation::LineIndentation() = default;

bool LineIndentation::setBlockMarks(bool isStart, int blockIndent, bool isEnd)
{
    const bool startBefore = isBlockStart();
    const bool endBefore = isBlockEnd();
    constexpr int deepest = std::numeric_limits<std::int16_t>::max();
    m_blockStart = isStart;
    // Clamped evenly on both sides, so a step keeps its sign and never wraps: 40000 is stored as
    // 32767, -40000 as -32767.
    m_blockIndent = static_cast<std::int16_t>(std::clamp(blockIndent, -deepest, deepest));
    m_blockEnd = isEnd;
    return isBlockStart() != startBefore || isBlockEnd() != endBefore;
}

bool LineIndentation::update(const HighlightDefinition& definition, const std::u32string& stateIn,
                             std::u32string_view text, bool emptyLine)
{
    if (!CaseFold::equals(this->stateIn(), stateIn)) {
        // The state out starts equal to the new state in, so an empty line, which returns before
        // the checks, passes its state on unchanged.
        m_stateIn = IndentationStates::number(stateIn);
        m_stateOut = m_stateIn;
        m_changedState = true;
    }
    if (emptyLine)
        return setBlockMarks(false, 0, false);
    std::u32string state;
    const int blockIndent = definition.IsBlockStart(text, this->stateIn(), state);
    if (!CaseFold::equals(state, stateOut())) {
        m_stateOut = IndentationStates::number(state);
        m_changedState = true;
    }
    const bool isEnd = definition.IsBlockEnd(text, state, state);
    if (!CaseFold::equals(state, stateOut())) {
        m_stateOut = IndentationStates::number(state);
        m_changedState = true;
    }
    return setBlockMarks(blockIndent != 0, blockIndent, isEnd);
}

// The same steps as above, with states compared and passed by number.
bool LineIndentation::update(IndentationMarkers& markers, IndentationStates::Number stateIn, std::u32string_view text,
                             bool emptyLine)
{
    if (!IndentationStates::same(m_stateIn, stateIn)) {
        m_stateIn = stateIn;
        m_stateOut = m_stateIn;
        m_changedState = true;
    }
    if (emptyLine)
        return setBlockMarks(false, 0, false);
    const IndentationMarkers::Marks marks = markers.marks(m_stateIn, text);
    // afterStart is stored before out, so a line whose end check leads back to its old state still
    // reports a change.
    if (!IndentationStates::same(marks.afterStart, m_stateOut)) {
        m_stateOut = marks.afterStart;
        m_changedState = true;
    }
    if (!IndentationStates::same(marks.out, m_stateOut)) {
        m_stateOut = marks.out;
        m_changedState = true;
    }
    return setBlockMarks(marks.step != 0, marks.step, marks.isEnd);
}

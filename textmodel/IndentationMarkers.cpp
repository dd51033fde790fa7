/*
 * Matches a line first against the start markers of its state, then against the end markers of the
 * state that leaves, so one line can open a block and close it. A state's markers are built by
 * lookUp on first use and found through of after that. A hit is an index into outcomes, which
 * therefore keeps the order of the markers screened.
 */
#include "textmodel/IndentationMarkers.h"

#include "highlight/HighlightDefinition.h"
#include "platform/LineStartFilter.h"

IndentationMarkers::IndentationMarkers(const HighlightDefinition& definition) : m_definition(definition) {}

IndentationMarkers::~IndentationMarkers() = default;

IndentationMarkers::Markers::Markers(const std::vector<BlockMarker>& markers) : screen(markers)
{
    outcomes.reserve(markers.size());
    for (const BlockMarker& marker : markers) {
        // The number none is also the empty state's, so switches alone tells whether the marker
        // changes the state.
        outcomes.push_back({indentStep(marker.indent), marker.hasNewState,
                            marker.hasNewState ? IndentationStates::number(marker.newState) : IndentationStates::none});
    }
}

// Without a hit, state and step keep the caller's values, so marks presets both.
bool IndentationMarkers::Markers::firstHit(std::u32string_view text, bool singleLine, Number& state, int& step) const
{
    const int hit = screen.firstHit(text, singleLine);
    if (hit < 0)
        return false;
    const Outcome& outcome = outcomes[static_cast<std::size_t>(hit)];
    if (outcome.switches)
        state = outcome.to;
    step = outcome.step;
    return true;
}

const IndentationMarkers::StateMarkers& IndentationMarkers::lookUp(Number state)
{
    // Meeting state 5 first makes six slots, five of them null.
    if (state >= m_states.size())
        m_states.resize(std::size_t{state} + 1);
    const std::u32string& text = IndentationStates::text(state);
    auto markers = std::make_unique<StateMarkers>();
    if (const std::vector<BlockMarker>* starts = m_definition.blockStartDef().find(text))
        markers->starts.emplace(*starts);
    if (const std::vector<BlockMarker>* ends = m_definition.blockEndDef().find(text))
        markers->ends.emplace(*ends);
    m_states[state] = std::move(markers);
    return *m_states[state];
}

IndentationMarkers::Marks IndentationMarkers::marks(Number state, std::u32string_view text)
{
    Marks marks;
    const bool singleLine = !LineStartFilter::holdsLineBreak(text);
    marks.afterStart = state;
    if (const StateMarkers& markers = of(state); markers.starts)
        markers.starts->firstHit(text, singleLine, marks.afterStart, marks.step);
    marks.out = marks.afterStart;
    // An end marker's step is dropped.
    int none = 0;
    if (const StateMarkers& markers = of(marks.afterStart); markers.ends)
        marks.isEnd = markers.ends->firstHit(text, singleLine, marks.out, none);
    return marks;
}

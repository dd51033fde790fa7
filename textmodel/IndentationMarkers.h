#pragma once

#include "highlight/MarkerScreen.h"
#include "textmodel/IndentationStates.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class HighlightDefinition;

// A syntax definition's block markers as a pass over many lines tests them, by state number:
// each state's markers are looked up and screened (MarkerScreen) when the state is first met,
// and the states they switch to are numbered then. Answers what HighlightDefinition::IsBlockStart
// and IsBlockEnd answer for the states' texts.
//
// Refers to the definition's markers: valid while they do not change, so a pass makes its own.
// One thread at a time.
class IndentationMarkers {
public:
    using Number = IndentationStates::Number;

    explicit IndentationMarkers(const HighlightDefinition& definition);
    ~IndentationMarkers();
    IndentationMarkers(const IndentationMarkers&) = delete;
    IndentationMarkers& operator=(const IndentationMarkers&) = delete;

    // What the markers say of a line that starts in a state, as IsBlockStart and then IsBlockEnd
    // in the state the start markers leave.
    struct Marks {
        int step = 0;           // of the first start marker that hits, 0 for none
        Number afterStart = 0;  // the state it switches to, else the state the line starts in
        bool isEnd = false;     // an end marker of that state hits
        Number out = 0;         // the state the first of them switches to, else afterStart
    };
    Marks marks(Number state, std::u32string_view text);

private:
    // The markers of one state and kind, with what each gives when it hits first.
    struct Markers {
        struct Outcome {
            int step = 0;
            bool switches = false;
            Number to = IndentationStates::none;
        };
        explicit Markers(const std::vector<BlockMarker>& markers);
        // Applies the first hitting marker's outcome; false for none.
        bool firstHit(std::u32string_view text, bool singleLine, Number& state, int& step) const;

        MarkerScreen screen;
        std::vector<Outcome> outcomes;
    };
    struct StateMarkers {
        std::optional<Markers> starts;
        std::optional<Markers> ends;
    };
    const StateMarkers& of(Number state)
    {
        return state < m_states.size() && m_states[state] ? *m_states[state] : lookUp(state);
    }
    const StateMarkers& lookUp(Number state);

    const HighlightDefinition& m_definition;
    std::vector<std::unique_ptr<const StateMarkers>> m_states; // by number; null until met
};

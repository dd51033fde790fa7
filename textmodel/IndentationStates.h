#pragma once

#include <cstdint>
#include <string>

// The texts of the indentation states, each kept once and named by a number, so that a line
// stores two small numbers and a pass over many lines compares numbers instead of texts. Number
// 0 is the empty state. A syntax definition names a handful of states; none is ever forgotten.
//
// Any thread. Adding a state takes a lock; reading one takes none: a number is handed out only
// once its state is in place, and a state never moves or changes after that.
class IndentationStates {
public:
    using Number = std::uint16_t;
    static constexpr Number none = 0; // the empty state

    // The number of a state as it is spelled, which is added when new.
    static Number number(const std::u32string& state);
    // The text of a number handed out before.
    static const std::u32string& text(Number state);
    // Whether two states are one: their texts are equal when letter case is ignored
    // (CaseFold::equals), as the syntax definition compares states.
    static bool same(Number a, Number b) { return a == b || firstOfKind(a) == firstOfKind(b); }

private:
    // The first number handed out for a text that equals this state's when letter case is ignored.
    static Number firstOfKind(Number state);
};

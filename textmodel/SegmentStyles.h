#pragma once

#include "platform/Color.h"

#include <cstdint>

// The looks of segments (text colour, background, bold, italic, underline), numbered once for the
// whole program, so that a segment kept compactly holds a small number instead of its look.
// A number, once given, means the same look until the program ends. Any thread may ask: numbering
// a look seen before on the same thread costs a few comparisons, reading a number's look costs
// one atomic read.
class SegmentStyles {
public:
    struct Style {
        Color text = 0;
        Color background = 0; // 0 = none
        bool bold = false;
        bool italic = false;
        bool underline = false;

        bool operator==(const Style& other) const = default;
    };

    // How many looks can be numbered; a look beyond them gets noLook.
    static constexpr std::uint32_t capacity = 8192;
    static constexpr std::uint32_t noLook = capacity;

    static std::uint32_t numberOf(const Style& style);
    // The look of a number numberOf gave.
    static const Style& style(std::uint32_t number);
};

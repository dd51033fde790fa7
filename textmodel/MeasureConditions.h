#pragma once

#include <QString>
#include <cstdint>
#include <string>

// What the widths of a line's segments depend on besides their own text and look: the font
// (family and pixel size), the tab text, whether invisible characters are shown (a line end is
// then a pilcrow) and the line's own styles (a folded block's closing line is drawn in italics).
// Each set of conditions is numbered once for the program, so that a segment list keeps the
// number its widths were measured under and painting checks them with one comparison per line,
// not a comparison of font names per segment. A segment's own look and text are no part of it:
// highlighting or re-splitting a line makes its segments anew, unmeasured.
// Any thread may ask; painting asks once per line.
class MeasureConditions {
public:
    struct Conditions {
        QString fontFamily;
        int fontSize = 0;
        const std::u32string* tabText = nullptr; // shared by all lines of one tab width
        bool showInvisibles = false;
        bool bold = false;
        bool italic = false;
        bool underline = false;

        bool operator==(const Conditions& other) const = default;
    };

    // No conditions: nothing was measured.
    static constexpr std::uint32_t none = 0;

    static std::uint32_t numberOf(const Conditions& conditions);
    // The conditions of a number numberOf gave; those of none are empty.
    static Conditions conditionsOf(std::uint32_t number);
};

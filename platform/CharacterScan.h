#pragma once

#include <string_view>

// Whether a text holds a character, told four characters at a time where the processor can: the
// texts asked about are lines of a few dozen characters, asked about once per line of a
// document, where a character-by-character loop costs as much as the rest of the line's work.
class CharacterScan {
public:
    static bool holds(std::u32string_view text, char32_t c) { return holdsEither(text, c, c); }
    static bool holdsEither(std::u32string_view text, char32_t a, char32_t b);
};

#include "platform/CharacterScan.h"

#include <gtest/gtest.h>

#include <string>

TEST(CharacterScan, FindsTheCharacterAtEveryPlaceOfTextsOfEveryLength)
{
    // Lengths around the four characters looked at at once, the character at every place of them
    // (and in no place): the last four overlap those before.
    for (std::size_t length = 0; length <= 13; ++length) {
        const std::u32string plain(length, U'a');
        EXPECT_FALSE(CharacterScan::holds(plain, U'_')) << length;
        EXPECT_FALSE(CharacterScan::holdsEither(plain, U'\r', U'\n')) << length;
        for (std::size_t at = 0; at < length; ++at) {
            for (const char32_t c : {U'_', U'\r', U'\n'}) {
                std::u32string text = plain;
                text[at] = c;
                EXPECT_EQ(CharacterScan::holds(text, U'_'), c == U'_') << length << " " << at;
                EXPECT_EQ(CharacterScan::holdsEither(text, U'\r', U'\n'), c != U'_') << length << " " << at;
            }
        }
    }
    // Characters beyond any 16 bits are compared whole.
    EXPECT_FALSE(CharacterScan::holds(U"\U0001000Aabcd", U'\n'));
    EXPECT_TRUE(CharacterScan::holds(U"abcd\U0010FFFF", U'\U0010FFFF'));
}

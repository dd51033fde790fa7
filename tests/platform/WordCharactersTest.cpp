#include "platform/WordCharacters.h"

#include <gtest/gtest.h>

// Words are made of the letters and digits of any script and the underscore; a combining mark,
// spacing or not, and a zero-width joiner or non-joiner take the class of the character before them.
TEST(WordCharacters, LettersAndDigitsOfAnyScriptMakeWordsAndMarksAndJoinersTakeTheClassBeforeThem)
{
    const struct {
        char32_t character;
        bool wordBase;
        bool belongs;
    } cases[] = {
        {U'a', true, false},      {U'Z', true, false},      {U'7', true, false},      {U'_', true, false},
        {U'\u00e9', true, false}, {U'\u00df', true, false}, // é, ß
        {U'\u03bb', true, false}, {U'\u0434', true, false}, // λ, д
        {U'\u0663', true, false},                           // an Arabic-Indic 3
        {U'\u0928', true, false},                           // a Devanagari letter
        {U'.', false, false},     {U'(', false, false},     {U' ', false, false},     {U'\t', false, false},
        {U'\n', false, false},    {U'\u00a0', false, false}, {U'\u2028', false, false}, // no-break and line separators
        {U'\u00bf', false, false}, {U'\u2014', false, false}, // ¿ and a dash
        {U'\U0001F1EB', false, false},                      // a regional indicator, half a flag
        {U'\u0301', false, true},                           // an acute written after its letter
        {U'\u093F', false, true},                           // a spacing vowel sign
        {U'\u20DD', false, true},                           // an enclosing circle
        {U'\u200C', false, true}, {U'\u200D', false, true}, // the zero-width non-joiner and joiner
        {U'\u200B', false, false}, {U'\u2060', false, false}, // a zero-width space and the word joiner
        {U'\uFE0F', false, true},                           // an emoji's presentation selector
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.character));
        EXPECT_EQ(WordCharacters::isWordBase(c.character), c.wordBase);
        EXPECT_EQ(WordCharacters::belongsToPrevious(c.character), c.belongs);
    }
}

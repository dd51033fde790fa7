#include "platform/WordCharacters.h"

#include <gtest/gtest.h>

// Words are made of the letters and digits of any script and the underscore; a combining mark,
// spacing or not, takes the class of the character it is written on.
TEST(WordCharacters, LettersAndDigitsOfAnyScriptMakeWordsAndMarksTakeTheClassOfWhatTheyAreWrittenOn)
{
    const struct {
        char32_t character;
        bool wordBase;
        bool combining;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.character));
        EXPECT_EQ(WordCharacters::isWordBase(c.character), c.wordBase);
        EXPECT_EQ(WordCharacters::isCombining(c.character), c.combining);
    }
}

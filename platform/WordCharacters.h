#pragma once

// What makes a word for word-wise editing (double clicks, word moves and deletions, the word at the
// caret): a letter or digit of any script, the underscore, and the marks written on such a letter.
// Patterns the user or a definition writes keep the regular-expression engine's ASCII classes.
class WordCharacters {
public:
    // A letter or number of any script, or the underscore.
    static bool isWordBase(char32_t c);
    // A combining mark, spacing or not: it belongs to the character it is written on, and so to
    // that character's class.
    static bool isCombining(char32_t c);
};

#pragma once

// What makes a word for word-wise editing (double clicks, word moves and deletions, the word at the
// caret): a letter or digit of any script, the underscore, and what is written on such a letter.
// Patterns the user or a definition writes keep the regular-expression engine's ASCII classes.
class WordCharacters {
public:
    // A letter or number of any script, or the underscore.
    static bool isWordBase(char32_t c);
    // A combining mark, spacing or not, or a zero-width joiner or non-joiner: it belongs to the
    // character before it, and so to that character's class. A Persian word keeps a non-joiner
    // between its letters, an Indic one a joiner.
    static bool belongsToPrevious(char32_t c);
};

#pragma once

#include <string>

// Texts with line endings of every kind, compared as a save writes them.

// Every line ending, CR+LF, CR or LF, as one LF.
inline std::u32string asLf(const std::u32string& text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
            continue;
        out += text[i] == U'\r' ? U'\n' : text[i];
    }
    return out;
}

// An offset of text as the same place in asLf(text).
inline int asLfOffset(const std::u32string& text, int offset)
{
    return static_cast<int>(asLf(text.substr(0, static_cast<std::size_t>(offset))).size());
}

// An all-LF text with each LF made into ending.
inline std::u32string withEnding(const std::u32string& text, const std::u32string& ending)
{
    std::u32string out;
    for (const char32_t c : text)
        out += c == U'\n' ? ending : std::u32string(1, c);
    return out;
}

// An offset of an all-LF text as the same place in withEnding(text, ending).
inline int withEndingOffset(const std::u32string& text, const std::u32string& ending, int offset)
{
    return static_cast<int>(withEnding(text.substr(0, static_cast<std::size_t>(offset)), ending).size());
}

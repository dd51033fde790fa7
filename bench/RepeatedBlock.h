#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>

// A generated program: a block of ASCII line patterns repeated until it has lineCount lines,
// each "%d" of a pattern filled with the block's number, lines joined by LF.
inline std::u32string repeatedBlock(std::initializer_list<const char*> block, int lineCount)
{
    std::u32string text;
    text.reserve(static_cast<std::size_t>(lineCount) * 32);
    int made = 0;
    for (int part = 0; made < lineCount; ++part) {
        for (const char* pattern : block) {
            if (made == lineCount)
                break;
            char line[256];
            const int length = std::snprintf(line, sizeof line, pattern, part);
            if (made > 0)
                text += U'\n';
            for (int i = 0; i < length && i < static_cast<int>(sizeof line) - 1; ++i)
                text += static_cast<char32_t>(static_cast<unsigned char>(line[i]));
            ++made;
        }
    }
    return text;
}

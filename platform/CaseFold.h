#pragma once

#include <QString>
#include <cstddef>
#include <string>

// Text equality in this system ignores letter case; these helpers are the one place that says how.
class CaseFold {
public:
    static char32_t fold(char32_t c);
    static std::u32string fold(const std::u32string& text);
    static QString fold(const QString& text);
    static bool equals(const std::u32string& a, const std::u32string& b);
    static bool equals(const QString& a, const QString& b);
    static std::size_t hash(const std::u32string& text);
    static std::size_t hash(const QString& text);
};

/*
 * Folds u32string text one character at a time, while QString goes through Qt's own folding and
 * comparison. Both hashes fold first, so texts that differ only in case hash alike.
 */
#include "platform/CaseFold.h"

#include <QChar>
#include <QHashFunctions>
#include <functional>

char32_t CaseFold::fold(char32_t c)
{
    if (c < 0x80)
        return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    // Values past the last Unicode code point come back unchanged.
    if (c > 0x10FFFF)
        return c;
    return QChar::toCaseFolded(c);
}

std::u32string CaseFold::fold(const std::u32string& text)
{
    std::u32string result(text);
    for (char32_t& c : result)
        c = fold(c);
    return result;
}

QString CaseFold::fold(const QString& text)
{
    return text.toCaseFolded();
}

bool CaseFold::equals(const std::u32string& a, const std::u32string& b)
{
    // Folding here maps one character to one, so texts of different lengths cannot be equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

bool CaseFold::equals(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::size_t CaseFold::hash(const std::u32string& text)
{
    return std::hash<std::u32string>()(fold(text));
}

std::size_t CaseFold::hash(const QString& text)
{
    return qHash(text.toCaseFolded());
}

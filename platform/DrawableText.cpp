#include "platform/DrawableText.h"

#include <algorithm>

namespace {
constexpr char16_t lineSeparator = 0x2028;
constexpr char16_t lengthVariantSeparator = 0x009C;
// A noncharacter: no font maps it, and Qt gives it no meaning of its own.
constexpr char16_t withoutGlyph = 0xFFFF;

bool meansMoreToQt(char16_t c)
{
    return c == lineSeparator || c == lengthVariantSeparator;
}
} // namespace

QString DrawableText::of(const QString& text)
{
    const auto* const begin = reinterpret_cast<const char16_t*>(text.utf16());
    const auto* const end = begin + text.size();
    const auto* const first = std::find_if(begin, end, meansMoreToQt);
    if (first == end)
        return text;
    QString drawable = text;
    auto* const out = reinterpret_cast<char16_t*>(drawable.data());
    std::replace_if(out + (first - begin), out + drawable.size(), meansMoreToQt, withoutGlyph);
    return drawable;
}

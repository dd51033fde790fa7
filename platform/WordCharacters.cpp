/*
 * Classifies single code points by Qt's Unicode tables; the two joiners are format characters, not
 * marks, so they are compared by value.
 */
#include "platform/WordCharacters.h"

#include <QChar>

namespace {
constexpr char32_t zeroWidthNonJoiner = 0x200C;
constexpr char32_t zeroWidthJoiner = 0x200D;
} // namespace

bool WordCharacters::isWordBase(char32_t c)
{
    return c == U'_' || QChar::isLetterOrNumber(c);
}

bool WordCharacters::belongsToPrevious(char32_t c)
{
    return QChar::isMark(c) || c == zeroWidthNonJoiner || c == zeroWidthJoiner;
}

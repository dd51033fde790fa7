#include "platform/WordCharacters.h"

#include <QChar>

bool WordCharacters::isWordBase(char32_t c)
{
    return c == U'_' || QChar::isLetterOrNumber(c);
}

bool WordCharacters::isCombining(char32_t c)
{
    return QChar::isMark(c);
}

/*
 * Turns tabs into spaces and doubles ampersands: "A&B" becomes "A&&B".
 */
#include "platform/MenuItemText.h"

QString MenuItemText::literal(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('&'), QLatin1String("&&"));
}

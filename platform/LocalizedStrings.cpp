/*
 * Keeps registered texts in one process-wide hash; registering and looking up build its key
 * through the same helper, so they agree on the form.
 */
#include "platform/LocalizedStrings.h"

#include <QHash>
#include <QLocale>

namespace {
QHash<QString, QString>& texts()
{
    static QHash<QString, QString> table;
    return table;
}

QString entry(const QString& key, const QString& language)
{
    // An empty language is resolved at each call, so a text registered under it stays with the
    // language current then.
    return (language.isEmpty() ? LocalizedStrings::currentLanguage() : language) + QLatin1Char('\n') + key;
}
}

QString LocalizedStrings::lookup(const QString& key, const QString& defaultText, const QString& language)
{
    return texts().value(entry(key, language), defaultText);
}

void LocalizedStrings::registerText(const QString& key, const QString& language, const QString& text)
{
    texts().insert(entry(key, language), text);
}

void LocalizedStrings::clear()
{
    texts().clear();
}

QString LocalizedStrings::currentLanguage()
{
    return QLocale().name();
}

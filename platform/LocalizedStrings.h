#pragma once

#include <QString>

// The localized-string lookup: the text registered for a key in a language, else the default the
// caller gives. The program ships no translations, so every lookup answers its default unless a
// text was registered.
class LocalizedStrings {
public:
    // An empty language means the user's current one.
    static QString lookup(const QString& key, const QString& defaultText, const QString& language);
    static void registerText(const QString& key, const QString& language, const QString& text);
    static void clear();
    // The name the current language is registered under ("en_GB").
    static QString currentLanguage();
};

#pragma once

#include <QString>
#include <string>

// The one boundary between document text (code points) and user-interface strings.
class TextConvert {
public:
    static QString toQString(const std::u32string& text);
    static std::u32string toU32(const QString& text);
    // For literals and test data written in UTF-8.
    static std::u32string fromUtf8(const std::string& text);
    static std::string toUtf8(const std::u32string& text);
};

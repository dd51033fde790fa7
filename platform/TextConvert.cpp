#include "platform/TextConvert.h"

QString TextConvert::toQString(const std::u32string& text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::u32string TextConvert::toU32(const QString& text)
{
    std::u32string result;
    result.reserve(static_cast<size_t>(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            result.push_back(QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            ++i;
        } else {
            // A lone surrogate is kept as it is rather than dropped: nothing of the text is lost.
            result.push_back(unit);
        }
    }
    return result;
}

std::u32string TextConvert::fromUtf8(const std::string& text)
{
    return toU32(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string TextConvert::toUtf8(const std::u32string& text)
{
    return toQString(text).toStdString();
}

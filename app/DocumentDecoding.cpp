#include "app/DocumentDecoding.h"

#include "docwindow/EditorWin.h"
#include "platform/TextConvert.h"

#include <QStringDecoder>
#include <QSysInfo>

namespace {
// An encoding that names no byte order, with the order the bytes have.
QStringConverter::Encoding withByteOrder(QStringConverter::Encoding encoding, bool swapped)
{
    const bool bigEndianHost = QSysInfo::ByteOrder == QSysInfo::BigEndian;
    const bool bigEndian = bigEndianHost != swapped;
    if (encoding == QStringConverter::Utf16)
        return bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE;
    if (encoding == QStringConverter::Utf32)
        return bigEndian ? QStringConverter::Utf32BE : QStringConverter::Utf32LE;
    return encoding;
}
} // namespace

std::u32string DocumentDecoding::decode(const QByteArray& bytes)
{
    bool swapped = false;
    const QStringConverter::Encoding guess = EditorWin::GuessEncoding(bytes, swapped);
    return decode(bytes, guess, swapped);
}

std::u32string DocumentDecoding::decode(const QByteArray& bytes, QStringConverter::Encoding guess, bool swapped)
{
    switch (withByteOrder(guess, swapped)) {
    case QStringConverter::Utf8: {
        // Straight into the result: a large file is not copied through a QString.
        std::u32string text(static_cast<std::size_t>(bytes.size()), U'\0');
        text.resize(TextConvert::decodeUtf8(std::string_view(bytes.constData(), bytes.size()), text.data()));
        return text;
    }
    case QStringConverter::Utf16BE:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf32BE:
    case QStringConverter::Utf32LE: {
        QStringDecoder decoder(withByteOrder(guess, swapped));
        return TextConvert::toU32(decoder.decode(bytes));
    }
    default: {
        const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.constData());
        return std::u32string(begin, begin + bytes.size());
    }
    }
}

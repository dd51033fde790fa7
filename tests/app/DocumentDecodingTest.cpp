// A file's bytes decoded as their encoding was guessed, byte order included.

#include "app/DocumentDecoding.h"

#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

TEST(DocumentDecodingTest, EachGuessDecodesInItsOwnByteOrder)
{
    // swapped means "not the machine's order": on this machine's order it names the other one.
    const bool littleHost = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const struct {
        const char* what;
        QByteArray bytes;
        QStringConverter::Encoding guess;
        bool swapped;
        std::u32string text;
    } cases[]{
        {"UTF-8", "a\xC3\xA9\xF0\x9F\x98\x80\n", QStringConverter::Utf8, false, U"a\u00E9\U0001F600\n"},
        {"UTF-8, its mark dropped", "\xEF\xBB\xBFx", QStringConverter::Utf8, false, U"x"},
        {"Latin-1: every byte one character", QByteArray("\xE9\x00\xFF", 3), QStringConverter::Latin1, false,
         std::u32string(U"\u00E9\0\u00FF", 3)},
        {"the system's own: Latin-1 too", "\x80\x81", QStringConverter::System, false, U"\u0080\u0081"},
        {"UTF-16 big-endian named", QByteArray("\x00\x41\x00\xE9", 4), QStringConverter::Utf16BE, false, U"A\u00E9"},
        {"UTF-16 little-endian named", QByteArray("\x41\x00\xE9\x00", 4), QStringConverter::Utf16LE, false, U"A\u00E9"},
        {"UTF-16 in the machine's order",
         littleHost ? QByteArray("\xFF\xFE\x41\x00", 4) : QByteArray("\xFE\xFF\x00\x41", 4), QStringConverter::Utf16,
         false, U"A"},
        {"UTF-16 in the other order",
         littleHost ? QByteArray("\xFE\xFF\x00\x41\xD8\x3D\xDE\x00", 8) : QByteArray("\xFF\xFE\x41\x00\x3D\xD8\x00\xDE", 8),
         QStringConverter::Utf16, true, U"A\U0001F600"},
        {"UTF-32 in the other order",
         littleHost ? QByteArray("\x00\x00\xFE\xFF\x00\x01\xF6\x00", 8) : QByteArray("\xFF\xFE\x00\x00\x00\xF6\x01\x00", 8),
         QStringConverter::Utf32, true, U"\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentDecoding::decode(c.bytes, c.guess, c.swapped), c.text) << c.what;
}

TEST(DocumentDecodingTest, WithTheWindowsGuessNoByteIsLost)
{
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    const std::u32string text = DocumentDecoding::decode(everyByte);
    ASSERT_EQ(text.size(), 256u);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(text[static_cast<std::size_t>(b)], static_cast<char32_t>(b));
}

} // namespace

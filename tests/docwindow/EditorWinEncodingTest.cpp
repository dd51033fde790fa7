// The encoding guessed from a file's bytes.
#include "docwindow/EditorWin.h"

#include <gtest/gtest.h>

namespace {
using Encoding = EditorWin::TextEncoding;

// Builds test data from numbers because a QByteArray made from a plain string literal ends at the
// first zero byte, and many cases here need zeros inside.
QByteArray bytes(std::initializer_list<unsigned char> values)
{
    QByteArray data;
    for (const unsigned char value : values)
        data += static_cast<char>(value);
    return data;
}

// The cases pin the order of the rules as much as the rules themselves. FF FE 00 00 also begins
// with the UTF-16 mark, so the longer mark has to win, while FF FE 00 is too short for it and
// stays UTF-16. E9 00 41 00 42 falls through everything: its length is odd, E9 is not ASCII, and
// the 00 after it is no UTF-8 follower, which leaves SystemDefault.
TEST(EditorWinEncodingTest, MarksThenZeroBytesThenAsciiThenUtf8RulesDecide)
{
    const struct {
        const char* what;
        QByteArray bytes;
        Encoding expected;
    } cases[] = {
        {"empty", QByteArray(), Encoding::Ascii},
        {"plain program text", QByteArray("Print 1\n"), Encoding::Ascii},
        {"ASCII with one zero byte", bytes({0x41, 0x00, 0x42}), Encoding::Ascii},
        {"UTF-32 big-endian mark", bytes({0x00, 0x00, 0xFE, 0xFF}), Encoding::Utf32BE},
        {"UTF-32 little-endian mark, before UTF-16's", bytes({0xFF, 0xFE, 0x00, 0x00}), Encoding::Utf32LE},
        {"UTF-16 little-endian mark, three bytes", bytes({0xFF, 0xFE, 0x00}), Encoding::Utf16LE},
        {"UTF-16 big-endian mark", bytes({0xFE, 0xFF, 0x00, 0x41}), Encoding::Utf16BE},
        {"UTF-8 mark", bytes({0xEF, 0xBB, 0xBF, 0x41}), Encoding::Utf8},
        {"UTF-8 mark before bytes no rule allows", bytes({0xEF, 0xBB, 0xBF, 0xFF}), Encoding::Utf8},
        // The zero count runs before the ASCII test: ASCII letters in UTF-16 are UTF-16.
        {"UTF-16 little-endian ASCII letters", bytes({0x41, 0x00, 0x42, 0x00}), Encoding::Utf16LE},
        {"UTF-16 big-endian ASCII letters", bytes({0x00, 0x41, 0x00, 0x42}), Encoding::Utf16BE},
        {"UTF-16 big-endian, a Latin letter", bytes({0x00, 0xE9, 0x00, 0x41}), Encoding::Utf16BE},
        {"UTF-16 little-endian, a Latin letter", bytes({0xE9, 0x00, 0x41, 0x00}), Encoding::Utf16LE},
        {"odd length fails the little-endian count", bytes({0xE9, 0x00, 0x41, 0x00, 0x42}), Encoding::SystemDefault},
        {"two-byte UTF-8", bytes({0xC3, 0xA9}), Encoding::Utf8},
        {"lead byte without its follower", bytes({0xC3, 0x28}), Encoding::SystemDefault},
        {"overlong zero", bytes({0xC0, 0x80}), Encoding::SystemDefault},
        {"past U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), Encoding::SystemDefault},
        {"cut off at the end", bytes({0xE2, 0x82}), Encoding::SystemDefault},
        // The byte rules take ED like E1 to EF; the decoder turns it down later.
        {"encoded surrogate", bytes({0xED, 0xA0, 0x80}), Encoding::Utf8},
        {"one Latin-1 letter", bytes({0xE9}), Encoding::SystemDefault},
        {"Latin-1 text", QByteArray("caf\xE9 cr\xE8me"), Encoding::SystemDefault},
    };
    // Empty input counts as Ascii, not as SystemDefault. Bytes that break a UTF-8 rule give
    // SystemDefault even when they start well: E2 announces two followers, so E2 82 is one short.
    for (const auto& c : cases)
        EXPECT_EQ(EditorWin::GuessEncoding(c.bytes), c.expected) << c.what;
}

} // namespace

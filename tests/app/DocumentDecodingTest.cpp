// A file's bytes decoded as their encoding was guessed, byte order included, and what saving the
// opened document writes back.

#include "app/DocumentDecoding.h"

#include "editor/view/CodeEditor.h"
#include "tests/app/AppFixture.h"

#include <gtest/gtest.h>

namespace {
using Encoding = EditorWin::TextEncoding;

QByteArray bytes(std::initializer_list<unsigned char> values)
{
    QByteArray data;
    for (const unsigned char value : values)
        data += static_cast<char>(value);
    return data;
}

TEST(DocumentDecodingTest, AGivenGuessDecodesInItsByteOrderAndRejectedBytesBecomeLatin1)
{
    const struct {
        const char* what;
        QByteArray bytes;
        Encoding guess;
        std::u32string text;
    } cases[]{
        {"UTF-8", "a\xC3\xA9\xF0\x9F\x98\x80\n", Encoding::Utf8, U"a\u00E9\U0001F600\n"},
        {"UTF-8: only the mark of the guess goes", "\xEF\xBB\xBF\xEF\xBB\xBFx", Encoding::Utf8, U"\uFEFFx"},
        {"UTF-8 the decoder turns down", "\xEF\xBB\xBF" "a\xFF", Encoding::Utf8, U"a\u00FF"},
        {"UTF-16 big-endian without a mark", bytes({0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00}), Encoding::Utf16BE,
         U"A\U0001F600"},
        {"UTF-16 little-endian without a mark", bytes({0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE}), Encoding::Utf16LE,
         U"A\U0001F600"},
        {"UTF-16 little-endian: a second mark is a character", bytes({0xFF, 0xFE, 0xFF, 0xFE, 0x41, 0x00}),
         Encoding::Utf16LE, U"\uFEFFA"},
        {"UTF-16 with a lone low surrogate", bytes({0x00, 0x41, 0xDC, 0x00}), Encoding::Utf16BE,
         std::u32string(U"\0A\u00DC\0", 4)},
        {"UTF-16 ending in a high surrogate", bytes({0x41, 0x00, 0x3D, 0xD8}), Encoding::Utf16LE,
         std::u32string(U"A\0=\u00D8", 4)},
        {"UTF-32 past U+10FFFF", bytes({0x00, 0x11, 0x00, 0x00}), Encoding::Utf32BE,
         std::u32string(U"\0\u0011\0\0", 4)},
        {"UTF-32 cut off", bytes({0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00}), Encoding::Utf32LE,
         std::u32string(U"A\0\0", 3)},
        {"ASCII", "Print 1", Encoding::Ascii, U"Print 1"},
        {"the system's own: Latin-1", bytes({0x80, 0xE9, 0x00, 0xFF}), Encoding::SystemDefault,
         std::u32string(U"\u0080\u00E9\0\u00FF", 4)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentDecoding::decode(c.bytes, c.guess), c.text) << c.what;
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

TEST(DocumentDecodingTest, LoadingIntoAControlGivesTheTextAndLinesThatDecodeGives)
{
    // UTF-8 and ASCII go straight into the storage; the rest the long way. Both must agree.
    const QByteArray cases[]{
        "",
        "Print 1\nPrint 2\r\nEnd\rx",
        "a\xC3\xA9\n\xF0\x9F\x98\x80\n",
        "\xEF\xBB\xBFmarked\n",
        "\xEF\xBB\xBF\xEF\xBB\xBFtwo marks",
        "a\xFF\nb",             // not UTF-8: Latin-1
        "\xED\xA0\x80 surrogate", // passes the guess, turned down by the decoder
        QByteArray("a\0b\n", 4),
        bytes({0xFF, 0xFE, 0x41, 0x00, 0x0A, 0x00}),
    };
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.toHex().toStdString());
        const std::u32string expected = DocumentDecoding::decode(data);
        CodeEditor loaded;
        DocumentDecoding::loadInto(loaded, data);
        CodeEditor set;
        set.setText(expected);
        EXPECT_EQ(loaded.Text(), expected);
        ASSERT_EQ(loaded.LineCount(), set.LineCount());
        for (int i = 0; i < set.LineCount(); ++i)
            EXPECT_EQ(loaded.GetLine(i), set.GetLine(i)) << "line " << i;
    }
}

using DocumentOpenAndSaveTest = AppFixture;

// Each file opened as the program opens it and saved back: the guess, the text shown, and the
// bytes written (UTF-8, LF line ends, no mark).
TEST_F(DocumentOpenAndSaveTest, EachEncodingOpensAsItsTextAndSavesAsPlainUtf8)
{
    const QByteArray sample = "Sub Draw()\n\tPrint \"gr\xC3\xB6\xC3\x9F" "er\"\nEnd Sub\n";
    const struct {
        const char* what;
        QByteArray bytes;
        Encoding guess;
        std::u32string text;
        QByteArray saved; // empty: the bytes as they were
    } cases[]{
        {"UTF-32 big-endian mark", bytes({0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x41, 0x00, 0x01, 0xF6, 0x00}),
         Encoding::Utf32BE, U"A\U0001F600", "A\xF0\x9F\x98\x80"},
        {"UTF-32 little-endian mark", bytes({0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0xF6, 0x01, 0x00}),
         Encoding::Utf32LE, U"A\U0001F600", "A\xF0\x9F\x98\x80"},
        {"UTF-16 big-endian mark", bytes({0xFE, 0xFF, 0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00}), Encoding::Utf16BE,
         U"A\U0001F600", "A\xF0\x9F\x98\x80"},
        {"UTF-16 little-endian mark", bytes({0xFF, 0xFE, 0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE}), Encoding::Utf16LE,
         U"A\U0001F600", "A\xF0\x9F\x98\x80"},
        {"UTF-8 mark", bytes({0xEF, 0xBB, 0xBF, 0x41, 0xC3, 0xA9}), Encoding::Utf8, U"A\u00E9", "A\xC3\xA9"},
        {"UTF-16 little-endian, ASCII, no mark", bytes({0x41, 0x00, 0x0A, 0x00}), Encoding::Utf16LE, U"A\n", "A\n"},
        {"UTF-16 big-endian, ASCII, no mark", bytes({0x00, 0x41, 0x00, 0x0A}), Encoding::Utf16BE, U"A\n", "A\n"},
        {"UTF-16 little-endian, no mark", bytes({0xE9, 0x00, 0x41, 0x00}), Encoding::Utf16LE, U"\u00E9A", "\xC3\xA9" "A"},
        {"UTF-16 big-endian, no mark", bytes({0x00, 0xE9, 0x00, 0x41}), Encoding::Utf16BE, U"\u00E9A", "\xC3\xA9" "A"},
        {"C3 A9", bytes({0xC3, 0xA9}), Encoding::Utf8, U"\u00E9", {}},
        {"C3 28", bytes({0xC3, 0x28}), Encoding::SystemDefault, U"\u00C3(", "\xC3\x83("},
        {"C0 80", bytes({0xC0, 0x80}), Encoding::SystemDefault, U"\u00C0\u0080", "\xC3\x80\xC2\x80"},
        {"F4 90 80 80", bytes({0xF4, 0x90, 0x80, 0x80}), Encoding::SystemDefault, U"\u00F4\u0090\u0080\u0080",
         "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        {"E2 82", bytes({0xE2, 0x82}), Encoding::SystemDefault, U"\u00E2\u0082", "\xC3\xA2\xC2\x82"},
        {"ED A0 80", bytes({0xED, 0xA0, 0x80}), Encoding::Utf8, U"\u00ED\u00A0\u0080", "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"Latin-1 text", "caf\xE9\r\n", Encoding::SystemDefault, U"caf\u00E9\r\n", "caf\xC3\xA9\n"},
        {"empty", QByteArray(), Encoding::Ascii, U"", {}},
        {"UTF-8 without a mark, LF", sample, Encoding::Utf8, TextConvert::fromUtf8(sample.toStdString()), {}},
    };
    int number = 0;
    for (const auto& c : cases) {
        ++number;
        EXPECT_EQ(EditorWin::GuessEncoding(c.bytes), c.guess) << c.what;
        const QString path = file(QStringLiteral("open%1.bas").arg(number), c.bytes);
        app().DoFileOpen(nullptr, path);
        EditorWin* const window = app().FrontmostEditorWin();
        ASSERT_TRUE(window && window->mFile == path) << c.what;
        EXPECT_EQ(textOf(window), c.text) << c.what;
        EXPECT_FALSE(window->TextDiffersFromSaved()) << c.what;

        const QString savedPath = files.filePath(QStringLiteral("saved%1.bas").arg(number));
        EXPECT_TRUE(window->DoFileSave(savedPath)) << c.what;
        EXPECT_EQ(read(savedPath), c.saved.isNull() ? c.bytes : c.saved) << c.what;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

} // namespace

// A file's bytes decoded as their encoding was guessed, byte order included, and what saving the
// opened document writes back.

#include "app/DocumentDecoding.h"

#include "editor/view/CodeEditor.h"
#include "tests/app/AppFixture.h"

#include <gtest/gtest.h>

namespace {
using Encoding = EditorWin::TextEncoding;

// Builds the array value by value, so zero bytes stay in it. A plain string literal converted to a
// QByteArray would end at its first zero, which nearly all the UTF-16 and UTF-32 samples contain.
QByteArray bytes(std::initializer_list<unsigned char> values)
{
    QByteArray data;
    for (const unsigned char value : values)
        data += static_cast<char>(value);
    return data;
}

// The guess is handed to decode, so GuessEncoding plays no part and a row can pair bytes with a
// guess they do not fit, such as ASCII with the byte 0x96.
TEST(DocumentDecodingTest, AGivenGuessDecodesInItsByteOrderAndUtf8ItRejectsBecomesWindows1252)
{
    // Only one leading mark is dropped; a second stays as U+FEFF. Each malformed unit becomes one
    // U+FFFD and decoding goes on: FF FE 41 00 0A 00 21 gives A, a line feed and U+FFFD for the
    // odd last byte, while 3D D8 21 gives two, for the lone surrogate and for the cut. A valid
    // pair combines: D83D DE00 is 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600. Rejected UTF-8 is read
    // again as Windows-1252 from after its mark. Literals are split where a letter such as "a"
    // would otherwise be taken into the hex escape before it.
    const struct {
        const char* what;
        QByteArray bytes;
        Encoding guess;
        std::u32string text;
    } cases[]{
        {"UTF-8", "a\xC3\xA9\xF0\x9F\x98\x80\n", Encoding::Utf8, U"a\u00E9\U0001F600\n"},
        {"UTF-8: only the mark of the guess goes", "\xEF\xBB\xBF\xEF\xBB\xBFx", Encoding::Utf8, U"\uFEFFx"},
        {"UTF-8 the decoder turns down", "\xEF\xBB\xBF" "a\xFF", Encoding::Utf8, U"a\u00FF"},
        {"UTF-8 the decoder turns down, Windows-1252 after the mark", "\xEF\xBB\xBF" "\x93" "a\x85\x94",
         Encoding::Utf8, U"\u201Ca\u2026\u201D"},
        {"UTF-16 big-endian without a mark", bytes({0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00}), Encoding::Utf16BE,
         U"A\U0001F600"},
        {"UTF-16 little-endian without a mark", bytes({0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE}), Encoding::Utf16LE,
         U"A\U0001F600"},
        {"UTF-16 little-endian: a second mark is a character", bytes({0xFF, 0xFE, 0xFF, 0xFE, 0x41, 0x00}),
         Encoding::Utf16LE, U"\uFEFFA"},
        {"UTF-16 big-endian with a lone low surrogate", bytes({0x00, 0x41, 0xDC, 0x00}), Encoding::Utf16BE,
         U"A\uFFFD"},
        {"UTF-16 little-endian ending in a high surrogate", bytes({0x41, 0x00, 0x3D, 0xD8}), Encoding::Utf16LE,
         U"A\uFFFD"},
        {"UTF-16 little-endian marked, cut off after one byte", bytes({0xFF, 0xFE, 0x41, 0x00, 0x0A, 0x00, 0x21}),
         Encoding::Utf16LE, U"A\n\uFFFD"},
        {"UTF-16 big-endian marked, cut off after one byte", bytes({0xFE, 0xFF, 0x00, 0x41, 0x00}),
         Encoding::Utf16BE, U"A\uFFFD"},
        {"UTF-16 little-endian marked, a high surrogate before a letter",
         bytes({0xFF, 0xFE, 0x41, 0x00, 0x3D, 0xD8, 0x42, 0x00}), Encoding::Utf16LE, U"A\uFFFDB"},
        {"UTF-16 big-endian marked, a low surrogate before a pair",
         bytes({0xFE, 0xFF, 0xDE, 0x00, 0xD8, 0x3D, 0xDE, 0x00}), Encoding::Utf16BE, U"\uFFFD\U0001F600"},
        {"UTF-16 big-endian marked, a high surrogate before another high one and its low",
         bytes({0xFE, 0xFF, 0xD8, 0x3D, 0xD8, 0x3D, 0xDE, 0x00}), Encoding::Utf16BE, U"\uFFFD\U0001F600"},
        {"UTF-16 little-endian, a high surrogate before the cut", bytes({0x3D, 0xD8, 0x21}), Encoding::Utf16LE,
         U"\uFFFD\uFFFD"},
        {"UTF-32 big-endian past U+10FFFF", bytes({0x00, 0x11, 0x00, 0x00}), Encoding::Utf32BE, U"\uFFFD"},
        {"UTF-32 little-endian marked, past U+10FFFF between letters",
         bytes({0xFF, 0xFE, 0x00, 0x00, 0x41, 0, 0, 0, 0x00, 0x00, 0x11, 0x00, 0x42, 0, 0, 0}), Encoding::Utf32LE,
         U"A\uFFFDB"},
        {"UTF-32 big-endian marked, a surrogate's value", bytes({0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0xD8, 0x00}),
         Encoding::Utf32BE, U"\uFFFD"},
        {"UTF-32 little-endian marked, cut off", bytes({0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00}), Encoding::Utf32LE,
         U"\uFFFD"},
        {"ASCII", "Print 1", Encoding::Ascii, U"Print 1"},
        {"the system's own: Windows-1252", bytes({0x80, 0xE9, 0x00, 0xFF}), Encoding::SystemDefault,
         std::u32string(U"\u20AC\u00E9\0\u00FF", 4)},
        {"ASCII given, a byte past it: Windows-1252", "x\x96y", Encoding::Ascii, U"x\u2013y"},
    };
    // The row's description is printed on failure, and the loop goes on, so one run shows all the
    // rows that fail.
    for (const auto& c : cases)
        EXPECT_EQ(DocumentDecoding::decode(c.bytes, c.guess), c.text) << c.what;
}

// Every byte is one character: Windows-1252's at 0x80 to 0x9F, where the five it leaves undefined
// keep their own numbers; the code point of the same number everywhere else. So it is for the
// system's guess and for a UTF-8 mark the decoder turns down.
TEST(DocumentDecodingTest, WithoutAUnicodeReadingEveryByteIsOneWindows1252Character)
{
    // The five undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are listed with their own numbers,
    // so the table covers the 32 values from 0x80 to 0x9F without a gap.
    const std::pair<unsigned char, char32_t> from0x80[]{
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026},
        {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039},
        {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018},
        {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
        {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
        {0x9E, 0x017E}, {0x9F, 0x0178},
    };
    std::u32string expected;
    QByteArray everyByte;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop. Each byte first expects the code point of its own number.
    for (int b = 0; b < 256; ++b) {
        everyByte += static_cast<char>(b);
        expected += static_cast<char32_t>(b);
    }
    // Replaces the expectation for 0x80 to 0x9F; position and byte value are the same in expected,
    // so expected[0x80] becomes U+20AC.
    for (const auto& [byte, character] : from0x80)
        expected[byte] = character;

    const struct {
        const char* what;
        QByteArray bytes;
        Encoding guess;
    } cases[]{
        {"the system's guess", everyByte, Encoding::SystemDefault},
        {"a UTF-8 mark, then bytes that are no UTF-8", "\xEF\xBB\xBF" + everyByte, Encoding::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Checked first because the call below passes no guess: the rows are meant to reach the
        // Windows-1252 reading by two different guesses, and a changed guess would quietly test
        // something else.
        ASSERT_EQ(EditorWin::GuessEncoding(c.bytes), c.guess);
        const std::u32string text = DocumentDecoding::decode(c.bytes);
        // Both rows give 256 characters, the second from 259 bytes, as its three mark bytes are
        // dropped. The assertion also keeps the indexing below within the decoded text.
        ASSERT_EQ(text.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(text[i], expected[i]) << "byte " << std::hex << i;
    }
}

// Two controls are filled from the same bytes, one by loadInto and one by setText with the decoded
// text, and compared as whole text and line by line. The line comparison matters because equal
// text alone would not show lines split in different places, as could happen with the sample that
// mixes LF, CR+LF and a lone CR.
TEST(DocumentDecodingTest, LoadingIntoAControlGivesTheTextAndLinesThatDecodeGives)
{
    // UTF-8 and ASCII go straight into the storage; the rest the long way. Both must agree.
    const QByteArray cases[]{
        "",
        "Print 1\nPrint 2\r\nEnd\rx",
        "a\xC3\xA9\n\xF0\x9F\x98\x80\n",
        "\xEF\xBB\xBFmarked\n",
        "\xEF\xBB\xBF\xEF\xBB\xBFtwo marks",
        "a\x93\xFF\nb",         // not UTF-8: Windows-1252
        "\xED\xA0\x80 surrogate", // passes the guess, turned down by the decoder
        QByteArray("a\0b\n", 4),
        bytes({0xFF, 0xFE, 0x41, 0x00, 0x0A, 0x00}),
        bytes({0xFF, 0xFE, 0x41, 0x00, 0x0A, 0x00, 0x3D, 0xD8, 0x0D, 0x00, 0x21}), // a lone surrogate, cut off
    };
    for (const QByteArray& data : cases) {
        // The trace shows the bytes in hex, since several samples hold zeros or are not valid
        // UTF-8.
        SCOPED_TRACE(data.toHex().toStdString());
        const std::u32string expected = DocumentDecoding::decode(data);
        CodeEditor loaded;
        DocumentDecoding::loadInto(loaded, data);
        CodeEditor set;
        set.setText(expected);
        EXPECT_EQ(loaded.Text(), expected);
        // Fatal, because the loop below uses one control's line count to index both.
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
    // The literal is split after 0x9F because the "e" that follows is a hex digit and would join
    // the escape.
    const QByteArray sample = "Sub Draw()\n\tPrint \"gr\xC3\xB6\xC3\x9F" "er\"\nEnd Sub\n";
    // The text column keeps the file's line ends, while the saved column has LF: "\r\n" is shown
    // as it is and written as "\n". ED A0 80 passes the guess as UTF-8 but encodes a surrogate, so
    // the decoder refuses it; its three bytes become three Windows-1252 characters, saved as seven
    // bytes of UTF-8. C0 80, an overlong zero, and F4 90 80 80, which would be U+110000, already
    // fail the guess. The sample given a length of 35 has a two-byte mark, 16 characters of two
    // bytes and one odd byte.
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
        {"UTF-16 little-endian mark, cut off after one byte",
         QByteArray("\xFF\xFE" "S\0u\0b\0 \0A\0(\0)\0\n\0E\0n\0d\0 \0S\0u\0b\0\n\0!", 35), Encoding::Utf16LE,
         U"Sub A()\nEnd Sub\n\uFFFD", "Sub A()\nEnd Sub\n\xEF\xBF\xBD"},
        {"UTF-16 big-endian mark, a lone low surrogate", bytes({0xFE, 0xFF, 0x00, 0x41, 0xDC, 0x00, 0x00, 0x42}),
         Encoding::Utf16BE, U"A\uFFFDB", "A\xEF\xBF\xBD" "B"},
        {"UTF-16 big-endian, no mark, cut off after a zero byte", bytes({0x00, 0x41, 0x00, 0x42, 0x00}),
         Encoding::Utf16BE, U"AB\uFFFD", "AB\xEF\xBF\xBD"},
        {"UTF-32 little-endian mark, past U+10FFFF", bytes({0xFF, 0xFE, 0x00, 0x00, 0x41, 0, 0, 0, 0, 0, 0x11, 0}),
         Encoding::Utf32LE, U"A\uFFFD", "A\xEF\xBF\xBD"},
        {"C3 A9", bytes({0xC3, 0xA9}), Encoding::Utf8, U"\u00E9", {}},
        {"C3 28", bytes({0xC3, 0x28}), Encoding::SystemDefault, U"\u00C3(", "\xC3\x83("},
        {"C0 80", bytes({0xC0, 0x80}), Encoding::SystemDefault, U"\u00C0\u20AC", "\xC3\x80\xE2\x82\xAC"},
        {"F4 90 80 80", bytes({0xF4, 0x90, 0x80, 0x80}), Encoding::SystemDefault, U"\u00F4\u0090\u20AC\u20AC",
         "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
        {"E2 82", bytes({0xE2, 0x82}), Encoding::SystemDefault, U"\u00E2\u201A", "\xC3\xA2\xE2\x80\x9A"},
        {"ED A0 80", bytes({0xED, 0xA0, 0x80}), Encoding::Utf8, U"\u00ED\u00A0\u20AC",
         "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"Latin-1 letters", "caf\xE9 na\xEFve \xA0\xFF\r\n", Encoding::SystemDefault,
         U"caf\u00E9 na\u00EFve \u00A0\u00FF\r\n", "caf\xC3\xA9 na\xC3\xAFve \xC2\xA0\xC3\xBF\n"},
        {"Windows-1252 quotes, dashes, ellipsis and euro",
         "Print \x93\x80" "5\x85\x94 \x96 \x91x\x92 \x97\r\n", Encoding::SystemDefault,
         U"Print \u201C\u20AC" "5\u2026\u201D \u2013 \u2018x\u2019 \u2014\r\n",
         "Print \xE2\x80\x9C\xE2\x82\xAC" "5\xE2\x80\xA6\xE2\x80\x9D "
         "\xE2\x80\x93 \xE2\x80\x98x\xE2\x80\x99 \xE2\x80\x94\n"},
        {"UTF-8, then a Windows-1252 quote", "caf\xC3\xA9 \x93ok\x94", Encoding::SystemDefault,
         U"caf\u00C3\u00A9 \u201Cok\u201D", "caf\xC3\x83\xC2\xA9 \xE2\x80\x9Cok\xE2\x80\x9D"},
        {"UTF-8 mark, then Windows-1252", "\xEF\xBB\xBF\x93hi\x94", Encoding::Utf8, U"\u201Chi\u201D",
         "\xE2\x80\x9Chi\xE2\x80\x9D"},
        {"empty", QByteArray(), Encoding::Ascii, U"", {}},
        {"UTF-8 without a mark, LF", sample, Encoding::Utf8, TextConvert::fromUtf8(sample.toStdString()), {}},
    };
    // Numbers the files, so each row opens and saves under paths of its own.
    int number = 0;
    for (const auto& c : cases) {
        ++number;
        // Checked apart from the text, so a failure tells a wrong guess from a wrong decoding.
        EXPECT_EQ(EditorWin::GuessEncoding(c.bytes), c.guess) << c.what;
        const QString path = file(QStringLiteral("open%1.bas").arg(number), c.bytes);
        app().DoFileOpen(nullptr, path);
        EditorWin* const window = app().FrontmostEditorWin();
        // The windows of earlier rows are still open, so the path proves that the frontmost one
        // belongs to this row. Fatal, since the lines below use the pointer.
        ASSERT_TRUE(window && window->mFile == path) << c.what;
        EXPECT_EQ(textOf(window), c.text) << c.what;
        // Holds even where saving would write other bytes than the file has, as for Windows-1252
        // or CR+LF: opening alone does not make a document changed.
        EXPECT_FALSE(window->TextDiffersFromSaved()) << c.what;

        // Saved under a second name, so what is read back can only come from this save.
        const QString savedPath = files.filePath(QStringLiteral("saved%1.bas").arg(number));
        EXPECT_TRUE(window->DoFileSave(savedPath)) << c.what;
        // A row's {} is a null array and stands for the original bytes; the test is isNull and not
        // isEmpty, so a row could still expect an empty file by giving an empty array that is not
        // null.
        EXPECT_EQ(read(savedPath), c.saved.isNull() ? c.bytes : c.saved) << c.what;
    }
    // The fixture collects the text of simple message boxes here, so this also shows that no row
    // brought one up while opening or saving.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

} // namespace

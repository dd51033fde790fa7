/*
 * Checks the conversions between UTF-8, UTF-32 and QString's UTF-16, above all that malformed
 * input comes out the same by each route. The decoder is called through decoded(), which gives it
 * a buffer to write into, and throughQString() supplies the result it has to match. One test
 * compares the two over generated byte sequences, and another holds both to a table of written-out
 * results, so that they cannot merely agree on a wrong answer. The last covers the overload that
 * also records line ends.
 */
#include "platform/TextConvert.h"

#include <gtest/gtest.h>

#include <iterator>

TEST(TextConvert, RoundTripsEveryPlaneAndNul)
{
    // The braces list single characters because a plain literal passed as a pointer would end at
    // the null.
    const std::u32string text{U'a', U'\0', U'b', U'\u00e9', U'\U0001F600', U'\u4e2d'};
    const QString q = TextConvert::toQString(text);
    EXPECT_EQ(q.size(), 7); // the emoji takes two UTF-16 units
    EXPECT_EQ(TextConvert::toU32(q), text);
}

TEST(TextConvert, ALeadingFeffAndALoneSurrogateAreCharactersLikeAnyOther)
{
    for (const std::u32string& text : {std::u32string(U"\uFEFF"), std::u32string(U"\uFEFF\uFEFFx"),
                                       std::u32string{char32_t(0xDC00), U'y'}}) {
        EXPECT_EQ(TextConvert::toQString(text).size(), qsizetype(text.size()));
        EXPECT_EQ(TextConvert::toU32(TextConvert::toQString(text)), text);
    }
    // The literal is split before the a, which is a hex digit and would otherwise be read as part
    // of the escape \xBF.
    EXPECT_EQ(TextConvert::toUtf8(U"\uFEFFa"), "\xEF\xBB\xBF" "a");
}

TEST(TextConvert, Utf8Helpers)
{
    EXPECT_EQ(TextConvert::fromUtf8("gr\xC3\xBC\xC3\x9F"), U"gr\u00fc\u00df");
    EXPECT_EQ(TextConvert::toUtf8(U"\u00e9"), "\xC3\xA9");
}

TEST(TextConvert, LoneSurrogateIsKept)
{
    QString q;
    q.append(QChar(char16_t(0xD800)));
    q.append(QLatin1Char('x'));
    EXPECT_EQ(TextConvert::toU32(q), (std::u32string{char32_t(0xD800), U'x'}));
}

namespace {

// What decoding through QString gives: the behaviour decodeUtf8 keeps.
std::u32string throughQString(const std::string& bytes)
{
    return TextConvert::toU32(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// Decodes into a buffer of one character per byte, which is enough since even a malformed byte
// yields at most one U+FFFD. The decoder returns how many characters it wrote, and the rest is cut
// off: C3 A9 gets room for two and comes back as one.
std::u32string decoded(const std::string& bytes)
{
    std::u32string out(bytes.size(), U'\0');
    out.resize(TextConvert::decodeUtf8(bytes, out.data()));
    return out;
}

} // namespace

TEST(TextConvert, DecodesEveryShortByteSequenceAsQStringDoes)
{
    // Bytes at the edges of every class a decoder tells apart: ASCII, continuation bytes, the
    // overlong and the surrogate leads, the lead of the last plane and the bytes past it.
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBB, 0xBF, 0xC0,
                                   0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    // Before, after and inside runs of ASCII long enough for the decoder's eight-byte steps.
    const std::string around[] = {"", "a", "0123456789abcdef", "\xEF\xBB\xBF"};
    std::string bytes;
    for (const std::string& prefix : around) {
        for (int length = 1; length <= 4; ++length) {
            std::size_t combinations = 1;
            for (int k = 0; k < length; ++k)
                combinations *= std::size(edges);
            for (std::size_t n = 0; n < combinations; ++n) {
                bytes = prefix;
                // Reads n as a number in base 21, the count of edges, lowest digit first, so that
                // each n spells a different sequence. With length 2, n = 23 gives the digits 2 and
                // 1, hence the bytes 7F 41. Length 4 makes 194481 sequences for each prefix.
                for (std::size_t rest = n, k = 0; k < static_cast<std::size_t>(length); ++k, rest /= std::size(edges))
                    bytes += static_cast<char>(edges[rest % std::size(edges)]);
                bytes += prefix;
                // An assertion that ends the test at the first mismatch, as one fault could
                // otherwise be reported for thousands of sequences.
                ASSERT_EQ(decoded(bytes), throughQString(bytes)) << ::testing::PrintToString(bytes);
            }
        }
    }
}

TEST(TextConvert, DecodesValidTextWithTheMarkOnlyDroppedAtTheStart)
{
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        std::string bytes;
        std::u32string text;
    } cases[] = {
        {"plain ascii, longer than eight", U"plain ascii, longer than eight"},
        {"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF!", U"caf\u00e9 \u4e2d \U0001F600 \U0010FFFF!"},
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
        {bom + "x" + bom, U"x\uFEFF"},
        {"x" + bom, U"x\uFEFF"},
        {"\xC3", U"\uFFFD"},                             // cut short at the end
        {"\xE2\x82", U"\uFFFD\uFFFD"},                   // one per byte
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},         // an encoded surrogate
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                   // overlong
        {"\xEF\xBF\xBE", U"\uFFFE"},                     // non-characters are characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decoded(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(throughQString(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(TextConvert::fromUtf8(c.bytes), c.text);
    }
}

TEST(TextConvert, DecodingNotesWhereEveryLineEndLands)
{
    const std::string texts[] = {"", "plain", "a\nb\rc\r\nd", "\r\n\r\n\n\r", "0123456\n89abcdef\r\n0123",
                                 "\xC3\xA9\n\xFF\r\xE2\x82\xAC\r\nlong ascii run of text\n"};
    for (const std::string& utf8 : texts) {
        std::u32string out(utf8.size(), U'\0');
        std::vector<std::uint32_t> ends;
        out.resize(TextConvert::decodeUtf8(utf8, out.data(), ends));
        EXPECT_EQ(out, TextConvert::fromUtf8(utf8)) << utf8;
        std::vector<std::uint32_t> expected;
        // The expected ends are found in the decoded text, so they count characters and not bytes:
        // in the last text the first line feed is byte 2 but character 1. A CR LF pair gives two
        // entries, the CR with its flag: "a\nb\rc\r\nd" gives 1, 3 and 5 flagged, then 6.
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i] == U'\n')
                expected.push_back(static_cast<std::uint32_t>(i));
            else if (out[i] == U'\r')
                expected.push_back(static_cast<std::uint32_t>(i) | TextConvert::lineEndIsCR);
        }
        EXPECT_EQ(ends, expected) << utf8;
    }
}

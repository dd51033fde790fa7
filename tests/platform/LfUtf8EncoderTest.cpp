// The one-pass encoder of a save against the composition it replaces: the whole text copied with
// its line endings as LFs (withUnixLineEndings), then TextConvert::toUtf8. The pieces are those of
// a gap buffer whose gap stands where a row puts it.
#include "platform/LfUtf8Encoder.h"
#include "platform/TextConvert.h"
#include "textmodel/GapBuffer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

QByteArray composed(const std::u32string& text)
{
    const std::string utf8 = TextConvert::toUtf8(LfUtf8Encoder::withUnixLineEndings(text));
    return QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A gap buffer that holds text with its gap at offset.
std::unique_ptr<GapBuffer> storageWithGapAt(const std::u32string& text, int offset)
{
    auto storage = std::make_unique<GapBuffer>();
    storage->setText(text);
    storage->replace(offset, 0, std::u32string());
    return storage;
}

QByteArray encodedPieces(const std::vector<std::u32string_view>& pieces, bool* sawZero = nullptr)
{
    LfUtf8Encoder encoder(0);
    for (const std::u32string_view piece : pieces)
        encoder.append(piece);
    if (sawZero)
        *sawZero = encoder.sawZero();
    return encoder.take();
}

constexpr char32_t highHalf = 0xD83D; // with lowHalf, the pair of U+1F600
constexpr char32_t lowHalf = 0xDE00;

} // namespace

TEST(LfUtf8Encoder, EncodesAsTheWholeTextsLfCopyInUtf8WhereverTheGapStands)
{
    const struct {
        const char* what;
        std::u32string text;
        int gap;
    } cases[] = {
        {"empty text", U"", 0},
        {"CR+LF split by the gap", U"a\r\nb", 2},
        {"CR+LF just before the gap", U"a\r\nb", 3},
        {"a CR before the gap, a character after it", U"a\rb", 2},
        {"an LF after the gap, no CR before it", U"a\nb", 1},
        {"CR, CR+LF split by the gap", U"\r\r\nx", 2},
        {"lone CR at the end, gap at the end", U"a\rb\r", 4},
        {"lone CR at the end, gap at the start", U"a\rb\r", 0},
        {"CR+LF at the end, split", U"a\r\n", 2},
        {"every ending and empty lines", U"1\r\n2\n3\r4\n\r5\r\r\n\n", 7},
        {"characters of two, three and four bytes", U"\u00E9\u20AC\U0001F600\U00010000\U0010FFFF", 2},
        {"NUL", std::u32string(U"a\0b\r\n", 5), 2},
        {"leading U+FEFF", U"\uFEFFPrint 1\r\n", 1},
        {"a surrogate pair of code points", std::u32string{U'x', highHalf, lowHalf, U'y'}, 1},
        {"a surrogate pair split by the gap", std::u32string{U'x', highHalf, lowHalf}, 2},
        {"a high surrogate at the gap, no low after it", std::u32string{highHalf, U'\r', U'\n'}, 1},
        {"a high surrogate at the end", std::u32string{U'a', highHalf}, 2},
        {"a high surrogate before a character of four bytes", std::u32string{highHalf, U'\U0001F600'}, 1},
        {"two high surrogates, then a low", std::u32string{highHalf, highHalf, lowHalf}, 1},
        {"a lone low surrogate", std::u32string{U'\U0001F600', lowHalf, lowHalf}, 1},
        {"a value past U+10FFFF", std::u32string{char32_t(0x110000), U'\n', char32_t(0xFFFFFFFF)}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<GapBuffer> storage = storageWithGapAt(c.text, c.gap);
        const auto pieces = storage->pieces();
        ASSERT_EQ(pieces[0].size(), std::size_t(c.gap));
        ASSERT_EQ(std::u32string(pieces[0]) + std::u32string(pieces[1]), c.text);
        bool sawZero = false;
        EXPECT_EQ(encodedPieces({pieces[0], pieces[1]}, &sawZero), composed(c.text));
        EXPECT_EQ(sawZero, c.text.find(U'\0') != std::u32string::npos);
    }
}

// Texts longer than the encoder's steps and its first room (many characters of three bytes), cut
// into pieces at random places: every step and piece boundary may fall inside a CR+LF or a pair.
TEST(LfUtf8Encoder, LongTextsInRandomPiecesEncodeAsTheWholeText)
{
    const char32_t alphabet[] = {U'a', U' ', U'\r', U'\n', U'\0', U'\u00E9', U'\u4E2D', U'\U0001F600',
                                 highHalf, lowHalf, U'\uFEFF', char32_t(0x110000)};
    std::mt19937 random(91);
    for (int round = 0; round < 20; ++round) {
        std::u32string text(std::uniform_int_distribution<std::size_t>(0, 100000)(random), U'a');
        for (char32_t& c : text)
            c = alphabet[std::uniform_int_distribution<std::size_t>(0, std::size(alphabet) - 1)(random)];
        std::vector<std::u32string_view> pieces;
        std::u32string_view rest(text);
        while (!rest.empty()) {
            const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 40000)(random);
            pieces.push_back(rest.substr(0, length));
            rest.remove_prefix(pieces.back().size());
        }
        EXPECT_EQ(encodedPieces(pieces), composed(text)) << "round " << round;
    }
}

TEST(LfUtf8Encoder, StartsAfreshAfterItsBytesAreTaken)
{
    LfUtf8Encoder encoder(4);
    encoder.append(std::u32string(U"a\0\r", 3));
    EXPECT_EQ(encoder.take(), QByteArray("a\0\n", 3));
    encoder.append(U"\n\u00E9");
    EXPECT_FALSE(encoder.sawZero());
    EXPECT_EQ(encoder.take(), QByteArray("\n\xC3\xA9"));
}

#include "app/DocumentDecoding.h"

#include "editor/view/CodeEditor.h"
#include "platform/TextConvert.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {
using Encoding = EditorWin::TextEncoding;
using Bytes = const unsigned char*;

constexpr char32_t byteOrderMark = 0xFEFF;
constexpr char32_t lastCodePoint = 0x10FFFF;
// A unit that is no character (a lone surrogate, a value past U+10FFFF, bytes left over at the
// end of a file cut off) becomes one replacement character: the file's encoding is known from its
// mark or its zero bytes, and reading it all as Windows-1252 would show each letter beside a zero.
constexpr char32_t replacement = 0xFFFD;

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The mark at the start of the bytes that the guess was made from, in bytes.
qsizetype markLength(QByteArrayView bytes, Encoding guess)
{
    const auto startsWith = [bytes](std::string_view mark) {
        return bytes.size() >= qsizetype(mark.size()) && std::memcmp(bytes.data(), mark.data(), mark.size()) == 0;
    };
    using namespace std::string_view_literals;
    switch (guess) {
    case Encoding::Utf32BE:
        return startsWith("\x00\x00\xFE\xFF"sv) ? 4 : 0;
    case Encoding::Utf32LE:
        return startsWith("\xFF\xFE\x00\x00"sv) ? 4 : 0;
    case Encoding::Utf16BE:
        return startsWith("\xFE\xFF"sv) ? 2 : 0;
    case Encoding::Utf16LE:
        return startsWith("\xFF\xFE"sv) ? 2 : 0;
    case Encoding::Utf8:
        return startsWith("\xEF\xBB\xBF"sv) ? 3 : 0;
    case Encoding::Ascii:
    case Encoding::SystemDefault:
        break;
    }
    return 0;
}

// Windows-1252 differs from Latin-1 only at 0x80 to 0x9F. The five bytes it leaves undefined
// keep the character of their own number, so that every byte still reads as one character and
// none is lost.
constexpr std::array<char32_t, 32> windows1252From0x80{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

std::u32string windows1252(QByteArrayView bytes)
{
    const auto* const begin = reinterpret_cast<Bytes>(bytes.data());
    std::u32string text(static_cast<std::size_t>(bytes.size()), U'\0');
    std::transform(begin, begin + bytes.size(), text.begin(), [](unsigned char byte) -> char32_t {
        const unsigned fromHigh = byte - 0x80u;
        return fromHigh < windows1252From0x80.size() ? windows1252From0x80[fromHigh] : byte;
    });
    return text;
}

std::optional<std::u32string> utf8(QByteArrayView bytes)
{
    if (!TextConvert::followsUtf8Rules(std::string_view(bytes.data(), std::size_t(bytes.size())), false))
        return std::nullopt;
    // The fast decoder drops a mark at its start; here one is a character (the guess's own
    // mark is already gone).
    std::u32string text;
    while (bytes.startsWith(QByteArrayView("\xEF\xBB\xBF"))) {
        text += byteOrderMark;
        bytes = bytes.sliced(3);
    }
    const std::size_t kept = text.size();
    text.resize(kept + static_cast<std::size_t>(bytes.size()));
    text.resize(kept + TextConvert::decodeUtf8(std::string_view(bytes.data(), bytes.size()), text.data() + kept));
    return text;
}

template <int width>
char32_t unitAt(Bytes bytes, bool bigEndian)
{
    char32_t unit = 0;
    for (int k = 0; k < width; ++k)
        unit = (unit << 8) | bytes[bigEndian ? k : width - 1 - k];
    return unit;
}

std::u32string utf16(QByteArrayView data, bool bigEndian)
{
    const auto* const bytes = reinterpret_cast<Bytes>(data.data());
    const auto units = static_cast<std::size_t>(data.size()) / 2;
    const bool oddByte = data.size() % 2 != 0;
    std::u32string text(units + (oddByte ? 1 : 0), U'\0');
    std::size_t length = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt<2>(bytes + 2 * i, bigEndian);
        if (!isSurrogate(unit)) {
            text[length++] = unit;
            continue;
        }
        const char32_t low = unit < 0xDC00 && i + 1 < units ? unitAt<2>(bytes + 2 * (i + 1), bigEndian) : 0;
        if (low < 0xDC00 || low > 0xDFFF) {
            // A lone surrogate; the unit after a high one is read for itself.
            text[length++] = replacement;
            continue;
        }
        text[length++] = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        ++i;
    }
    if (oddByte)
        text[length++] = replacement;
    text.resize(length);
    return text;
}

std::u32string utf32(QByteArrayView data, bool bigEndian)
{
    const auto* const bytes = reinterpret_cast<Bytes>(data.data());
    const auto count = static_cast<std::size_t>(data.size()) / 4;
    const bool cutOff = data.size() % 4 != 0;
    std::u32string text(count + (cutOff ? 1 : 0), U'\0');
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t c = unitAt<4>(bytes + 4 * i, bigEndian);
        text[i] = c > lastCodePoint || isSurrogate(c) ? replacement : c;
    }
    if (cutOff)
        text[count] = replacement;
    return text;
}
} // namespace

std::u32string DocumentDecoding::decode(QByteArrayView bytes)
{
    return decode(bytes, EditorWin::GuessEncoding(bytes));
}

std::u32string DocumentDecoding::decode(QByteArrayView bytes, EditorWin::TextEncoding guess)
{
    const QByteArrayView body = bytes.sliced(markLength(bytes, guess));
    switch (guess) {
    case Encoding::Utf8:
        if (std::optional<std::u32string> text = utf8(body))
            return std::move(*text);
        break;
    case Encoding::Utf16BE:
    case Encoding::Utf16LE:
        return utf16(body, guess == Encoding::Utf16BE);
    case Encoding::Utf32BE:
    case Encoding::Utf32LE:
        return utf32(body, guess == Encoding::Utf32BE);
    case Encoding::Ascii:
    case Encoding::SystemDefault:
        break;
    }
    return windows1252(body);
}

void DocumentDecoding::loadInto(CodeEditor& control, QByteArrayView bytes)
{
    const Encoding guess = EditorWin::GuessEncoding(bytes);
    const QByteArrayView body = bytes.sliced(markLength(bytes, guess));
    const std::string_view text(body.data(), static_cast<std::size_t>(body.size()));
    // ASCII decodes the same as UTF-8. The storage's decoder drops a mark at the start, which
    // after the guess's own mark is a character: such a text takes the long way.
    // The guess has read ASCII all through already.
    const bool straight = guess == Encoding::Ascii
        || (guess == Encoding::Utf8 && !body.startsWith(QByteArrayView("\xEF\xBB\xBF"))
            && TextConvert::followsUtf8Rules(text, false));
    if (straight)
        control.setUtf8Text(text);
    else
        control.setText(decode(bytes, guess));
    // A loaded file keeps its white space, yet folds and indents the next typed line by its blocks.
    control.ComputeIndentation();
}

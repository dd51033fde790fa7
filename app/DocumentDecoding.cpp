#include "app/DocumentDecoding.h"

#include "platform/TextConvert.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace {
using Encoding = EditorWin::TextEncoding;
using Bytes = const unsigned char*;

constexpr char32_t byteOrderMark = 0xFEFF;
constexpr char32_t lastCodePoint = 0x10FFFF;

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

std::u32string latin1(QByteArrayView bytes)
{
    const auto* const begin = reinterpret_cast<Bytes>(bytes.data());
    return std::u32string(begin, begin + bytes.size());
}

// Strict UTF-8, as a decoder takes it: no overlong form, no surrogate, nothing past U+10FFFF, no
// cut-off sequence. Runs of ASCII are skipped eight bytes at a time.
bool isStrictUtf8(QByteArrayView text)
{
    const auto* const bytes = reinterpret_cast<Bytes>(text.data());
    const auto length = static_cast<std::size_t>(text.size());
    std::size_t i = 0;
    while (i < length) {
        if (length - i >= 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, bytes + i, 8);
            if ((eight & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = bytes[i];
        if (lead <= 0x7F) {
            ++i;
            continue;
        }
        std::size_t following = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
        } else if (lead == 0xE0) {
            following = 2;
            low = 0xA0;
        } else if (lead == 0xED) {
            following = 2;
            high = 0x9F;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            following = 2;
        } else if (lead == 0xF0) {
            following = 3;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            following = 3;
        } else if (lead == 0xF4) {
            following = 3;
            high = 0x8F;
        } else {
            return false;
        }
        if (length - i - 1 < following || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (std::size_t k = 2; k <= following; ++k)
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                return false;
        i += 1 + following;
    }
    return true;
}

std::optional<std::u32string> utf8(QByteArrayView bytes)
{
    if (!isStrictUtf8(bytes))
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

std::optional<std::u32string> utf16(QByteArrayView data, bool bigEndian)
{
    if (data.size() % 2 != 0)
        return std::nullopt;
    const auto* const bytes = reinterpret_cast<Bytes>(data.data());
    const auto units = static_cast<std::size_t>(data.size()) / 2;
    std::u32string text(units, U'\0');
    std::size_t length = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt<2>(bytes + 2 * i, bigEndian);
        if (!isSurrogate(unit)) {
            text[length++] = unit;
            continue;
        }
        if (unit >= 0xDC00 || i + 1 == units)
            return std::nullopt;
        const char32_t low = unitAt<2>(bytes + 2 * (i + 1), bigEndian);
        if (low < 0xDC00 || low > 0xDFFF)
            return std::nullopt;
        text[length++] = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        ++i;
    }
    text.resize(length);
    return text;
}

std::optional<std::u32string> utf32(QByteArrayView data, bool bigEndian)
{
    if (data.size() % 4 != 0)
        return std::nullopt;
    const auto* const bytes = reinterpret_cast<Bytes>(data.data());
    const auto count = static_cast<std::size_t>(data.size()) / 4;
    std::u32string text(count, U'\0');
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t c = unitAt<4>(bytes + 4 * i, bigEndian);
        if (c > lastCodePoint || isSurrogate(c))
            return std::nullopt;
        text[i] = c;
    }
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
    std::optional<std::u32string> text;
    switch (guess) {
    case Encoding::Utf8:
        text = utf8(body);
        break;
    case Encoding::Utf16BE:
    case Encoding::Utf16LE:
        text = utf16(body, guess == Encoding::Utf16BE);
        break;
    case Encoding::Utf32BE:
    case Encoding::Utf32LE:
        text = utf32(body, guess == Encoding::Utf32BE);
        break;
    case Encoding::Ascii:
    case Encoding::SystemDefault:
        break;
    }
    return text ? std::move(*text) : latin1(body);
}

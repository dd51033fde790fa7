// The encoding of a file's bytes: byte order marks first, then the zero bytes of UTF-16 without
// a mark, then plain ASCII, then UTF-8 by its byte rules; whatever is left is the system's own.
// The zero count comes before the ASCII test so that UTF-16 of ASCII letters (41 00 42 00) is
// taken for what it is, not for ASCII with zero characters between the letters.
#include "docwindow/EditorWin.h"

#include "platform/TextConvert.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>

namespace {
using Bytes = const unsigned char*;

bool startsWith(Bytes bytes, std::size_t length, std::initializer_list<unsigned char> mark)
{
    return length >= mark.size() && std::equal(mark.begin(), mark.end(), bytes);
}

bool allAscii(Bytes bytes, std::size_t length)
{
    return std::none_of(bytes, bytes + length, [](unsigned char c) { return c > 0x7F; });
}

// UTF-16 without a mark: every byte at one parity is zero and fewer than half as many at the
// other. Zeros at even offsets are the high bytes of big-endian letters.
std::optional<EditorWin::TextEncoding> zeroBytePattern(Bytes bytes, std::size_t length)
{
    std::size_t even = 0;
    std::size_t odd = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        even += bytes[i] == 0;
        odd += bytes[i + 1] == 0;
    }
    if (length % 2 == 1)
        even += bytes[length - 1] == 0;
    // h = (n - 1) div 2, truncated towards zero: 0 for empty data.
    const std::size_t half = length == 0 ? 0 : (length - 1) / 2;
    if (2 * odd < even && half < even)
        return EditorWin::TextEncoding::Utf16BE;
    if (2 * even < odd && half < odd)
        return EditorWin::TextEncoding::Utf16LE;
    return std::nullopt;
}

} // namespace

EditorWin::TextEncoding EditorWin::GuessEncoding(QByteArrayView data)
{
    const auto* const bytes = reinterpret_cast<Bytes>(data.data());
    const auto length = static_cast<std::size_t>(data.size());
    if (startsWith(bytes, length, {0x00, 0x00, 0xFE, 0xFF}))
        return TextEncoding::Utf32BE;
    if (startsWith(bytes, length, {0xFF, 0xFE, 0x00, 0x00}))
        return TextEncoding::Utf32LE;
    if (startsWith(bytes, length, {0xFE, 0xFF}))
        return TextEncoding::Utf16BE;
    if (startsWith(bytes, length, {0xFF, 0xFE}))
        return TextEncoding::Utf16LE;
    if (startsWith(bytes, length, {0xEF, 0xBB, 0xBF}))
        return TextEncoding::Utf8;
    if (const auto utf16 = zeroBytePattern(bytes, length))
        return *utf16;
    if (allAscii(bytes, length))
        return TextEncoding::Ascii;
    // The guess's walk is lenient: ED starts three bytes like E1 to EF, so encoded surrogates pass
    // here and are left to the decoder.
    if (TextConvert::followsUtf8Rules(std::string_view(data.data(), length), true))
        return TextEncoding::Utf8;
    return TextEncoding::SystemDefault;
}

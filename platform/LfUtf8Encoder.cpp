#include "platform/LfUtf8Encoder.h"

#include "platform/LargeBlock.h"

#include <algorithm>
#include <new>

namespace {

constexpr char32_t largestCodePoint = 0x10FFFF;

bool isHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

char32_t fromPair(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The UTF-8 of a code point that is no surrogate and no larger than U+10FFFF.
char* put(char* out, char32_t c)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Whether none of eight characters is past ASCII, a CR or a U+0000: written as it is, each one.
bool isPlainAscii(const char32_t* eight)
{
    bool plain = true;
    for (int k = 0; k < 8; ++k)
        plain &= eight[k] < 0x80 && eight[k] != U'\r' && eight[k] != 0;
    return plain;
}

// What a UTF-16 encoder writes for a surrogate that is not the high half of a pair.
constexpr char unpairedSurrogate = '?';
constexpr char32_t replacementCharacter = 0xFFFD;

} // namespace

LfUtf8Encoder::LfUtf8Encoder(std::size_t characters)
{
    // Room for a text of ASCII with up to one character in sixteen of two bytes, and a chunk more:
    // program text, comments in another language included, then never grows its bytes, which
    // would move them. Room it leaves is never touched, so it costs no memory.
    makeRoom(characters + characters / 16 + longestCharacter * (chunkLength + 1));
}

void LfUtf8Encoder::append(std::u32string_view piece)
{
    while (!piece.empty()) {
        const std::size_t count = std::min(piece.size(), chunkLength);
        // One character more: a high surrogate held from the last piece.
        makeRoom(longestCharacter * (count + 1));
        encodeChunk(piece.substr(0, count));
        piece.remove_prefix(count);
    }
}

QByteArray LfUtf8Encoder::take()
{
    if (mHeldHigh != 0) {
        // The last chunk's room counted this one.
        mBytes.data()[mWritten++] = unpairedSurrogate;
        mHeldHigh = 0;
    }
    mBytes.resize(static_cast<qsizetype>(mWritten));
    QByteArray bytes = std::move(mBytes);
    mBytes = QByteArray();
    mWritten = 0;
    mAfterCr = false;
    mSawZero = false;
    return bytes;
}

void LfUtf8Encoder::makeRoom(std::size_t bytes)
{
    const auto size = static_cast<std::size_t>(mBytes.size());
    if (size - mWritten >= bytes)
        return;
    // A quarter more at least: a text of many characters that are no ASCII grows its bytes a few
    // times, not once per chunk, and one with a few of them does not take half as much again.
    const std::size_t wanted = std::max(mWritten + bytes, size + size / 4);
    mBytes.reserve(static_cast<qsizetype>(wanted));
    // A QByteArray that cannot have its memory may also come back without it instead of raising.
    if (static_cast<std::size_t>(mBytes.capacity()) < wanted)
        throw std::bad_alloc();
    mBytes.resize(static_cast<qsizetype>(wanted));
    // The bytes of a large document fill many megabytes at once, as the text's storage does.
    LargeBlock::adviseHugePages(mBytes.data(), wanted);
}

void LfUtf8Encoder::encodeChunk(std::u32string_view chunk)
{
    char* const begin = mBytes.data();
    char* out = begin + mWritten;
    const char32_t* p = chunk.data();
    const char32_t* const end = p + chunk.size();
    if (mAfterCr) {
        mAfterCr = false;
        if (*p == U'\n')
            ++p;
    } else if (mHeldHigh != 0) {
        if (isLowSurrogate(*p))
            out = put(out, fromPair(mHeldHigh, *p++));
        else
            *out++ = unpairedSurrogate;
        mHeldHigh = 0;
    }
    while (p < end) {
        // Program text is nearly all ASCII: eight characters at a time while none is a CR or a
        // U+0000, which alone of ASCII take more than a copy.
        while (end - p >= 8 && isPlainAscii(p)) {
            for (int k = 0; k < 8; ++k)
                out[k] = static_cast<char>(p[k]);
            p += 8;
            out += 8;
        }
        if (p == end)
            break;
        const char32_t c = *p++;
        if (c == U'\r') {
            *out++ = '\n';
            if (p == end)
                mAfterCr = true;
            else if (*p == U'\n')
                ++p;
        } else if (c < 0x80) {
            mSawZero = mSawZero || c == 0;
            *out++ = static_cast<char>(c);
        } else if (isHighSurrogate(c)) {
            if (p == end)
                mHeldHigh = c;
            else if (isLowSurrogate(*p))
                out = put(out, fromPair(c, *p++));
            else
                *out++ = unpairedSurrogate;
        } else if (isLowSurrogate(c)) {
            *out++ = unpairedSurrogate;
        } else {
            out = put(out, c <= largestCodePoint ? c : replacementCharacter);
        }
    }
    mWritten = static_cast<std::size_t>(out - begin);
}

std::u32string LfUtf8Encoder::withUnixLineEndings(const std::u32string& text)
{
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r') {
            result += U'\n';
            if (i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

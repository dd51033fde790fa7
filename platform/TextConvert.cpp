#include "platform/TextConvert.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The sequence led by the byte at i: its code point and byte count, or a count of 0 when the
// lead byte starts no valid sequence (it then stands for one U+FFFD on its own, and the bytes
// after it are looked at afresh).
struct Sequence {
    char32_t codePoint;
    std::size_t length;
};

Sequence decodeSequence(const unsigned char* p, std::size_t available)
{
    const unsigned char lead = p[0];
    std::size_t length;
    char32_t value;
    char32_t smallest;
    if (lead < 0xC2 || lead > 0xF4)
        return {0, 0}; // a continuation byte, an overlong two-byte lead, or past U+10FFFF
    if (lead < 0xE0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead < 0xF0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    }
    if (available < length)
        return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        if (!isContinuation(p[k]))
            return {0, 0};
        value = (value << 6) | (p[k] & 0x3F);
    }
    if (value < smallest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return {0, 0};
    return {value, length};
}

} // namespace

QString TextConvert::toQString(const std::u32string& text)
{
    QString result;
    toQString(text, result);
    return result;
}

void TextConvert::toQString(std::u32string_view text, QString& into)
{
    // By hand: Qt's UTF-32 decoder takes a leading U+FEFF for a byte order mark and drops it, and
    // would replace a lone surrogate that toU32 keeps.
    into.resize(static_cast<qsizetype>(2 * text.size()));
    char16_t* const begin = reinterpret_cast<char16_t*>(into.data());
    char16_t* out = begin;
    for (const char32_t c : text) {
        if (c < 0x10000) {
            *out++ = static_cast<char16_t>(c);
        } else if (c <= 0x10FFFF) {
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
        } else {
            *out++ = static_cast<char16_t>(replacementCharacter);
        }
    }
    into.truncate(out - begin);
}

std::u32string TextConvert::toU32(const QString& text)
{
    std::u32string result;
    result.reserve(static_cast<size_t>(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            result.push_back(QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            ++i;
        } else {
            // A lone surrogate is kept as it is rather than dropped: nothing of the text is lost.
            result.push_back(unit);
        }
    }
    return result;
}

std::u32string TextConvert::fromUtf8(const std::string& text)
{
    std::u32string result(text.size(), U'\0');
    result.resize(decodeUtf8(text, result.data()));
    return result;
}

std::string TextConvert::toUtf8(const std::u32string& text)
{
    return toQString(text).toStdString();
}

namespace {

constexpr std::uint64_t everyByte(unsigned char value)
{
    return 0x0101010101010101u * value;
}

static_assert(std::endian::native == std::endian::little, "eight bytes are read as one little-endian word");

// The high bit of each of eight bytes that may be a CR or an LF: exact for the first such byte,
// and a byte after it may show up too (the subtraction borrows), so callers look at each.
std::uint64_t lineEndCandidates(std::uint64_t eight)
{
    const auto zeroByte = [](std::uint64_t v) { return (v - everyByte(1)) & ~v & everyByte(0x80); };
    return zeroByte(eight ^ everyByte('\n')) | zeroByte(eight ^ everyByte('\r'));
}

void noteLineEnd(std::vector<std::uint32_t>* lineEnds, unsigned char byte, std::size_t at)
{
    if (byte == '\n')
        lineEnds->push_back(static_cast<std::uint32_t>(at));
    else if (byte == '\r')
        lineEnds->push_back(static_cast<std::uint32_t>(at) | TextConvert::lineEndIsCR);
}

template <bool noteLineEnds>
std::size_t decodeInto(std::string_view utf8, char32_t* out, std::vector<std::uint32_t>* lineEnds)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* const end = p + utf8.size();
    char32_t* const first = out;
    // The mark is dropped only where it leads the text; anywhere else it is a character.
    if (utf8.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    while (p < end) {
        // Eight ASCII bytes at a time: program text is nearly all ASCII.
        while (end - p >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, p, 8);
            if (eight & highBits)
                break;
            if constexpr (noteLineEnds) {
                // Little-endian: byte k of the eight carries bit 8k + 7.
                for (std::uint64_t bits = lineEndCandidates(eight); bits != 0; bits &= bits - 1) {
                    const auto k = static_cast<std::size_t>(std::countr_zero(bits)) / 8;
                    noteLineEnd(lineEnds, p[k], static_cast<std::size_t>(out - first) + k);
                }
            }
            for (int k = 0; k < 8; ++k)
                out[k] = p[k];
            p += 8;
            out += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            if constexpr (noteLineEnds)
                noteLineEnd(lineEnds, *p, static_cast<std::size_t>(out - first));
            *out++ = *p++;
            continue;
        }
        const Sequence sequence = decodeSequence(p, static_cast<std::size_t>(end - p));
        if (sequence.length == 0) {
            *out++ = replacementCharacter;
            ++p;
        } else {
            *out++ = sequence.codePoint;
            p += sequence.length;
        }
    }
    return static_cast<std::size_t>(out - first);
}

} // namespace

std::size_t TextConvert::decodeUtf8(std::string_view utf8, char32_t* out)
{
    return decodeInto<false>(utf8, out, nullptr);
}

std::size_t TextConvert::decodeUtf8(std::string_view utf8, char32_t* out, std::vector<std::uint32_t>& lineEnds)
{
    // Room for lines of 24 characters on average: program text seldom grows it again.
    lineEnds.reserve(lineEnds.size() + utf8.size() / 24);
    return decodeInto<true>(utf8, out, &lineEnds);
}

bool TextConvert::followsUtf8Rules(std::string_view text, bool surrogatesAllowed)
{
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t length = text.size();
    std::size_t i = 0;
    while (i < length) {
        // Runs of ASCII, eight bytes at a time.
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
        } else if (lead == 0xED && !surrogatesAllowed) {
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

#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The one boundary between document text (code points) and user-interface strings.
class TextConvert {
public:
    static QString toQString(const std::u32string& text);
    // The same into a string whose room is used again: painting converts a piece of text per
    // segment and allocates nothing once the room is there.
    static void toQString(std::u32string_view text, QString& into);
    static std::u32string toU32(const QString& text);
    // For literals and test data written in UTF-8.
    static std::u32string fromUtf8(const std::string& text);
    static std::string toUtf8(const std::u32string& text);

    // Decodes UTF-8 straight into room for utf8.size() code points (a byte never makes more than
    // one) and returns how many it wrote. The result is that of decoding through QString: a
    // byte order mark at the very start is dropped, and each byte that does not belong to a
    // valid sequence becomes one U+FFFD (overlong forms, surrogates and values past U+10FFFF
    // included).
    static std::size_t decodeUtf8(std::string_view utf8, char32_t* out);
    // The same, and appends to lineEnds where in the output each CR and LF lands, a CR with
    // lineEndIsCR set: a load then splits its lines without reading the whole text again.
    static constexpr std::uint32_t lineEndIsCR = 0x80000000u;
    static std::size_t decodeUtf8(std::string_view utf8, char32_t* out, std::vector<std::uint32_t>& lineEnds);

    // Whether bytes follow UTF-8's byte rules: no overlong forms, nothing past U+10FFFF, no
    // sequence cut off. Encoded surrogates (ED A0..BF) pass only when surrogatesAllowed, as a
    // guess that leaves them to the decoder lets them.
    static bool followsUtf8Rules(std::string_view bytes, bool surrogatesAllowed);
};

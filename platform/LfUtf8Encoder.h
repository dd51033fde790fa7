#pragma once

#include <QByteArray>
#include <cstddef>
#include <string>
#include <string_view>

// Encodes a text handed over in pieces (the runs in front of and behind a gap buffer's gap) as
// UTF-8 with every line ending (CR, LF or CR+LF) as one LF, in one pass straight into the bytes a
// save writes: a large document is not copied on the way. A CR+LF or a surrogate pair may be split
// between two pieces. The bytes are exactly those of TextConvert::toUtf8 over withUnixLineEndings,
// whose UTF-16 step decides the odd cases: a surrogate code point followed by its low half becomes
// the one character the pair stands for, any other surrogate a '?', and a value past U+10FFFF is
// U+FFFD.
class LfUtf8Encoder {
public:
    // Room for a text of about this many characters, most of them ASCII; more room is taken as the
    // text needs it. Like append and take, raises std::bad_alloc when memory runs short.
    explicit LfUtf8Encoder(std::size_t characters);

    void append(std::u32string_view piece);
    // Whether a U+0000 was appended: the one character, besides a leading U+FEFF, for which the
    // bytes may read back as another text.
    bool sawZero() const { return mSawZero; }
    // The bytes of everything appended; the encoder starts afresh.
    QByteArray take();

    // Every line ending of a whole text as one LF: the form that encodings other than UTF-8 start
    // from.
    static std::u32string withUnixLineEndings(const std::u32string& text);

private:
    // Characters encoded between two checks of the room left; a character takes four bytes at most.
    static constexpr std::size_t chunkLength = 16384;
    static constexpr std::size_t longestCharacter = 4;

    // Room for this many more bytes behind those written.
    void makeRoom(std::size_t bytes);
    void encodeChunk(std::u32string_view chunk);

    // Written up to mWritten; the rest, to its size, is room.
    QByteArray mBytes;
    std::size_t mWritten = 0;
    // A CR ended the last piece: an LF starting the next one is its pair.
    bool mAfterCr = false;
    // A high surrogate ended the last piece: what it becomes depends on the next character.
    char32_t mHeldHigh = 0;
    bool mSawZero = false;
};

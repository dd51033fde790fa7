#pragma once

#include <QByteArray>
#include <QStringConverter>
#include <string>

// A file's bytes become the document's text in the encoding guessed for them, byte order
// included: UTF-8, UTF-16 and UTF-32 as guessed (a byte order mark at the start dropped), and
// bytes of no recognised encoding as Latin-1, one character per byte, so that nothing is lost.
class DocumentDecoding {
public:
    DocumentDecoding() = delete;

    // With the document window's guess.
    static std::u32string decode(const QByteArray& bytes);
    // With a given guess; swapped: the bytes' order is not the machine's (for an encoding that
    // names no byte order).
    static std::u32string decode(const QByteArray& bytes, QStringConverter::Encoding guess, bool swapped);
};

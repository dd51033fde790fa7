#pragma once

#include "docwindow/EditorWin.h"
#include "textmodel/GapBuffer.h"

#include <QByteArrayView>
#include <string>

class CodeEditor;

// A file's bytes become the document's text in the encoding guessed for them: UTF-8 as it is,
// UTF-16 and UTF-32 in the byte order found, ASCII and the system's default as Windows-1252 (the
// bytes it leaves undefined as the characters of their own numbers). A byte order mark that made
// the guess is not part of the text (saving writes none). UTF-16 and UTF-32 read whatever they
// hold: each unit that is no character (a lone surrogate, a value past U+10FFFF, the bytes of a
// unit cut off at the end) becomes one U+FFFD, since the mark or the zero bytes leave no doubt
// about the encoding. UTF-8 the decoder rejects (a cut-off sequence, an encoded surrogate, a
// value past U+10FFFF) makes the whole text Windows-1252 instead, one character per byte, so that
// nothing is lost or replaced: such bytes are more likely another encoding than broken UTF-8.
class DocumentDecoding {
public:
    DocumentDecoding() = delete;

    // The longest file a document is opened from, in bytes; a longer one is refused by its length,
    // unread. A document holds at most GapBuffer::longestText characters, and a byte becomes one
    // character at most: UTF-8 and ASCII, the files met most, are decoded straight into the text's
    // storage, which takes room for a character per byte before it knows how many there are, and
    // Windows-1252 is a character per byte. A UTF-16 or UTF-32 file this long holds fewer
    // characters but is refused all the same: its decoding holds the bytes, the decoded text and
    // the document's copy at once. Within the bound memory may still run short (a character takes
    // four bytes, and the file's bytes are held while they are decoded); the opening then says so.
    static constexpr qint64 largestFile = static_cast<qint64>(GapBuffer::longestText);

    // With the document window's guess.
    static std::u32string decode(QByteArrayView bytes);
    // With a given guess.
    static std::u32string decode(QByteArrayView bytes, EditorWin::TextEncoding guess);
    // Opens a file's bytes in a control: its text as decode gives it, its blocks and indentation
    // marked. UTF-8 and ASCII are decoded straight into the control's storage, so a large file
    // needs no second copy of its text on the way.
    static void loadInto(CodeEditor& control, QByteArrayView bytes);
};

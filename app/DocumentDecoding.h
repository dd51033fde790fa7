#pragma once

#include "docwindow/EditorWin.h"

#include <QByteArrayView>
#include <string>

class CodeEditor;

// A file's bytes become the document's text in the encoding guessed for them: UTF-8 as it is,
// UTF-16 and UTF-32 in the byte order found, ASCII and the system's default as Latin-1. A byte
// order mark that made the guess is not part of the text (saving writes none). Bytes the chosen
// decoder rejects (a cut-off sequence, an encoded surrogate, a value past U+10FFFF) make the
// whole text Latin-1 instead, one character per byte, so that nothing is lost or replaced.
class DocumentDecoding {
public:
    DocumentDecoding() = delete;

    // With the document window's guess.
    static std::u32string decode(QByteArrayView bytes);
    // With a given guess.
    static std::u32string decode(QByteArrayView bytes, EditorWin::TextEncoding guess);
    // Opens a file's bytes in a control: its text as decode gives it, its blocks and indentation
    // marked. UTF-8 and ASCII are decoded straight into the control's storage, so a large file
    // needs no second copy of its text on the way.
    static void loadInto(CodeEditor& control, QByteArrayView bytes);
};

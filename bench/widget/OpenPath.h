#pragma once

#include <QByteArrayView>

class CodeEditor;

// A file's bytes becoming the control's document the way the program's open does it
// (App::DoFileOpen in app/AppDocuments.cpp), from the bytes it has read on: the window's guess
// of the encoding and the decoding, the control's new text, then the block marks and indentation
// of every line, which a loaded file needs to fold and to indent the next typed line.
//
// The one place the benchmark opens a document: when the program's open changes, this follows
// it, so that the figures stay what a user's open costs. What the open does for the window alone
// (its saved copy of the text for the modified test, its title, its Window menu entry) is left
// out: the benchmark measures the control.
void openAsTheProgramDoes(CodeEditor& control, QByteArrayView bytes);

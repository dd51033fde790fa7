#pragma once

#include <QString>

// Typing into the middle of a million-line document the way a user does: the document opened as
// the program opens a file (decoded bytes, setText, the indentation pass), the control shown at
// 1000x800 with line numbers and the fold-mark column in a monospaced 13 px font, the whole text
// coloured first. Each key goes through QTest::keyClick and ends with a synchronous repaint();
// every 40th key is a Return. Then PageDown with a repaint. Prints p50/p99/max; asserts nothing.
//
// Reads the program from path, or generates one of a million lines when path is empty.
int benchmarkTypingWithRepaint(const QString& path);

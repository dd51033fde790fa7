#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

class QPainter;

// Texts shaped once and then drawn and measured from their glyphs. Drawing a string shapes it
// afresh each time (script runs, the shaper, glyph positions), and a paint draws the same short
// texts again and again: a line's words, the rows' numbers in the gutter, the marks of invisible
// characters. Kept per font and text, so nothing needs forgetting when a line changes: a changed
// text is another entry. The table is emptied when it grows past a bound; a paint refills what
// it shows. Each thread keeps its own (only the main thread paints).
class ShapedTexts {
public:
    struct Shaped {
        QList<QGlyphRun> runs; // positioned with the baseline at y = 0
        double advance = 0;    // QFontMetricsF::horizontalAdvance of the text
    };

    // Past this many texts the table starts again.
    static constexpr qsizetype capacity = 8192;

    // Whether the painter draws on a screen-like device where glyphs can stand for the text
    // (a printer lays text out at its own resolution and is left to QPainter).
    static bool canServe(const QPainter& painter);
    // The text in the painter's font, shaped on first request.
    static const Shaped& shape(const QPainter& painter, const QString& text);
    // The same in another font, as the painter would draw it after setFont(font).
    static const Shaped& shape(const QPainter& painter, const QFont& font, const QString& text);
};

#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include <vector>

class QPaintDevice;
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
        double advance = 0;    // QFontMetricsF::horizontalAdvance of the text
        QList<QGlyphRun> runs; // positioned with the baseline at y = 0; made on the first drawing
        std::vector<double> places; // see places(); made on the first request
        bool hasRuns = false;
    };

    // Past this many texts the table starts again.
    static constexpr qsizetype capacity = 8192;

    // Whether the painter draws on a screen-like device where glyphs can stand for the text
    // (a printer lays text out at its own resolution and is left to QPainter).
    static bool canServe(const QPainter& painter);
    // Whether glyphs draw in the font exactly as the text: lines drawn with the text (underline,
    // strike-out, overline) are placed otherwise for glyphs, so such a font is left to drawText.
    static bool drawsLikeText(const QFont& font)
    {
        return !font.underline() && !font.strikeOut() && !font.overline();
    }
    // The advance of the text in font, as the painter would measure it after setFont(font).
    static double advance(const QPainter& painter, const QFont& font, const QString& text);
    // The glyphs of the text in font, shaped on first request: most texts measured are also drawn,
    // but a measure alone (a caret's place in a word) needs no glyphs.
    static const QList<QGlyphRun>& runs(const QPainter& painter, const QFont& font, const QString& text);
    // The x of each place in the text (before each UTF-16 unit, and its end) where it is drawn
    // whole: Qt's layout of the text, so that kerning counts, a ligature's width is shared among the
    // characters it stands for, and a place inside a grapheme cluster stands at the cluster's end.
    // Kept from the first request; shaping a place costs Qt a walk from the text's start, so a text
    // that is long is drawn and measured in pieces (LineGraphics).
    static const std::vector<double>& places(const QPainter& painter, const QFont& font, const QString& text);
    // The same worked out afresh on any device (a printer's, which is left to QPainter).
    static std::vector<double> placesOn(QPaintDevice* device, const QFont& font, const QString& text);
};

#pragma once

#include "platform/Color.h"

#include <QImage>
#include <QString>
#include <span>
#include <string>

class QPainter;

// The graphics context as line painting, measuring and printing see it: a QPainter whose font
// family and pixel size the caller chose, plus the current drawing colour and text styles.
// Positions and widths stay real numbers until they are handed to the painter, where they are
// truncated to whole pixels, the same way everywhere.
class LineGraphics {
public:
    // Raises NilObjectException for a missing painter.
    explicit LineGraphics(QPainter* painter);

    // The font the caller set: its family and its size in pixels (a point is a pixel).
    QString fontName() const;
    int fontSize() const;
    // Bold, italic and underline of the painter's font; the family and size stay.
    void setStyles(bool bold, bool italic, bool underline);

    double textWidth(const std::u32string& text) const;
    // Read from the shaped texts (ShapedTexts) where the device allows: the same number.
    double textWidth(const QString& text) const;
    // The advance of one character where characters stand in cells of one width: the font's
    // average, the same for every character.
    double cellAdvance() const;
    double textHeight() const;
    double textAscent() const;
    // The size of the device painted on.
    int width() const;
    int height() const;

    Color color() const { return mColor; }
    // Also the painter's pen, which is set only when it differs: a pen is an allocation.
    void setColor(Color colour);
    // From then on every colour set here is drawn as its grey (greyOf), for a page printed in grey
    // on an output that has no colour mode of its own; color() stays the colour set.
    void setGrey(bool grey);

    // The x of each of counts (code points from the text's start, ascending, none past its end)
    // in the text drawn from x = 0: read from the shaping that draws it, so that kerning and
    // ligatures count (ShapedTexts::places), where the width of the text before it alone would not.
    void textPlaces(const QString& text, std::span<const int> counts, std::span<double> xs) const;

    // The baseline lies at y; the text is never wrapped. Where the device allows, the text is
    // drawn from its shaped glyphs (ShapedTexts), which QPainter draws as it would the text.
    // Drawing and measuring hand Qt the text as DrawableText makes it, so that every character is
    // drawn in stored order. A text of more than pieceLength UTF-16 units is drawn and measured in
    // pieces of about that length, each after a space where there is one, since Qt reads a place
    // in a shaped text by a walk from its start.
    static constexpr qsizetype pieceLength = 256;
    void drawText(double x, double y, const std::u32string& text);
    void drawText(double x, double y, const QString& text);
    // In font instead of the painter's, which stays: a font of the painter's own (QPainter::font()
    // after setFont) draws exactly as it would there.
    void drawText(double x, double y, const QString& text, const QFont& font);
    double textWidth(const QString& text, const QFont& font) const;
    void fillRect(int x, int y, int width, int height);
    // cornerSize is the width and height of the ellipse that rounds each corner.
    void fillRoundRect(double x, double y, double width, double height, double cornerSize);
    void drawRoundRect(double x, double y, double width, double height, double cornerSize);
    void drawPicture(const QImage& picture, double x, double y);

    // Restricts drawing to the columns left .. left + width until clearClip; what was clipped
    // before stays clipped.
    void clipColumns(double left, double width);
    void clearClip();

    static int toPixel(double value) { return static_cast<int>(value); }

private:
    void applyPen();
    // The colour set, as it is drawn.
    QColor ink() const;
    // The advance of a piece of text in font.
    double pieceWidth(const QString& piece, const QFont& font) const;
    void drawPieces(double x, double y, const QString& text, const QFont& font);

    QPainter& mPainter;
    Color mColor = 0;
    bool mGrey = false;
    bool mClipped = false;
};

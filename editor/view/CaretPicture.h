#pragma once

#include <QImage>
#include <QRect>

class QPainter;

// The window's pixels under the caret as a paint of everything leaves them without it, so that a
// blink puts the caret in or takes it out and draws no row. A row drawn again takes its neighbours
// along (WindowPicture), and a blink that drew the caret's row drew a long line beside it on every
// tick. Taken during a paint into the window that has drawn the caret's row, just before the
// caret; it stays true while the window's picture keeps that row (a paint that draws the row takes
// it again). Reads and writes the window's pixels only where the painter paints into an image.
// Main thread only.
class CaretPicture {
public:
    // Takes the pixels under rect (control coordinates) from the image g paints into; holds
    // nothing when g paints into anything else.
    void take(QPainter& g, const QRect& rect);
    void forget();
    // Whether the pixels under rect are held.
    bool holds(const QRect& rect) const { return !mPixels.isNull() && mRect == rect; }
    // Writes the pixels held back where they were taken, whatever lies there now.
    void putBack(QPainter& g) const;

private:
    QRect mRect;
    QImage mPixels;
};

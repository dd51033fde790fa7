#include "textmodel/LineGraphics.h"

#include "platform/DrawableText.h"
#include "platform/Exceptions.h"
#include "platform/GraphemeClusters.h"
#include "platform/TextConvert.h"
#include "textmodel/ShapedTexts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <array>
#include <cmath>
#include <vector>

namespace {
// A line's segments switch between a few colours: the pens made for them are kept, since setting a
// kept pen copies a reference where setPen(QColor) makes a pen each time.
const QPen& penOf(const QColor& colour)
{
    constexpr std::size_t kept = 16;
    thread_local std::array<QPen, kept> pens;
    thread_local std::size_t next = 0;
    for (const QPen& pen : pens) {
        if (pen.color() == colour)
            return pen;
    }
    QPen& made = pens[next];
    next = (next + 1) % kept;
    made = QPen(colour);
    return made;
}

QPainter& requirePainter(QPainter* painter)
{
    if (painter == nullptr)
        throw NilObjectException("No graphics context");
    return *painter;
}

// Where the piece of a long text that starts at `start` ends: after the last space of its second
// half where a cluster begins after it (a space takes the marks that follow it), else at the last
// place a cluster begins, else (a cluster longer than a piece) at the piece's length.
qsizetype pieceEnd(const QString& text, qsizetype start)
{
    const qsizetype limit = start + LineGraphics::pieceLength;
    if (limit >= text.size())
        return text.size();
    for (qsizetype i = limit; i > start + LineGraphics::pieceLength / 2; --i) {
        if (text.at(i - 1) == u' ' && GraphemeClusters::lastBeginning(text, start, i) == i)
            return i;
    }
    if (const qsizetype cut = GraphemeClusters::lastBeginning(text, start, limit); cut > start)
        return cut;
    return text.at(limit).isLowSurrogate() ? limit + 1 : limit;
}

// Calls visit(piece, start) for each piece of the text in order: the text itself, unless it is long.
template <typename Visit>
void forEachPiece(const QString& text, Visit visit)
{
    if (text.size() <= LineGraphics::pieceLength) {
        visit(text, 0);
        return;
    }
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = pieceEnd(text, start);
        visit(text.mid(start, end - start), start);
        start = end;
    }
}
}

LineGraphics::LineGraphics(QPainter* painter)
    : mPainter(requirePainter(painter))
    , mColor(fromQColor(mPainter.pen().color()))
{
}

QString LineGraphics::fontName() const
{
    return mPainter.font().family();
}

int LineGraphics::fontSize() const
{
    const QFont& font = mPainter.font();
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // A font given in points still counts one pixel per point.
    return static_cast<int>(std::lround(font.pointSizeF()));
}

void LineGraphics::setStyles(bool bold, bool italic, bool underline)
{
    const QFont& current = mPainter.font();
    if (current.bold() == bold && current.italic() == italic && current.underline() == underline)
        return;
    QFont font = current;
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    mPainter.setFont(font);
}

double LineGraphics::textWidth(const std::u32string& text) const
{
    if (text.empty())
        return 0;
    return textWidth(TextConvert::toQString(text));
}

double LineGraphics::textWidth(const QString& text) const
{
    return textWidth(text, mPainter.font());
}

double LineGraphics::textWidth(const QString& text, const QFont& font) const
{
    if (text.isEmpty())
        return 0;
    double width = 0;
    forEachPiece(text, [&](const QString& piece, qsizetype) { width += pieceWidth(piece, font); });
    return width;
}

double LineGraphics::pieceWidth(const QString& piece, const QFont& font) const
{
    const QString measured = DrawableText::of(piece);
    if (ShapedTexts::canServe(mPainter))
        return ShapedTexts::advance(mPainter, font, measured);
    return QFontMetricsF(font, mPainter.device()).horizontalAdvance(measured);
}

void LineGraphics::textPlaces(const QString& text, std::span<const int> counts, std::span<double> xs) const
{
    const QFont& font = mPainter.font();
    const bool served = ShapedTexts::canServe(mPainter);
    std::size_t next = 0;
    // The code point and the unit the walk along the text has reached.
    int point = 0;
    qsizetype unit = 0;
    double left = 0;
    std::vector<qsizetype> placeOfUnit;
    std::vector<double> kept;
    forEachPiece(text, [&](const QString& piece, qsizetype start) {
        const qsizetype end = start + piece.size();
        const bool last = end == text.size();
        const std::vector<double>* places = nullptr;
        QString drawn;
        for (; next < counts.size(); ++next) {
            for (; point < counts[next] && unit < end; ++point)
                unit += unit + 1 < end && text.at(unit).isHighSurrogate() && text.at(unit + 1).isLowSurrogate() ? 2 : 1;
            // A place at a piece's end is where the next piece begins.
            if (point < counts[next] || (unit == end && !last))
                break;
            if (unit == end) {
                xs[next] = left + pieceWidth(piece, font);
                continue;
            }
            // The places are the shaped texts' own: nothing is shaped anew while they are read,
            // since the piece's width is that same entry's.
            if (!places) {
                drawn = DrawableText::of(piece, placeOfUnit);
                if (served) {
                    places = &ShapedTexts::places(mPainter, font, drawn);
                } else {
                    kept = ShapedTexts::placesOn(mPainter.device(), font, drawn);
                    places = &kept;
                }
            }
            const qsizetype local = unit - start;
            const qsizetype at = placeOfUnit.empty() ? local : placeOfUnit[static_cast<std::size_t>(local)];
            xs[next] = left + (*places)[static_cast<std::size_t>(at)];
        }
        if (!last)
            left += pieceWidth(piece, font);
    });
    for (; next < counts.size(); ++next)
        xs[next] = left;
}

double LineGraphics::cellAdvance() const
{
    return QFontMetricsF(mPainter.font(), mPainter.device()).averageCharWidth();
}

double LineGraphics::textHeight() const
{
    return QFontMetricsF(mPainter.font(), mPainter.device()).height();
}

double LineGraphics::textAscent() const
{
    return QFontMetricsF(mPainter.font(), mPainter.device()).ascent();
}

int LineGraphics::width() const
{
    return mPainter.device() ? mPainter.device()->width() : 0;
}

int LineGraphics::height() const
{
    return mPainter.device() ? mPainter.device()->height() : 0;
}

void LineGraphics::setColor(Color colour)
{
    mColor = colour;
    applyPen();
}

void LineGraphics::setGrey(bool grey)
{
    if (grey == mGrey)
        return;
    mGrey = grey;
    applyPen();
}

QColor LineGraphics::ink() const
{
    return toQColor(mGrey ? greyOf(mColor) : mColor);
}

void LineGraphics::applyPen()
{
    // What setPen(QColor) would give: a solid pen one pixel wide in the colour.
    const QPen& pen = mPainter.pen();
    const QColor wanted = ink();
    if (pen.color() != wanted || pen.style() != Qt::SolidLine || pen.widthF() != 1.0 || pen.brush().style() != Qt::SolidPattern)
        mPainter.setPen(penOf(wanted));
}

void LineGraphics::drawText(double x, double y, const std::u32string& text)
{
    if (text.empty())
        return;
    drawText(x, y, TextConvert::toQString(text));
}

void LineGraphics::drawText(double x, double y, const QString& text)
{
    if (text.isEmpty())
        return;
    drawPieces(x, y, text, mPainter.font());
}

void LineGraphics::drawText(double x, double y, const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return;
    drawPieces(x, y, text, font);
}

void LineGraphics::drawPieces(double x, double y, const QString& text, const QFont& font)
{
    applyPen();
    const bool glyphs = ShapedTexts::canServe(mPainter) && ShapedTexts::drawsLikeText(font);
    const bool ownFont = !glyphs && &font != &mPainter.font();
    const QFont kept = ownFont ? mPainter.font() : QFont();
    if (ownFont)
        mPainter.setFont(font);
    double left = toPixel(x);
    forEachPiece(text, [&](const QString& piece, qsizetype start) {
        const QPointF at(left, toPixel(y));
        const QString drawn = DrawableText::of(piece);
        if (!glyphs) {
            mPainter.drawText(at, drawn);
        } else {
            // Glyphs carry their font: the painter's stays as it is.
            for (const QGlyphRun& run : ShapedTexts::runs(mPainter, font, drawn))
                mPainter.drawGlyphRun(at, run);
        }
        if (start + piece.size() < text.size())
            left += pieceWidth(piece, font);
    });
    if (ownFont)
        mPainter.setFont(kept);
}

void LineGraphics::fillRect(int x, int y, int width, int height)
{
    mPainter.fillRect(QRect(x, y, width, height), ink());
}

void LineGraphics::fillRoundRect(double x, double y, double width, double height, double cornerSize)
{
    mPainter.setPen(Qt::NoPen);
    mPainter.setBrush(ink());
    const double radius = toPixel(cornerSize) / 2.0;
    mPainter.drawRoundedRect(QRect(toPixel(x), toPixel(y), toPixel(width), toPixel(height)), radius, radius);
    mPainter.setBrush(Qt::NoBrush);
    mPainter.setPen(ink());
}

void LineGraphics::drawRoundRect(double x, double y, double width, double height, double cornerSize)
{
    mPainter.setPen(ink());
    mPainter.setBrush(Qt::NoBrush);
    const double radius = toPixel(cornerSize) / 2.0;
    // A one-pixel pen outlines one pixel beyond the rectangle's right and bottom edges.
    mPainter.drawRoundedRect(QRect(toPixel(x), toPixel(y), toPixel(width) - 1, toPixel(height) - 1), radius,
                             radius);
}

void LineGraphics::drawPicture(const QImage& picture, double x, double y)
{
    if (!picture.isNull())
        mPainter.drawImage(QPoint(toPixel(x), toPixel(y)), picture);
}

void LineGraphics::clipColumns(double left, double width)
{
    if (!mClipped) {
        mPainter.save();
        mClipped = true;
    }
    // Only the columns are limited; the rows reach far beyond any page or image.
    constexpr int reach = 1 << 24;
    mPainter.setClipRect(QRect(toPixel(left), -reach, std::max(toPixel(width), 0), 2 * reach), Qt::IntersectClip);
}

void LineGraphics::clearClip()
{
    if (!mClipped)
        return;
    // Restoring brings back the clip of before; the styles and colour set since are re-applied.
    const QFont font = mPainter.font();
    mPainter.restore();
    mPainter.setFont(font);
    mPainter.setPen(ink());
    mClipped = false;
}

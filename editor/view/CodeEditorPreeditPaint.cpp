// Drawing what an input method is composing: the caret's row opened at the caret, the preedit in
// the gap, in the looks the input method gives its parts (the clause being converted apart from
// the rest), as a text field draws them.
#include "editor/view/CodeEditor.h"

#include "textmodel/LineGraphics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <map>

namespace {
// A wavy line's period and height, in pixels: the squiggle a spelling mark is drawn with.
constexpr double wavePeriod = 4;
constexpr double waveHeight = 2;

// Draws an underline from left to right with its top at top, thickness pixels thick.
void drawUnderline(QPainter& g, QTextCharFormat::UnderlineStyle style, const QColor& colour, int left, int right,
                   double top, double thickness)
{
    if (style == QTextCharFormat::NoUnderline || right <= left)
        return;
    if (style == QTextCharFormat::SingleUnderline) {
        g.fillRect(QRectF(left, top, right - left, thickness), colour);
        return;
    }
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    const double middle = top + thickness / 2;
    if (style == QTextCharFormat::WaveUnderline || style == QTextCharFormat::SpellCheckUnderline) {
        QPainterPath wave(QPointF(left, middle));
        bool up = true;
        for (double x = left; x < right; x += wavePeriod / 2, up = !up)
            wave.lineTo(std::min(x + wavePeriod / 2, double(right)), middle + (up ? -waveHeight / 2 : waveHeight / 2));
        g.setPen(QPen(colour, thickness));
        g.setBrush(Qt::NoBrush);
        g.drawPath(wave);
    } else {
        const Qt::PenStyle dashes = style == QTextCharFormat::DashUnderline ? Qt::DashLine
                                    : style == QTextCharFormat::DotLine     ? Qt::DotLine
                                    : style == QTextCharFormat::DashDotLine ? Qt::DashDotLine
                                                                            : Qt::DashDotDotLine;
        g.setPen(QPen(colour, thickness, dashes, Qt::FlatCap));
        g.drawLine(QPointF(left, middle), QPointF(right, middle));
    }
    g.restore();
}
} // namespace

void CodeEditor::paintRowAroundPreedit(QPainter& g, const PaintRow& row, const CharSelection& selection)
{
    // The row as it is, cut at the caret, its part after the caret moved right by whole pixels (so
    // that its letters keep their look) to make room for the preedit. The cuts run the control's
    // whole height: glyphs reach into the rows beside.
    const double caretX = std::max(row.xText + XposForOffset(*row.line, CaretPos()), double(row.gutterWidth));
    // Glyphs stand on the pixel nearest their place: the character after the caret begins there.
    const int cut = static_cast<int>(std::lround(caretX));
    // Where each part of the preedit begins, the letters before it measured together.
    const auto edge = [&](int characters) { return cut + static_cast<int>(std::lround(preeditWidth(characters))); };
    const int shift = edge(mPreedit.length()) - cut;
    const int height = g.device()->height();
    g.save();
    g.setClipRect(QRect(row.gutterWidth, 0, cut - row.gutterWidth, height), Qt::IntersectClip);
    const Color background = paintRowText(g, row, selection);
    g.restore();
    g.save();
    g.setClipRect(QRect(cut + shift, 0, row.width - cut - shift, height), Qt::IntersectClip);
    g.translate(shift, 0);
    paintRowText(g, row, selection);
    g.restore();
    g.fillRect(QRect(cut, row.top, shift, row.lineHeight), toQColor(background));

    // A part the input method gives no look of its own is underlined in the text's colour, as a text
    // field shows what is being composed. Underlines are drawn apart: shaped glyphs carry none, and
    // an underlined font may pick other fallback glyphs than the ones the preedit was measured in.
    const double baseline = row.y - (row.fontHeight - row.fontAscent);
    const QFontMetricsF metrics(g.font(), g.device());
    const double thickness = std::max(1.0, std::round(metrics.lineWidth()));
    const double underlineTop = std::round(baseline + metrics.underlinePos());
    const QColor textColour = toQColor(TextColor());
    // The parts in each text colour: the whole preedit is drawn once a colour, clipped to its parts,
    // so that a clause's colour changes no letter's shape.
    std::map<QRgb, QRegion> inColour;
    for (const Preedit::Part& part : mPreedit.parts()) {
        const int left = edge(part.start);
        const int right = edge(part.start + part.length);
        QColor foreground = textColour;
        QColor underline = textColour;
        QTextCharFormat::UnderlineStyle style = QTextCharFormat::SingleUnderline;
        if (part.format) {
            const QTextCharFormat& look = *part.format;
            if (look.background().style() != Qt::NoBrush)
                g.fillRect(QRect(left, row.top, right - left, row.lineHeight), look.background());
            if (look.foreground().style() != Qt::NoBrush)
                foreground = look.foreground().color();
            style = look.underlineStyle();
            underline = look.underlineColor().isValid() ? look.underlineColor() : foreground;
        }
        drawUnderline(g, style, underline, left, right, underlineTop, thickness);
        inColour[foreground.rgba()] += QRect(left, 0, right - left, height);
    }

    // Text is drawn from whole pixels: the caret's fraction is moved first, so that the letters stand
    // where the same letters typed will.
    const double left = std::floor(caretX);
    for (const auto& [colour, region] : inColour) {
        g.save();
        if (inColour.size() > 1)
            g.setClipRegion(region, Qt::IntersectClip);
        g.translate(caretX - left, 0);
        LineGraphics graphics(&g);
        graphics.setColor(fromQColor(QColor::fromRgba(colour)));
        graphics.drawText(left, baseline, mPreedit.text());
        g.restore();
    }
}

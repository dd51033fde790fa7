#include "textmodel/ShapedTexts.h"

#include "platform/GraphemeClusters.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include <vector>

namespace {

// The fonts seen, numbered: a paint uses a few (plain, bold, italic, the gutter's), and comparing
// a font is cheaper than hashing it.
struct Key {
    int font;
    QString text;
    bool operator==(const Key& other) const = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.text);
}

// A font as drawn on a device: its metrics follow the device's resolution.
struct DeviceFont {
    QFont font;
    int dpi;
    bool operator==(const DeviceFont& other) const = default;
};

struct Table {
    std::vector<DeviceFont> fonts;
    QHash<Key, ShapedTexts::Shaped> texts;
    int lastFont = -1;
};

Table& table()
{
    thread_local Table instance;
    return instance;
}

int numberOf(Table& t, const DeviceFont& font)
{
    if (t.lastFont >= 0 && t.fonts[static_cast<std::size_t>(t.lastFont)] == font)
        return t.lastFont;
    for (std::size_t i = 0; i < t.fonts.size(); ++i) {
        if (t.fonts[i] == font) {
            t.lastFont = static_cast<int>(i);
            return t.lastFont;
        }
    }
    // A font's number stays as long as the texts shaped in it: both go together.
    constexpr std::size_t fontCapacity = 64;
    if (t.fonts.size() >= fontCapacity) {
        t.fonts.clear();
        t.texts.clear();
    }
    t.fonts.push_back(font);
    t.lastFont = static_cast<int>(t.fonts.size() - 1);
    return t.lastFont;
}

// The one layout that drawing and measuring places read: a line of the whole text, never wrapped.
QTextLine layOut(QTextLayout& layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return line;
}

// A glyph of a run, and where it goes instead.
struct Move {
    quint32 glyph;
    QPointF from;
    QPointF to;
};

// HarfBuzz attaches a mark to its letter where the font tells it how; where the font does not
// (DejaVu Sans Mono over a quote or a digit), it leaves the mark where the letter's advance ends,
// and a font whose marks are drawn onwards from there shows it over the next character, outside
// its cluster's place. Such a mark is drawn over its letter's ink instead, centred, as HarfBuzz
// itself places marks in fonts without positioning of their own. The places stay: a mark measures
// nothing. Only a text holding a mark is looked at, cluster by cluster.
std::vector<Move> marksToPlace(const QString& text, const QTextLayout& layout, const QTextLine& line)
{
    std::vector<Move> moves;
    // Marks are looked for among the basic plane's: a text whose marks all lie beyond it is left as
    // Qt places them.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return GraphemeClusters::isMark(c.unicode()); }))
        return moves;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; start = end, end = clusters.toNextBoundary()) {
        if (end - start < 2)
            continue;
        const double left = line.cursorToX(static_cast<int>(start));
        const double right = line.cursorToX(static_cast<int>(end));
        struct Ink {
            quint32 glyph;
            QPointF at;
            QRectF box;
        };
        std::vector<Ink> inks;
        for (const QGlyphRun& run : layout.glyphRuns(static_cast<int>(start), static_cast<int>(end - start))) {
            const QRawFont font = run.rawFont();
            for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i) {
                const quint32 glyph = run.glyphIndexes()[i];
                const QPointF at = run.positions()[i];
                inks.push_back({glyph, at, font.boundingRect(glyph).translated(at)});
            }
        }
        if (inks.size() < 2)
            continue;
        // The letter is drawn first, where the cluster begins.
        const auto letter = std::min_element(inks.begin(), inks.end(), [](const Ink& a, const Ink& b) {
            return a.at.x() < b.at.x();
        });
        const double centre = letter->box.width() > 0 ? letter->box.center().x() : (left + right) / 2;
        for (auto ink = inks.begin(); ink != inks.end(); ++ink) {
            if (ink != letter && ink->box.width() > 0 && ink->box.left() >= right)
                moves.push_back({ink->glyph, ink->at, ink->at + QPointF(centre - ink->box.center().x(), 0)});
        }
    }
    return moves;
}

QList<QGlyphRun> shapeText(const QFont& font, QPaintDevice* device, const QString& text)
{
    QTextLayout layout(text, font, device);
    layout.setCacheEnabled(true);
    const QTextLine line = layOut(layout);
    const std::vector<Move> moves = marksToPlace(text, layout, line);
    // Moved so that the baseline lies at y = 0, as QPainter::drawText places it.
    const double ascent = line.ascent();
    QList<QGlyphRun> runs = layout.glyphRuns();
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < positions.size(); ++i) {
            QPointF& p = positions[i];
            for (const Move& move : moves) {
                // The same glyph at the same place, read from the whole text's glyphs.
                constexpr double near = 1.0 / 64;
                if (move.glyph == run.glyphIndexes()[i] && std::abs(move.from.x() - p.x()) < near
                    && std::abs(move.from.y() - p.y()) < near) {
                    p = move.to;
                    break;
                }
            }
            p.ry() -= ascent;
        }
        run.setPositions(positions);
    }
    return runs;
}

ShapedTexts::Shaped& entry(const QPainter& painter, const QFont& font, const QString& text)
{
    Table& t = table();
    Key key{numberOf(t, {font, painter.device()->logicalDpiY()}), text};
    if (const auto found = t.texts.find(key); found != t.texts.end())
        return *found;
    if (t.texts.size() >= ShapedTexts::capacity)
        t.texts.clear();
    ShapedTexts::Shaped shaped;
    shaped.advance = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
    return *t.texts.insert(std::move(key), std::move(shaped));
}

} // namespace

const std::vector<double>& ShapedTexts::places(const QPainter& painter, const QFont& font, const QString& text)
{
    Shaped& shaped = entry(painter, font, text);
    if (shaped.places.empty())
        shaped.places = placesOn(painter.device(), font, text);
    return shaped.places;
}

std::vector<double> ShapedTexts::placesOn(QPaintDevice* device, const QFont& font, const QString& text)
{
    QTextLayout layout(text, font, device);
    // Each place is read from the shaped glyphs kept, not shaped again.
    layout.setCacheEnabled(true);
    const QTextLine line = layOut(layout);
    std::vector<double> xs(static_cast<std::size_t>(text.size()) + 1);
    for (qsizetype i = 0; i <= text.size(); ++i)
        xs[static_cast<std::size_t>(i)] = line.cursorToX(static_cast<int>(i));
    return xs;
}

bool ShapedTexts::canServe(const QPainter& painter)
{
    const QPaintDevice* const device = painter.device();
    if (!device || !painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const int kind = device->devType();
    return (kind == QInternal::Widget || kind == QInternal::Image || kind == QInternal::Pixmap)
        && painter.worldTransform().type() <= QTransform::TxTranslate;
}

double ShapedTexts::advance(const QPainter& painter, const QFont& font, const QString& text)
{
    return entry(painter, font, text).advance;
}

const QList<QGlyphRun>& ShapedTexts::runs(const QPainter& painter, const QFont& font, const QString& text)
{
    Shaped& shaped = entry(painter, font, text);
    if (!shaped.hasRuns) {
        shaped.runs = shapeText(font, painter.device(), text);
        shaped.hasRuns = true;
    }
    return shaped.runs;
}

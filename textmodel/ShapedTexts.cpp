#include "textmodel/ShapedTexts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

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

QList<QGlyphRun> shapeText(const QFont& font, QPaintDevice* device, const QString& text)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    // Moved so that the baseline lies at y = 0, as QPainter::drawText places it.
    const double ascent = line.ascent();
    QList<QGlyphRun> runs = layout.glyphRuns();
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= ascent;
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

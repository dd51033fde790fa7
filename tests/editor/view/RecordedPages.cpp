/*
 * Implements a paint device that keeps the text painted on it instead of pixels, so a test can ask
 * what was written, where and in which colour. A QPainter on the device gets the nested engine,
 * which follows pen and transform changes and appends each text item to the list of texts. The
 * lookups then compare non-blank characters by colour, so differences in spacing or in how a line
 * was split into items matter less.
 */
#include "RecordedPages.h"

#include <QPaintEngine>
#include <QPen>
#include <QTextItem>

namespace {
// The resolution of an image, so that fonts measure as on screen.
constexpr int dotsPerInch = 96;
} // namespace

class RecordedPages::Engine : public QPaintEngine {
public:
    // Claiming all features makes QPainter pass its state on rather than emulate it, so the engine
    // has to apply the transform itself.
    explicit Engine(RecordedPages& pages)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , pages(pages)
    {
    }

    bool begin(QPaintDevice*) override
    {
        pages.wasBegun = true;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        // Only the parts flagged as changed are taken over; the others keep their last value for
        // later text items.
        if (state.state() & QPaintEngine::DirtyPen)
            colour = state.pen().color().rgb();
        if (state.state() & QPaintEngine::DirtyTransform)
            transform = state.transform();
    }

    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // The position is mapped to device coordinates here, because the transform may have
        // changed by the time the list is read.
        pages.texts.push_back({pages.current, transform.map(at), colour, item.text()});
    }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

private:
    RecordedPages& pages;
    QRgb colour = 0;
    QTransform transform;
};

RecordedPages::RecordedPages(int width, int height)
    : width(width)
    , height(height)
    , engine(std::make_unique<Engine>(*this))
{
}

// Defined here, where Engine is a complete type, as the unique_ptr needs for deleting it.
RecordedPages::~RecordedPages() = default;

QString RecordedPages::nonBlank(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

QString RecordedPages::characters(QRgb colour) const
{
    QString all;
    for (const DrawnText& text : texts) {
        if (text.colour == colour)
            all += text.text;
    }
    return nonBlank(all);
}

// The index counts non-blank characters of that colour. With the items "ab", " " and "cd", index 2
// passes over the blank item and gives "cd", while index 1 falls inside "ab" and gives null.
const RecordedPages::DrawnText* RecordedPages::textStartingAt(QRgb colour, int index) const
{
    int at = 0;
    for (const DrawnText& text : texts) {
        if (text.colour != colour)
            continue;
        const QString characters = nonBlank(text.text);
        if (at == index && !characters.isEmpty())
            return &text;
        at += static_cast<int>(characters.size());
        if (at > index)
            return nullptr;
    }
    return nullptr;
}

QPaintEngine* RecordedPages::paintEngine() const
{
    return engine.get();
}

int RecordedPages::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return width;
    case PdmHeight:
        return height;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dotsPerInch;
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return 1 << 24;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    case PdmWidthMM:
        // An inch is 25.4 mm, kept in integers as 254 / 10: a width of 960 dots gives 254 mm.
        return width * 254 / (10 * dotsPerInch);
    case PdmHeightMM:
        return height * 254 / (10 * dotsPerInch);
    default:
        return QPaintDevice::metric(metric);
    }
}

// A count of 3 gives x = "w0001 w0002 w0003", quotes included; zero leaves an empty pair of
// quotes.
std::u32string numberedWordsInAString(int count)
{
    QString line = QStringLiteral("x = \"");
    for (int i = 1; i <= count; ++i)
        line += QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')) + (i < count ? QStringLiteral(" ") : QString());
    return (line + QLatin1Char('"')).toStdU32String();
}

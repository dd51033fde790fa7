#pragma once

#include "platform/Color.h"
#include "platform/SystemColors.h"
#include "platform/TextConvert.h"
#include "textmodel/EditorGlobals.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/TextLine.h"
#include "textmodel/TextPlaceholder.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

// Opens the line's segment list and paint state to the tests.
class PaintedLine : public TextLine {
public:
    using TextLine::TextLine;
    using TextLine::highlighted;
    using TextLine::ParseLine;
    using TextLine::placeholders;
    using TextLine::showInvisible;
    using TextLine::TABCHAR;
    using TextLine::words;
};

// One line over a gap buffer, painted into a white image in a monospaced pixel font without
// antialiasing, so that every inked pixel has exactly the colour it was drawn in.
class LinePaintFixture : public ::testing::Test {
protected:
    static constexpr Color White = 0xFFFFFF;
    static constexpr Color Ink = 0x102030;
    static constexpr int FontPixels = 14;

    void SetUp() override
    {
        image = QImage(600, 120, QImage::Format_RGB32);
        image.fill(toQColor(White));
        painter = std::make_unique<QPainter>(&image);
        painter->setRenderHint(QPainter::TextAntialiasing, false);
        painter->setRenderHint(QPainter::Antialiasing, false);
        setFontPixels(FontPixels);
    }

    void TearDown() override { painter.reset(); }

    void setFontPixels(int pixels)
    {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(pixels);
        font.setStyleStrategy(QFont::NoAntialias);
        painter->setFont(font);
    }

    // A line over the whole buffer, its line ending counted as the line table does.
    std::shared_ptr<PaintedLine> makeLine(const std::string& utf8, int tabWidth = 4)
    {
        buffer.setText(TextConvert::fromUtf8(utf8));
        const std::u32string text = buffer.getText(0, buffer.Length());
        int delimiter = 0;
        if (text.size() >= 2 && text.substr(text.size() - 2) == U"\r\n")
            delimiter = 2;
        else if (!text.empty() && (text.back() == U'\r' || text.back() == U'\n'))
            delimiter = 1;
        return std::make_shared<PaintedLine>(0, buffer.Length(), delimiter, tabWidth, 0, -1);
    }

    double widthOf(const std::u32string& text) const
    {
        return QFontMetricsF(painter->font(), &image).horizontalAdvance(TextConvert::toQString(text));
    }
    // The x of every offset of the line, its end included, as the caret and clicks read them.
    std::vector<float> xOfEveryOffset(TextLine& line)
    {
        std::vector<int> counts(static_cast<std::size_t>(line.Length()) + 1);
        std::iota(counts.begin(), counts.end(), 0);
        std::vector<float> xs(counts.size());
        line.TextWidths(&buffer, painter.get(), false, counts, xs);
        return xs;
    }
    double textHeight() const { return QFontMetricsF(painter->font(), &image).height(); }
    double ascent() const { return QFontMetricsF(painter->font(), &image).ascent(); }

    static Color markColour() { return EditorGlobals::DarkerColor(SystemColors::highlightColor(), 50); }

    // Whether a pixel of the colour lies in the columns left <= x < right (all rows).
    bool hasColour(Color colour, int left = 0, int right = 1 << 30, int top = 0, int bottom = 1 << 30) const
    {
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
                if (fromQColor(image.pixelColor(x, y)) == colour)
                    return true;
        return false;
    }

    // The leftmost and rightmost columns holding a pixel other than white; (-1, -1) when none.
    std::pair<int, int> inkColumns(int top = 0, int bottom = 1 << 30) const
    {
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
                if (fromQColor(image.pixelColor(x, y)) != White) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    bool hasInk(int top = 0, int bottom = 1 << 30) const { return inkColumns(top, bottom).first >= 0; }

    static bool inked(const QImage& picture, int x, int y) { return fromQColor(picture.pixelColor(x, y)) != White; }

    // Whether all of the image's ink (one character drawn alone) is ink of drawn, as it is or a
    // pixel aside; where it is, it is marked in explained.
    bool inkLiesIn(const QImage& drawn, QImage& explained) const
    {
        for (const int shift : {0, -1, 1}) {
            bool inside = true;
            for (int y = 0; y < image.height() && inside; ++y)
                for (int x = std::max(0, -shift); x < std::min(image.width(), image.width() - shift); ++x)
                    if (inked(image, x, y) && !inked(drawn, x + shift, y)) {
                        inside = false;
                        break;
                    }
            if (!inside)
                continue;
            for (int y = 0; y < image.height(); ++y)
                for (int x = std::max(0, -shift); x < std::min(image.width(), image.width() - shift); ++x)
                    if (inked(image, x, y))
                        explained.setPixelColor(x + shift, y, Qt::black);
            return true;
        }
        return false;
    }

    // How many inked pixels of drawn are not inked in explained.
    static int unexplainedInk(const QImage& drawn, const QImage& explained)
    {
        int count = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                count += inked(drawn, x, y) && !inked(explained, x, y);
        return count;
    }

    GapBuffer buffer;
    QImage image;
    std::unique_ptr<QPainter> painter;
};

#pragma once

#include <QPaintDevice>
#include <QPointF>
#include <QRgb>
#include <QString>

#include <string>

#include <memory>
#include <vector>

class QPaintEngine;

// Pages that keep the text drawn on them, not its pixels: every text item a painter hands over,
// with its page, its baseline's start and the pen's colour, in the order drawn. A printed
// document can then be read back as words rather than searched for in pictures. Everything else
// drawn is dropped. One painter at a time; newPage moves it on to the next page, as a printer's does.
// A printer may draw through them too (paintEngine), so that its pages are kept the same way.
class RecordedPages : public QPaintDevice {
public:
    struct DrawnText {
        int page = 0;
        QPointF at;
        QRgb colour = 0;
        QString text;
    };

    RecordedPages(int width, int height);
    ~RecordedPages() override;

    QPaintEngine* paintEngine() const override;
    void newPage() { ++current; }

    int pageCount() const { return current + 1; }
    // Whether a painter began on the pages (or on a printer that draws through them) at all.
    bool begun() const { return wasBegun; }
    const std::vector<DrawnText>& drawn() const { return texts; }
    // The characters drawn in the colour, in the order drawn, without blanks (a printed space is
    // no text): each character printed once, in order, reads as the text itself.
    QString characters(QRgb colour) const;
    // A text as characters() would read it printed.
    static QString nonBlank(QString text);
    // The text drawn in the colour that the index-th of those characters begins; nullptr if none does.
    const DrawnText* textStartingAt(QRgb colour, int index) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;

    int width;
    int height;
    int current = 0;
    bool wasBegun = false;
    std::vector<DrawnText> texts;
    std::unique_ptr<Engine> engine;
};

// A line of data as long strings in programs are: x = "w0001 w0002 ... " with count numbered words.
std::u32string numberedWordsInAString(int count);

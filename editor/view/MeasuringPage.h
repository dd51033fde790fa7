#pragma once

#include <QImage>
#include <QPainter>

class QPaintDevice;

// A page of one pixel at the resolution of another device, never printed, on which printing lays
// lines out to learn their rows: with the same font its painter measures text as that device
// does, and whatever is drawn on it is cut away at once.
class MeasuringPage {
public:
    // Without a device, at an image's usual resolution.
    explicit MeasuringPage(const QPaintDevice* like);

    QPainter& painter() { return mPainter; }

private:
    QImage mImage;
    QPainter mPainter;
};

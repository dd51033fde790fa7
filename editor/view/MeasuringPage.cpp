/*
 * Gives a one-pixel image another device's logical resolution, then starts the painter on it.
 */
#include "editor/view/MeasuringPage.h"

#include <QPaintDevice>
#include <cmath>

MeasuringPage::MeasuringPage(const QPaintDevice* like)
    : mImage(1, 1, QImage::Format_RGB32)
{
    if (like) {
        constexpr double inchesPerMetre = 1 / 0.0254;
        // 96 dpi gives 3779.5, stored as 3780 dots per metre.
        mImage.setDotsPerMeterX(static_cast<int>(std::lround(like->logicalDpiX() * inchesPerMetre)));
        mImage.setDotsPerMeterY(static_cast<int>(std::lround(like->logicalDpiY() * inchesPerMetre)));
    }
    mPainter.begin(&mImage);
}

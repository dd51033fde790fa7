/*
 * Turns a picture and a grey mask into one ARGB image, pixel by pixel; the side-by-side form cuts
 * both out of one source first.
 */
#include "platform/MaskedPicture.h"

QImage MaskedPicture::compose(const QImage& image, const QImage& mask)
{
    if (image.isNull())
        return {};
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    if (mask.isNull())
        return result;
    // The QRgb casts below rely on both images having 32 bits a pixel.
    const QImage m = (mask.size() == image.size() ? mask : mask.scaled(image.size()))
                         .convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(m.constScanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // The image's own alpha is replaced, not combined: a mask grey of 55 gives alpha 200.
            const int alpha = 255 - qGray(in[x]);
            out[x] = qRgba(qRed(out[x]), qGreen(out[x]), qBlue(out[x]), alpha);
        }
    }
    return result;
}

QImage MaskedPicture::fromSideBySide(const QImage& source)
{
    if (source.isNull())
        return {};
    // An odd width drops the last column: 33 gives two halves of 16.
    const int half = source.width() / 2;
    return compose(source.copy(0, 0, half, source.height()), source.copy(half, 0, half, source.height()));
}

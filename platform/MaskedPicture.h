#pragma once

#include <QImage>

// Pictures with masks. A mask's grey level is transparency: white is transparent, black opaque.
class MaskedPicture {
public:
    // The image with its alpha taken from the mask (both of the same size; the mask is scaled
    // to the image when they differ).
    static QImage compose(const QImage& image, const QImage& mask);
    // A picture kept side by side with its mask: the image in the left half, the mask in the
    // right half. The result is half as wide. A null source gives a null image.
    static QImage fromSideBySide(const QImage& source);
};

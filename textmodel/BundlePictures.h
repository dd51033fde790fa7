#pragma once

#include <QImage>

// Pictures read from the application bundle's resources folder, each kept for the run once read.
class BundlePictures {
public:
    BundlePictures() = delete;

    // The folded-block trail marker: image in the left half, mask in the right half. A null
    // image while the resources folder or the file cannot be found; the next call tries again.
    static const QImage& blockFoldedTrailMarker();
};

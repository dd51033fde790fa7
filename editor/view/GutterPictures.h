#pragma once

#include <QImage>

// The gutter's pictures as the bundle holds them: each file has the picture in its left half and
// its mask in its right half. Each is read on first use and kept for the run; while a file cannot
// be read the result is null and the next call tries again.
class GutterPictures {
public:
    GutterPictures() = delete;

    static const QImage& bookmarksimg();
    static const QImage& blockStartMarker();
    static const QImage& blockEndMarker();
    static const QImage& blockFoldedMarker();
    // Forgets what was read, for tests that take the resources folder away.
    static void forget();
};

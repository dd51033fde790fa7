#pragma once

#include <QImage>
#include <QString>
#include <utility>

// One picture of the bundle's resources folder, read on first use and kept for the run once it
// was read; while the file is missing or no picture, every call looks for it again.
class BundlePicture {
public:
    explicit BundlePicture(QString fileName) : mFileName(std::move(fileName)) {}

    // The picture, or a null image while it cannot be read.
    const QImage& picture();

    // Every bundle picture forgets what it read, as at the start of a new run (tests).
    static void forgetAll();

private:
    QString mFileName;
    QImage mPicture;
    int mGeneration = 0;
};

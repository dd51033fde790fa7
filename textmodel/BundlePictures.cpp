/*
 * Loads a picture on demand and keeps it in a function-local static, returned by reference.
 */
#include "textmodel/BundlePictures.h"

#include "platform/Resources.h"

const QImage& BundlePictures::blockFoldedTrailMarker()
{
    static QImage picture;
    if (picture.isNull())
        picture = Resources::loadPicture(QStringLiteral("blockFoldedTrailMarker.bmp"));
    return picture;
}

/*
 * Keeps four gutter images for the whole program, each loaded on first request and handed out by
 * reference.
 */
#include "editor/view/GutterPictures.h"

#include "platform/Resources.h"

namespace {
struct Picture {
    const char* fileName;
    QImage image;

    const QImage& get()
    {
        // A load that yields a null image is repeated at the next request.
        if (image.isNull())
            image = Resources::loadPicture(QLatin1String(fileName));
        return image;
    }
};

Picture bookmark{"bookmarksimg.bmp", {}};
Picture blockStart{"blockStartMarker.bmp", {}};
Picture blockEnd{"blockEndMarker.bmp", {}};
Picture blockFolded{"blockFoldedMarker.bmp", {}};
} // namespace

const QImage& GutterPictures::bookmarksimg()
{
    return bookmark.get();
}

const QImage& GutterPictures::blockStartMarker()
{
    return blockStart.get();
}

const QImage& GutterPictures::blockEndMarker()
{
    return blockEnd.get();
}

const QImage& GutterPictures::blockFoldedMarker()
{
    return blockFolded.get();
}

void GutterPictures::forget()
{
    // References handed out earlier remain valid, but refer to a null image until that picture is
    // requested again.
    for (Picture* picture : {&bookmark, &blockStart, &blockEnd, &blockFolded})
        picture->image = QImage();
}

#include "editor/view/CaretPicture.h"

#include <QPaintEngine>
#include <QPainter>

void CaretPicture::take(QPainter& g, const QRect& rect)
{
    forget();
    QPaintEngine* const engine = g.paintEngine();
    QPaintDevice* const device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return;
    // Where the painter draws rect in the window's image: the control's place there and the
    // pixel ratio are in the painter's own transform.
    const QRect inImage = g.deviceTransform().mapRect(QRectF(rect)).toAlignedRect();
    mPixels = static_cast<const QImage*>(device)->copy(inImage);
    mRect = rect;
}

void CaretPicture::forget()
{
    mPixels = QImage();
    mRect = QRect();
}

void CaretPicture::putBack(QPainter& g) const
{
    if (mPixels.isNull())
        return;
    const QPainter::CompositionMode mode = g.compositionMode();
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.drawImage(QRectF(mRect), mPixels);
    g.setCompositionMode(mode);
}

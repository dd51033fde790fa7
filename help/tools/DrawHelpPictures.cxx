// Draws the help window's two pictures into a resources folder:
//   tool_find.png (32 x 32): a magnifying glass, the find picture left of the search field (the
//     document window's toolbar shows it too);
//   1368947560_Black_Remove.png (20 x 20): a dark disc with a white cross, the clear picture right
//     of the search field.
// Both on a transparent background. Kept out of the build (.cxx): scripts/draw-pictures.sh
// compiles and runs it.

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cstdio>

namespace {
QImage findPicture()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The handle, from the lens down to the bottom right.
    QPen handle(QColor(0x4A, 0x3B, 0x2A), 5, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(handle);
    painter.drawLine(QPointF(19.5, 19.5), QPointF(27.5, 27.5));

    // The lens: a pale glass with a light spot, in a dark rim.
    const QRectF lens(3.5, 3.5, 18, 18);
    QRadialGradient glass(QPointF(10, 10), 12);
    glass.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF, 235));
    glass.setColorAt(1.0, QColor(0xB8, 0xD4, 0xEE, 220));
    painter.setBrush(glass);
    painter.setPen(QPen(QColor(0x33, 0x3A, 0x44), 2.5));
    painter.drawEllipse(lens);
    painter.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 200), 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(7, 7, 11, 11), 100 * 16, 70 * 16);
    return image;
}

QImage clearPicture()
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient disc(0, 1, 0, 19);
    disc.setColorAt(0.0, QColor(0x55, 0x55, 0x55));
    disc.setColorAt(1.0, QColor(0x11, 0x11, 0x11));
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(1, 1, 18, 18));
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
    painter.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    return image;
}
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s resources-folder\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool written = findPicture().save(folder + "/tool_find.png")
                         && clearPicture().save(folder + "/1368947560_Black_Remove.png");
    return written ? 0 : 1;
}

// Draws the about box's backdrop, resources/icn_quorvelapp_about512.png: 512 x 200, a quiet
// gradient with the program's mark and name on the left. The right-hand side stays light, where
// the about box puts its version (from x 464, y 59) and contact lines (x 278 to 492, y 122 to 180)
// in black. Kept out of the build (.cxx): scripts/draw-pictures.sh compiles and runs it.

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s resources-folder\n", argv[0]);
        return 2;
    }
    QImage image(512, 200, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 512, 200);
    sky.setColorAt(0.0, QColor(0xE4, 0xEC, 0xF6));
    sky.setColorAt(0.55, QColor(0xF7, 0xF9, 0xFC));
    sky.setColorAt(1.0, QColor(0xFF, 0xFF, 0xFF));
    painter.fillRect(image.rect(), sky);

    // A soft band along the bottom.
    QLinearGradient band(0, 150, 0, 200);
    band.setColorAt(0.0, QColor(0x3A, 0x6E, 0xA5, 0));
    band.setColorAt(1.0, QColor(0x3A, 0x6E, 0xA5, 40));
    painter.fillRect(QRect(0, 150, 512, 50), band);

    // The mark: a rounded square holding a pair of angle brackets.
    const QRectF mark(32, 44, 72, 72);
    QLinearGradient markFill(mark.topLeft(), mark.bottomRight());
    markFill.setColorAt(0.0, QColor(0x4A, 0x86, 0xC5));
    markFill.setColorAt(1.0, QColor(0x2B, 0x55, 0x8A));
    painter.setPen(Qt::NoPen);
    painter.setBrush(markFill);
    painter.drawRoundedRect(mark, 16, 16);
    QPen bracketPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(bracketPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({QPointF(60, 64), QPointF(46, 80), QPointF(60, 96)}));
    painter.drawPolyline(QPolygonF({QPointF(76, 64), QPointF(90, 80), QPointF(76, 96)}));

    // The name and a line under it.
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(40);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0x23, 0x3B, 0x5C));
    painter.drawText(QRectF(120, 48, 300, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvel"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(13);
    painter.setFont(subtitle);
    painter.setPen(QColor(0x4D, 0x63, 0x80));
    painter.drawText(QRectF(122, 94, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("A code editor for vuveZIZED"));
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/icn_quorvelapp_about512.png"), "PNG") ? 0 : 1;
}

// Draws the document window's pictures into resources/: the toolbar's 32 x 32 icons, the
// 16 x 16 pictures of the button row (find, back, forward with their disabled forms and grey
// masks, comment, uncomment, unindent, indent), the find bar's 18 x 18 clear button and the
// 12 x 12 line-icon marker with its mask. Every picture is drawn here from scratch. Kept out of
// the build (.cxx): scripts/draw-pictures.sh compiles and runs it.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>
#include <functional>

namespace {
const QColor ink(0x2B, 0x4F, 0x7A);
const QColor light(0xFF, 0xFF, 0xFF);
const QColor paper(0xF6, 0xF8, 0xFB);
const QColor accent(0x3C, 0x8D, 0xD9);
const QColor grey(0x9A, 0x9A, 0x9A);

QString folder;
bool ok = true;

void save(int width, int height, const char* name, const char* format, bool transparent,
          const std::function<void(QPainter&)>& draw)
{
    QImage image(width, height, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    ok = image.save(folder + QLatin1Char('/') + QLatin1String(name), format) && ok;
}

QPen pen(const QColor& colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet of paper with a folded corner, for the New and Save-like icons.
void sheet(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 7, r.top());
    path.lineTo(r.right(), r.top() + 7);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(pen(ink, 1.5));
    p.setBrush(paper);
    p.drawPath(path);
    p.drawPolyline(QPolygonF({QPointF(r.right() - 7, r.top()), QPointF(r.right() - 7, r.top() + 7),
                              QPointF(r.right(), r.top() + 7)}));
}

// A bent arrow: from the right it curves to point left (mirrored for redo).
void bentArrow(QPainter& p, bool toRight)
{
    p.save();
    if (toRight) {
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    QPainterPath curve;
    curve.moveTo(26, 25);
    curve.cubicTo(26, 12, 18, 10, 9, 12);
    p.setPen(pen(accent, 3.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawPolygon(QPolygonF({QPointF(3, 12), QPointF(12, 5), QPointF(12, 19)}));
    p.restore();
}

void magnifier(QPainter& p, double scale)
{
    p.save();
    p.scale(scale, scale);
    p.setPen(pen(ink, 2));
    p.setBrush(QColor(0xDD, 0xEC, 0xFA));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.setPen(pen(ink, 2.6));
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    p.restore();
}

// A 16 x 16 arrow pointing left (or right), filled with colour.
void smallArrow(QPainter& p, bool toRight, const QColor& colour)
{
    p.save();
    if (toRight) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(2, 8), QPointF(8, 2), QPointF(8, 5.5), QPointF(14, 5.5), QPointF(14, 10.5),
                             QPointF(8, 10.5), QPointF(8, 14)}));
    p.restore();
}

// Three lines of text with an arrow beside them pointing left (unindent) or right (indent).
void indentPicture(QPainter& p, bool toRight)
{
    p.setPen(pen(ink, 1.5));
    p.drawLine(QPointF(8, 3), QPointF(14, 3));
    p.drawLine(QPointF(8, 8), QPointF(14, 8));
    p.drawLine(QPointF(8, 13), QPointF(14, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    if (toRight)
        p.drawPolygon(QPolygonF({QPointF(1.5, 4), QPointF(6, 8), QPointF(1.5, 12)}));
    else
        p.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(1.5, 8), QPointF(6, 12)}));
}

// The comment mark on a line of code.
void commentPicture(QPainter& p, bool crossed)
{
    p.setPen(pen(QColor(0x3A, 0x8A, 0x3A), 2.2));
    p.drawLine(QPointF(4, 2.5), QPointF(4, 9.5));
    p.drawPoint(QPointF(4, 13));
    p.setPen(pen(grey, 1.4));
    p.drawLine(QPointF(8, 5), QPointF(14, 5));
    p.drawLine(QPointF(8, 9), QPointF(13, 9));
    p.drawLine(QPointF(8, 13), QPointF(14, 13));
    if (crossed) {
        p.setPen(pen(QColor(0xC8, 0x3A, 0x30), 1.8));
        p.drawLine(QPointF(1.5, 14.5), QPointF(7, 1.5));
    }
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s resources-folder\n", argv[0]);
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);

    // --- the toolbar, 32 x 32
    save(32, 32, "tool_new.png", "PNG", true, [](QPainter& p) {
        sheet(p, QRectF(6, 3, 20, 26));
        p.setPen(pen(accent, 3));
        p.drawLine(QPointF(16, 12), QPointF(16, 24));
        p.drawLine(QPointF(10, 18), QPointF(22, 18));
    });
    save(32, 32, "tool_src.png", "PNG", true, [](QPainter& p) {
        p.setPen(pen(ink, 1.5));
        p.setBrush(QColor(0xF2, 0xC9, 0x6B));
        QPainterPath back;
        back.moveTo(3, 9);
        back.lineTo(12, 9);
        back.lineTo(14, 12);
        back.lineTo(27, 12);
        back.lineTo(27, 27);
        back.lineTo(3, 27);
        back.closeSubpath();
        p.drawPath(back);
        p.setBrush(QColor(0xF8, 0xDC, 0x8F));
        p.drawPolygon(QPolygonF({QPointF(3, 27), QPointF(8, 16), QPointF(30, 16), QPointF(27, 27)}));
    });
    save(32, 32, "tool_save.png", "PNG", true, [](QPainter& p) {
        p.setPen(pen(ink, 1.5));
        p.setBrush(accent);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
        p.setBrush(light);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(paper);
        p.drawRect(QRectF(8, 17, 16, 11));
        p.setPen(pen(ink, 1.2));
        p.drawLine(QPointF(11, 21), QPointF(21, 21));
        p.drawLine(QPointF(11, 24.5), QPointF(21, 24.5));
    });
    save(32, 32, "tool_undo.png", "PNG", true, [](QPainter& p) { bentArrow(p, false); });
    save(32, 32, "tool_redo.png", "PNG", true, [](QPainter& p) { bentArrow(p, true); });
    save(32, 32, "tool_prefer.png", "PNG", true, [](QPainter& p) {
        // A gear: eight teeth round a ring.
        p.translate(16, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x6E, 0x7B, 0x8B));
        for (int i = 0; i < 8; ++i) {
            p.drawRoundedRect(QRectF(-2.5, -14, 5, 8), 1, 1);
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 10, 10);
        p.setBrush(light);
        p.drawEllipse(QPointF(0, 0), 4, 4);
    });
    save(32, 32, "tool_help.png", "PNG", true, [](QPainter& p) {
        // An open book with a question mark on its right page.
        p.setPen(pen(ink, 1.5));
        p.setBrush(paper);
        p.drawPolygon(QPolygonF({QPointF(16, 8), QPointF(3, 5), QPointF(3, 26), QPointF(16, 29)}));
        p.drawPolygon(QPolygonF({QPointF(16, 8), QPointF(29, 5), QPointF(29, 26), QPointF(16, 29)}));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        p.setPen(accent);
        p.drawText(QRectF(16, 7, 13, 20), Qt::AlignCenter, QStringLiteral("?"));
        p.setPen(pen(grey, 1.2));
        for (double y = 12; y < 24; y += 4)
            p.drawLine(QPointF(6, y), QPointF(13, y + 0.8));
    });

    // --- the button row, 16 x 16
    save(16, 16, "tool_find16.png", "PNG", true, [](QPainter& p) { magnifier(p, 1.0); });
    save(16, 16, "GoBack-small.png", "PNG", true, [](QPainter& p) { smallArrow(p, false, accent); });
    save(16, 16, "GoForward-small.png", "PNG", true, [](QPainter& p) { smallArrow(p, true, accent); });
    // The disabled forms are opaque grey arrows on white; their masks (black where the arrow
    // shows) make the white vanish.
    save(16, 16, "GoBack-smallb-g-dis.png", "PNG", false, [](QPainter& p) { smallArrow(p, false, grey); });
    save(16, 16, "GoForward-smalls-g-dis.png", "PNG", false, [](QPainter& p) { smallArrow(p, true, grey); });
    save(16, 16, "GoBack-smallb-g-bk.png", "PNG", false, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        smallArrow(p, false, Qt::black);
    });
    save(16, 16, "GoForward-smalls-g-bk.png", "PNG", false, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        smallArrow(p, true, Qt::black);
    });
    save(16, 16, "Comment-small-tb.png", "PNG", true, [](QPainter& p) { commentPicture(p, false); });
    save(16, 16, "Uncomment-small.png", "PNG", true, [](QPainter& p) { commentPicture(p, true); });
    save(16, 16, "indleft.png", "PNG", true, [](QPainter& p) { indentPicture(p, false); });
    save(16, 16, "indright.png", "PNG", true, [](QPainter& p) { indentPicture(p, true); });

    // --- the find bar's clear button, 18 x 18
    save(18, 18, "hud_close_normal.png", "PNG", true, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xA8, 0xA8, 0xA8));
        p.drawEllipse(QRectF(2, 2, 14, 14));
        p.setPen(pen(light, 1.8));
        p.drawLine(QPointF(6.5, 6.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 6.5), QPointF(6.5, 11.5));
    });

    // --- the line-icon marker, 12 x 12, and its mask
    save(12, 12, "markerdata.bmp", "BMP", false, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE0, 0x6A, 0x1B));
        p.drawPolygon(QPolygonF({QPointF(6, 0.5), QPointF(11.5, 6), QPointF(6, 11.5), QPointF(0.5, 6)}));
    });
    save(12, 12, "markermask.bmp", "BMP", false, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({QPointF(6, 0.5), QPointF(11.5, 6), QPointF(6, 11.5), QPointF(0.5, 6)}));
    });
    if (!ok)
        std::fprintf(stderr, "a picture could not be written\n");
    return ok ? 0 : 1;
}

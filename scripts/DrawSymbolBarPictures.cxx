// Draws the symbol bar's two pictures into a resources folder:
//   plasticBack.bmp  8 x 22, the bar's background, stretched to the bar: a light grey that darkens
//                    downwards, with a bright top row and a darker bottom row;
//   knobImage.bmp   14 x 11, the pop-up knob (an up and a down arrow) in the left half and its
//                    mask in the right half: black where the knob shows, white where it is clear.
// Kept out of the build (.cxx): scripts/draw-pictures.sh compiles and runs it.

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdio>

namespace {

QImage plasticBack()
{
    constexpr int width = 8;
    constexpr int height = 22;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        int grey = 0xF6 - (0xF6 - 0xDA) * y / (height - 1);
        if (y == 0)
            grey = 0xFF;
        else if (y == height - 1)
            grey = 0xC4;
        // A touch of blue keeps the grey from looking dull.
        const int blue = std::min(grey + 2, 0xFF);
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(grey, grey, blue));
    }
    return image;
}

QImage knobImage()
{
    constexpr int half = 7;
    constexpr int height = 11;
    QImage image(2 * half, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QColor ink(0x55, 0x55, 0x55);
    // Rows of the two arrows: the row and the half width of the arrow in it, around column 3.
    const int rows[][2] = {{2, 0}, {3, 1}, {4, 2}, {6, 2}, {7, 1}, {8, 0}};
    for (const auto& [y, reach] : rows) {
        for (int x = 3 - reach; x <= 3 + reach; ++x) {
            image.setPixelColor(x, y, ink);
            image.setPixelColor(half + x, y, Qt::black);
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s resources-folder\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!plasticBack().save(folder + QStringLiteral("/plasticBack.bmp"), "BMP") ||
        !knobImage().save(folder + QStringLiteral("/knobImage.bmp"), "BMP")) {
        std::fprintf(stderr, "could not write the pictures\n");
        return 1;
    }
    return 0;
}

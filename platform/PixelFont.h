#pragma once

#include <QFont>
#include <QString>

// Fonts as the control names them: a family name and a size in pixels (a point is a pixel).
// "System" and "SmallSystem" stand for the platform's general and smallest readable fonts; a
// size of 0 (or less) is the platform's usual size of the font.
// Text is drawn without antialiasing, so that painting and measuring agree to the pixel.
class PixelFont {
public:
    PixelFont() = delete;

    static QFont make(const QString& name, int pixelSize);
};

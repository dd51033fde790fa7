/*
 * Resolves a name to a font family and builds a fresh font from it, sized in pixels.
 */
#include "platform/PixelFont.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>

QFont PixelFont::make(const QString& name, int pixelSize)
{
    QFont base(name);
    if (name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
        base = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    else if (name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0)
        base = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    // Only the family is taken from base, so a system font's weight, slant or point size is not
    // carried over.
    QFont font(base.family());
    // Size 0 asks for the platform's own size of that font.
    font.setPixelSize(pixelSize > 0 ? pixelSize : std::max(1, QFontInfo(base).pixelSize()));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

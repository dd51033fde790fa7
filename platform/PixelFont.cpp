#include "platform/PixelFont.h"

#include <QFontDatabase>

QFont PixelFont::make(const QString& name, int pixelSize)
{
    QString family = name;
    if (name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
        family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    else if (name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0)
        family = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).family();
    QFont font(family);
    // Qt refuses a pixel size below 1.
    font.setPixelSize(pixelSize > 0 ? pixelSize : 1);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

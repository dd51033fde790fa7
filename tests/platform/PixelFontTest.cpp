/*
 * Checks the pixel sizes PixelFont::make gives for size zero and for an explicit size, and that
 * "System" is drawn without antialiasing.
 */
#include "platform/PixelFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

TEST(PixelFont, SizeZeroIsThePlatformsUsualSizeOfTheFont)
{
    const QFont small = PixelFont::make(QStringLiteral("SmallSystem"), 0);
    EXPECT_EQ(small.pixelSize(), QFontInfo(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont)).pixelSize());
    // QFont::pixelSize() is -1 for a font sized in points, which this bound also rules out.
    EXPECT_GT(PixelFont::make(QStringLiteral("System"), 0).pixelSize(), 1);
    EXPECT_GT(PixelFont::make(QStringLiteral("DejaVu Sans Mono"), 0).pixelSize(), 1);
    EXPECT_EQ(PixelFont::make(QStringLiteral("DejaVu Sans Mono"), 13).pixelSize(), 13);
    EXPECT_EQ(PixelFont::make(QStringLiteral("System"), 13).styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
}

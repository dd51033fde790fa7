/*
 * Checks that picture files are found and loaded, that missing ones give empty answers, and that a
 * picture with its mask beside it becomes one with transparency.
 */
#include "platform/MaskedPicture.h"
#include "platform/Resources.h"
#include "platform/SystemColors.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Resources, FoundBesideTheExecutablesFolder)
{
    ASSERT_FALSE(Resources::folder().isEmpty());
    EXPECT_FALSE(Resources::loadPicture(QStringLiteral("blockFoldedTrailMarker.bmp")).isNull());
    EXPECT_TRUE(Resources::loadPicture(QStringLiteral("no such picture.bmp")).isNull());
    EXPECT_TRUE(Resources::filePath(QStringLiteral("no such picture.bmp")).isEmpty());
}

TEST(Resources, MissingFolderAnswersEmpty)
{
    QTemporaryDir dir;
    // The override outlasts this test's objects, so it is taken back below before other tests need
    // the real folder.
    Resources::setFolderOverride(dir.path() + QStringLiteral("/absent"));
    EXPECT_TRUE(Resources::folder().isEmpty());
    EXPECT_TRUE(Resources::loadPicture(QStringLiteral("blockFoldedTrailMarker.bmp")).isNull());
    Resources::setFolderOverride(QString());
    EXPECT_FALSE(Resources::folder().isEmpty());
}

TEST(MaskedPicture, GreyLevelOfTheRightHalfIsTransparency)
{
    // Four pixels become two: pixel 2 is the mask of pixel 0, and pixel 3 that of pixel 1.
    QImage source(4, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(10, 20, 30));
    source.setPixel(1, 0, qRgb(40, 50, 60));
    source.setPixel(2, 0, qRgb(0, 0, 0));       // black: opaque
    source.setPixel(3, 0, qRgb(255, 255, 255)); // white: transparent
    const QImage picture = MaskedPicture::fromSideBySide(source);
    ASSERT_EQ(picture.size(), QSize(2, 1));
    EXPECT_EQ(picture.pixel(0, 0), qRgba(10, 20, 30, 255));
    EXPECT_EQ(qAlpha(picture.pixel(1, 0)), 0);
    EXPECT_TRUE(MaskedPicture::fromSideBySide(QImage()).isNull());
}

TEST(SystemColors, HighlightIsAColour)
{
    // The colour must fit in 24 bits, with nothing set above them.
    EXPECT_LE(SystemColors::highlightColor(), 0xFFFFFFu);
}

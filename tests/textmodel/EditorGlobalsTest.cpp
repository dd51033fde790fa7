/*
 * Checks shared editor helpers: colour arithmetic per channel, a common prefix that ignores case,
 * and pictures cut from a marker image. The first three tests are plain calls with fixed inputs.
 * The last depends on pictures cached across tests, so it redirects the resource folder for a
 * moment and skips itself when an earlier read has filled the cache.
 */
#include "textmodel/EditorGlobals.h"

#include "platform/Resources.h"
#include "textmodel/BundlePictures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(EditorGlobals, ColourArithmeticStopsAtTheChannelBounds)
{
    struct Case {
        Color (*operation)(Color, int);
        Color colour;
        int amount;
        Color expected;
    };
    // Each channel moves on its own and stops at 0 or 255: 0x102030 less 50 has channels 16, 32
    // and 48, which all end at 0, and 0x00FF05 plus 10 keeps green at FF without carrying into
    // red.
    const Case cases[] = {
        {EditorGlobals::DarkerColor, 0xFFFFFF, 50, 0xCDCDCD},
        {EditorGlobals::DarkerColor, 0x102030, 50, 0x000000},
        {EditorGlobals::DarkerColor, 0xE9EFFA, 30, 0xCBD1DC}, // placeholder outline
        {EditorGlobals::DarkerColor, 0xE9EFFA, 50, 0xB7BDC8}, // selected placeholder fill
        {EditorGlobals::DarkerColor, 0xB7BDC8, 30, 0x999FAA}, // and its outline
        {EditorGlobals::DarkerColor, 0x123456, 0, 0x123456},
        {EditorGlobals::LighterColor, 0xF0F0F0, 10, 0xFAFAFA},
        {EditorGlobals::LighterColor, 0xFAFAFA, 10, 0xFFFFFF},
        {EditorGlobals::LighterColor, 0x00FF05, 10, 0x0AFF0F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.operation(c.colour, c.amount), c.expected) << std::hex << c.colour << " by " << c.amount;

    EXPECT_EQ(EditorGlobals::InvertColor(0x123456), 0xEDCBA9u);
    EXPECT_EQ(EditorGlobals::InvertColor(EditorGlobals::InvertColor(0x123456)), 0x123456u);
}

TEST(EditorGlobals, LongestCommonPrefixIgnoresLetterCase)
{
    EXPECT_EQ(EditorGlobals::LongestCommonPrefixIndex(U"Print", U"PRINTER"), 5);
    EXPECT_EQ(EditorGlobals::LongestCommonPrefixIndex(U"abc", U"abd"), 2);
    EXPECT_EQ(EditorGlobals::LongestCommonPrefixIndex(U"", U"abc"), 0);
    // ß is compared as one character and not expanded to SS, so the match ends after the three
    // letters Grö.
    EXPECT_EQ(EditorGlobals::LongestCommonPrefixIndex(U"Größe", U"GRÖSSE"), 3);
    EXPECT_EQ(EditorGlobals::LongestCommonPrefixIndex(U"same", U"same"), 4);
}

TEST(EditorGlobals, MaskedPictureIsTheLeftHalf)
{
    QImage source(40, 12, QImage::Format_RGB32);
    source.fill(Qt::black);
    const QImage picture = EditorGlobals::loadMaskedPicture(source);
    EXPECT_EQ(picture.size(), QSize(20, 12));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 255);
    EXPECT_TRUE(EditorGlobals::loadMaskedPicture(QImage()).isNull());
}

TEST(EditorGlobals, TrailImageIsRetriedWhileMissingAndThenKept)
{
    QTemporaryDir dir;
    Resources::setFolderOverride(dir.path() + QStringLiteral("/absent"));
    const bool missingWhileAbsent = EditorGlobals::BlockFoldedTrailImage().isNull()
        && BundlePictures::blockFoldedTrailMarker().isNull();
    // The override is lifted before the skip check, so a skipped run still leaves later tests the
    // usual folder.
    Resources::setFolderOverride(QString());
    // Only meaningful when no earlier test has read the picture already.
    if (!missingWhileAbsent)
        GTEST_SKIP() << "picture was cached by an earlier test";

    const QImage& first = EditorGlobals::BlockFoldedTrailImage();
    ASSERT_FALSE(first.isNull());
    const QImage marker = BundlePictures::blockFoldedTrailMarker();
    EXPECT_EQ(first.size(), QSize(marker.width() / 2, marker.height()));
    const QImage& second = EditorGlobals::BlockFoldedTrailImage();
    EXPECT_EQ(&first, &second);
    // An equal cache key shows that the pixels were kept too, not loaded again into the same
    // object.
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    EXPECT_EQ(&BundlePictures::blockFoldedTrailMarker(), &BundlePictures::blockFoldedTrailMarker());
}

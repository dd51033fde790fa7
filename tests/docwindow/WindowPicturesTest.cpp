/*
 * Checks the functions that hand out the window's pictures: a picture is read once and kept, a
 * missing one is looked for again, and a mask is turned into transparency. Each test works on its
 * own copy of the bundle's files, so it can delete and rename them freely. Kept pictures outlive a
 * single test, which is why they are forgotten both before and after each one.
 */
#include "docwindow/WindowPictures.h"

#include "platform/BundlePicture.h"
#include "platform/Resources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// One picture function with the name of its file in the bundle and the width and height, in
// pixels, that it must have.
struct Accessor {
    const char* file;
    const QImage& (*picture)();
    int side;
};

// SetUp copies just the files named here, so a picture that a test reads, masks included, needs a
// row in this table.
const Accessor accessors[] = {
    {"markerdata.bmp", &markerdata, 12},
    {"markermask.bmp", &markermask, 12},
    {"tool_new.png", &tool_new, 32},
    {"tool_src.png", &tool_src, 32},
    {"tool_save.png", &tool_save, 32},
    {"tool_undo.png", &tool_undo, 32},
    {"tool_redo.png", &tool_redo, 32},
    {"tool_find.png", &tool_find, 32},
    {"tool_prefer.png", &tool_prefer, 32},
    {"tool_help.png", &tool_help, 32},
    {"tool_find16.png", &tool_find16, 16},
    {"hud_close_normal.png", &hud_close_normal, 18},
    {"GoBack-small.png", &GoBacksmall, 16},
    {"GoBack-smallb-g-dis.png", &GoBacksmallbgdis, 16},
    {"GoBack-smallb-g-bk.png", &GoBacksmallbgbk, 16},
    {"GoForward-small.png", &GoForwardsmall, 16},
    {"GoForward-smalls-g-dis.png", &GoForwardsmallsgdis, 16},
    {"GoForward-smalls-g-bk.png", &GoForwardsmallsgbk, 16},
    {"Uncomment-small.png", &Uncommentsmall, 16},
    {"Comment-small-tb.png", &Commentsmalltb, 16},
    {"indleft.png", &indleft, 16},
    {"indright.png", &indright, 16},
};

// The bundle's pictures in a folder of the test's own, read afresh.
class WindowPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The bundle's folder is asked for before the override is set, as it is the source of the
        // copies.
        const QString bundle = Resources::folder();
        ASSERT_FALSE(bundle.isEmpty());
        for (const Accessor& a : accessors)
            ASSERT_TRUE(QFile::copy(bundle + QLatin1Char('/') + QLatin1String(a.file), path(a.file))) << a.file;
        Resources::setFolderOverride(folder.path());
        // Without this, a picture kept from an earlier test would be answered and the copies here
        // would not be read.
        BundlePicture::forgetAll();
    }

    void TearDown() override
    {
        Resources::setFolderOverride(QString());
        // The folder is deleted with the fixture, so pictures read from it must not be handed to a
        // later test.
        BundlePicture::forgetAll();
    }

    QString path(const char* file) const { return folder.path() + QLatin1Char('/') + QLatin1String(file); }

    QTemporaryDir folder;
};
} // namespace

TEST_F(WindowPicturesTest, EachPictureIsReadOnceAndKeptForTheRun)
{
    for (const Accessor& a : accessors) {
        // Held by reference, since the check below compares addresses and a copy would have one of
        // its own.
        const QImage& first = a.picture();
        ASSERT_FALSE(first.isNull()) << a.file;
        EXPECT_EQ(first.size(), QSize(a.side, a.side)) << a.file;
        // Gone from the bundle, the kept picture still answers: the same object, not read again.
        ASSERT_TRUE(QFile::remove(path(a.file)));
        const QImage& second = a.picture();
        EXPECT_EQ(&second, &first) << a.file;
        EXPECT_EQ(second.cacheKey(), first.cacheKey()) << a.file;
    }
}

TEST_F(WindowPicturesTest, AMissingPictureIsLookedForAgainAtEveryCall)
{
    const QString kept = folder.path() + QStringLiteral("/kept.png");
    ASSERT_TRUE(QFile::rename(path("tool_find16.png"), kept));
    EXPECT_TRUE(tool_find16().isNull());
    EXPECT_TRUE(tool_find16().isNull());
    ASSERT_TRUE(QFile::rename(kept, path("tool_find16.png")));
    // This call proves the point: had the empty picture been kept, the file put back would go
    // unnoticed.
    EXPECT_FALSE(tool_find16().isNull());
}

TEST_F(WindowPicturesTest, TheMaskDecidesWhichPixelsShowAndIsAppliedOnce)
{
    struct Masked {
        const char* what;
        const QImage& (*picture)();
        const QImage& (*mask)();
    };
    const Masked masked[] = {
        {"markerdata", &markerdata, &markermask},
        {"GoBacksmallbgdis", &GoBacksmallbgdis, &GoBacksmallbgbk},
        {"GoForwardsmallsgdis", &GoForwardsmallsgdis, &GoForwardsmallsgbk},
    };
    for (const Masked& m : masked) {
        const QImage& picture = m.picture();
        // One known format lets the grey values be read in the same way whatever format the mask's
        // file has.
        const QImage mask = m.mask().convertToFormat(QImage::Format_RGB32);
        // The loops run over the size of the mask, so a smaller picture would be read outside its
        // bounds.
        ASSERT_EQ(picture.size(), mask.size()) << m.what;
        int shown = 0;
        int hidden = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                const int alpha = qAlpha(picture.pixel(x, y));
                // Black in the mask means fully opaque and white means fully transparent; greys in
                // between are not checked.
                if (qGray(mask.pixel(x, y)) == 0) {
                    EXPECT_EQ(alpha, 255) << m.what << " at " << x << "," << y;
                    ++shown;
                } else if (qGray(mask.pixel(x, y)) == 255) {
                    EXPECT_EQ(alpha, 0) << m.what << " at " << x << "," << y;
                    ++hidden;
                }
            }
        // Both kinds must occur, or a mask of a single colour would pass with half of the checks
        // never run.
        EXPECT_GT(shown, 0) << m.what;
        EXPECT_GT(hidden, 0) << m.what;
        // A second window gets the same composed picture.
        EXPECT_EQ(m.picture().cacheKey(), picture.cacheKey()) << m.what;
    }
}

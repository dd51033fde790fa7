// The about box: its size and labels, its picture under the labels, a white box while the picture
// is missing (looked for again at the next opening), and a press anywhere closing it.

#include "app/AboutWin.h"

#include "platform/AppVersion.h"
#include "platform/BundlePicture.h"
#include "platform/Resources.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the about box through its geometry and label fonts, through pixels grabbed from it, and
// through simulated presses. The tests share process-wide state: the resources folder override,
// the pictures BundlePicture holds and the box that AboutWin::Instance() hands out. Each test
// therefore starts with the pictures forgotten and ends by lifting the override, forgetting them
// again and flushing deferred deletions.
class AboutWinTest : public ::testing::Test {
protected:
    void SetUp() override { BundlePicture::forgetAll(); }
    void TearDown() override
    {
        Resources::setFolderOverride(QString());
        BundlePicture::forgetAll();
        // No event loop runs between tests, so deleteLater() requests would otherwise stay
        // pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static int inkedPixels(const QImage& image, const QRect& area)
    {
        int count = 0;
        // QRect's bottom() and right() are inclusive, hence <=: for QRect(278, 122, 214, 58) the
        // last row is 179 and the last column 491.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += qGray(image.pixel(x, y)) < 96;
        }
        return count;
    }
};

TEST_F(AboutWinTest, TheBoxIsLaidOutAsDesigned)
{
    AboutWin box;
    EXPECT_EQ(box.size(), QSize(512, 200));
    EXPECT_EQ(box.minimumSize(), QSize(64, 64));
    EXPECT_EQ(box.maximumSize(), QSize(32000, 32000));
    EXPECT_TRUE(box.isModal());
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    const struct {
        QLabel* label;
        QRect geometry;
        bool bold;
        Qt::Alignment alignment;
    } labels[]{{box.Label1(), QRect(464, 59, 100, 20), true, Qt::AlignLeft},
               {box.Label2(), QRect(278, 122, 214, 58), false, Qt::AlignRight}};
    for (const auto& l : labels) {
        ASSERT_TRUE(l.label);
        EXPECT_EQ(l.label->geometry(), l.geometry);
        EXPECT_EQ(l.label->font().pixelSize(), 11);
        EXPECT_EQ(l.label->font().bold(), l.bold);
        // The mask drops the vertical alignment, which the table does not cover.
        EXPECT_EQ(l.label->alignment() & Qt::AlignHorizontal_Mask, l.alignment);
        EXPECT_EQ(l.label->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(l.label->textInteractionFlags(), Qt::NoTextInteraction);
    }
    EXPECT_EQ(box.Label1()->text(), "v" + AppVersion::shortVersion());
    EXPECT_EQ(box.Label2()->text().count('\n'), 2) << "three contact lines";
}

TEST_F(AboutWinTest, ThePictureLiesUnderTheLabelsAndItsAbsenceLeavesTheBoxWhite)
{
    const QImage picture = icn_quorvelapp_about512();
    ASSERT_EQ(picture.size(), QSize(512, 200));
    const QPoint mark(40, 60); // inside the program's mark, far from the labels

    const QImage shown = AboutWin().grab().toImage();
    EXPECT_EQ(shown.pixel(mark), picture.pixel(mark));
    // Were the picture white at this point, the comparison with the plain box below would prove
    // nothing.
    EXPECT_NE(shown.pixel(mark), qRgb(255, 255, 255));
    EXPECT_GT(inkedPixels(shown, QRect(278, 122, 214, 58)), 20) << "the contact lines are drawn on it";

    QTemporaryDir emptyBundle;
    Resources::setFolderOverride(emptyBundle.path());
    BundlePicture::forgetAll();
    AboutWin plain;
    const QImage white = plain.grab().toImage();
    EXPECT_EQ(white.pixel(mark), qRgb(255, 255, 255));
    EXPECT_GT(inkedPixels(white, QRect(278, 122, 214, 58)), 20);

    // Only the override is lifted, without forgetAll(), so the picture's return shows that a new
    // box searches again after a miss.
    Resources::setFolderOverride(QString());
    EXPECT_EQ(AboutWin().grab().toImage().pixel(mark), picture.pixel(mark)) << "looked for again";
}

TEST_F(AboutWinTest, APressAnywhereClosesTheBoxAndTheNextRequestMakesANewOne)
{
    for (const bool onLabel : {false, true}) {
        QPointer<AboutWin> box = AboutWin::Instance();
        ASSERT_TRUE(box);
        EXPECT_EQ(AboutWin::Instance(), box.data()) << "the open box is reused";
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        if (onLabel)
            QTest::mouseClick(box->Label2(), Qt::LeftButton, {}, QPoint(100, 20));
        else
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 190));
        // The box may be hidden and awaiting deletion, or already gone with the QPointer null;
        // both count as closed.
        EXPECT_FALSE(box && box->isVisible()) << (onLabel ? "press on a label" : "press on the box");
        // Asked for before deletions are flushed, so a closed box that still exists must not be
        // handed out again.
        AboutWin* const next = AboutWin::Instance();
        EXPECT_NE(next, box.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(box) << "a closed box deletes itself";
        // Leaves no open box behind, so the second round, with the press on a label, starts from a
        // new one.
        next->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}

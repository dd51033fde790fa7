// The help window itself: its design, its geometry from and to the preferences record, the single
// instance, the delayed search, the pictures, the option boxes, the splitter and the stripes.

#include "tests/help/HelpFixture.h"
#include "tests/platform/WaitInEventLoop.h"

#include "app/MenuBar1.h"
#include "help/PictureLabel.h"
#include "platform/BundlePicture.h"
#include "platform/Keyboard.h"
#include "platform/Resources.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using helpfixture::childNames;

// Moves a splitter's handle as a drag would.
struct SplitterAccess : QSplitter {
    // The index 1 names the handle between the first and the second pane; QSplitter's handle 0 is
    // the hidden one before the first pane.
    static void moveHandle(QSplitter* splitter, int position)
    {
        // moveSplitter is protected in QSplitter. Naming it through the derived struct is allowed,
        // and the pointer still has the type of a QSplitter member, so it can be called on a plain
        // QSplitter that is no SplitterAccess.
        void (QSplitter::*move)(int, int) = &SplitterAccess::moveSplitter;
        (splitter->*move)(position, 1);
    }
};

class HelpWinTest : public HelpWinFixture {
protected:
    // Pictures loaded during a test are dropped before the fixture is torn down, so one test's
    // resource folder, such as the empty one in the picture test, does not decide what the next
    // test gets.
    void TearDown() override
    {
        BundlePicture::forgetAll();
        HelpWinFixture::TearDown();
    }

    // The record as the preferences file holds it now.
    PreferClass stored() const
    {
        // A fresh record is filled from the file, so a check against it shows what was written and
        // not merely what QuorvelModule::gPref holds in memory.
        PreferClass record;
        record.PreferRead();
        return record;
    }

    // The default position is asked of a real window instead of being written down as numbers.
    // Call it before the record is given a place of its own.
    static QPoint defaultPlace()
    {
        const HelpWin plain;
        return plain.pos();
    }
};

TEST_F(HelpWinTest, TheWindowOpensAsDesignedOnTheTopLevelOfItsTree)
{
    HelpWin& w = open();
    EXPECT_EQ(w.windowTitle(), "References");
    EXPECT_EQ(w.size(), QSize(500, 400));
    EXPECT_EQ(w.minimumSize(), QSize(64, 64));
    EXPECT_EQ(w.maximumSize(), QSize(32000, 32000));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    const struct {
        QWidget* control;
        QRect geometry;
    } controls[]{{w.uppPB(), QRect(10, 10, 80, 20)},   {w.dlv(), QRect(10, 40, 315, 20)},
                 {w.Canvas1(), QRect(293, 5, 32, 32)}, {w.ftf(), QRect(326, 10, 140, 22)},
                 {w.Canvas2(), QRect(468, 10, 20, 20)}, {w.SopCb(HelpWin::Word), QRect(433, 36, 55, 20)},
                 {w.SopCb(HelpWin::Begin), QRect(325, 36, 55, 20)}, {w.SopCb(HelpWin::End), QRect(380, 36, 50, 20)}};
    for (const auto& c : controls)
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.control->metaObject()->className();
    // mapTo gives the position in the window whatever widgets lie between. The list begins 60
    // pixels down and leaves 20 below it: 400 - 60 - 20 = 320.
    EXPECT_EQ(w.dlb()->mapTo(&w, QPoint(0, 0)), QPoint(0, 60));
    EXPECT_EQ(w.dlb()->size(), QSize(170, 320));
    EXPECT_EQ(w.dtf()->width(), 318);

    EXPECT_EQ(w.uppPB()->text(), "Back");
    EXPECT_FALSE(w.uppPB()->isEnabled());
    EXPECT_EQ(w.dlv()->text(), "");
    EXPECT_TRUE(w.dtf()->isReadOnly());
    EXPECT_EQ(w.ftf()->text(), "");
    for (int box = 0; box < 3; ++box)
        EXPECT_FALSE(w.SopCb(box)->isChecked());
    EXPECT_EQ((QStringList{w.SopCb(0)->text(), w.SopCb(1)->text(), w.SopCb(2)->text()}),
              (QStringList{"Word", "Begin", "End"}));
    EXPECT_FALSE(w.SearchChange()->isActive());
    EXPECT_TRUE(w.SearchChange()->isSingleShot());
    EXPECT_EQ(w.SearchChange()->interval(), 400);
    EXPECT_EQ(w.mBASIC, (QStringList{"SUB", "FUNCTION", "Integer", "Double", "Byte", "Long", "Single", "STRING",
                                     "Control", "Event"}));
    // The same node is meant, not an equal one: the window starts with the root as the listed
    // node.
    EXPECT_EQ(w.mTarget, w.mHelp.get());
    EXPECT_EQ(listed(), childNames(w.mHelp.get()));
}

TEST_F(HelpWinTest, ResizingKeepsEachControlAtTheEdgesItFollows)
{
    HelpWin& w = open();
    w.show();
    // The window grows by 200 x 100 while visible, so the resize takes effect at once. The path
    // label widens from 315 to 515, the search field and the Word box only shift by 200, and the
    // list grows only in height, from 320 to 420.
    w.resize(700, 500);
    EXPECT_EQ(w.uppPB()->geometry(), QRect(10, 10, 80, 20));
    EXPECT_EQ(w.dlv()->geometry(), QRect(10, 40, 515, 20));
    EXPECT_EQ(w.ftf()->geometry(), QRect(526, 10, 140, 22));
    EXPECT_EQ(w.Canvas2()->geometry(), QRect(668, 10, 20, 20));
    EXPECT_EQ(w.SopCb(HelpWin::Word)->geometry(), QRect(633, 36, 55, 20));
    EXPECT_EQ(w.dlb()->size(), QSize(170, 420)) << "the list keeps its width";
    EXPECT_EQ(w.dtf()->width(), 518);
}

TEST_F(HelpWinTest, StoredGeometryIsAppliedValueByValueWhenItLiesOnAScreen)
{
    const QPoint place = defaultPlace();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Width and height count only above 400 and 100, so 400 x 100 leaves the design size and 401 x
    // 101 is taken. A zero means not stored, for each value by itself: left 0 with top 250 moves
    // the window only vertically. An unreachable place or a held Option key rejects all four
    // values, even the usable 600 x 300.
    const struct {
        const char* what;
        int left, top, width, height;
        bool optionHeld;
        QPoint pos;
        QSize size;
        bool forgotten;
    } cases[]{
        {"nothing stored", 0, 0, 0, 0, false, place, QSize(500, 400), false},
        {"smallest sizes are not applied", 20, 30, 400, 100, false, QPoint(20, 30), QSize(500, 400), false},
        {"one more is", 20, 30, 401, 101, false, QPoint(20, 30), QSize(401, 101), false},
        {"a left edge of 0 keeps the default left", 0, 250, 0, 0, false, QPoint(place.x(), 250), QSize(500, 400), false},
        {"a place on no screen", screen.right() + 500, 10, 600, 300, false, place, QSize(500, 400), true},
        {"the Option key held", 20, 30, 600, 300, true, place, QSize(500, 400), true},
    };
    for (const auto& c : cases) {
        PreferClass& pref = *QuorvelModule::gPref;
        pref.HelpWinLeft = c.left;
        pref.HelpWinTop = c.top;
        pref.HelpWinWidth = c.width;
        pref.HelpWinHeight = c.height;
        // The key state has to be in place before open(), because the stored geometry is applied
        // while the window opens.
        Keyboard::setOptionKeySource([&] { return c.optionHeld; });
        const HelpWin& w = open();
        EXPECT_EQ(w.pos(), c.pos) << c.what;
        EXPECT_EQ(w.size(), c.size) << c.what;
        // Where the geometry was rejected, the record in memory is zeroed as well, so the next
        // window starts from the design too.
        if (c.forgotten) {
            EXPECT_EQ((std::array{pref.HelpWinLeft, pref.HelpWinTop, pref.HelpWinWidth, pref.HelpWinHeight}),
                      (std::array{0, 0, 0, 0}))
                << c.what;
        }
        EXPECT_FALSE(QFile::exists(preferencesFile())) << c.what << ": opening writes nothing";
    }
}

TEST_F(HelpWinTest, MovingStoresThePlaceAndClosingTheSizeInThePreferencesFile)
{
    // The stored size differs from the 450 x 250 set below, so the file shows which of the two was
    // written: 600 after the move, 450 after the close.
    QuorvelModule::gPref->HelpWinWidth = 600;
    QuorvelModule::gPref->HelpWinHeight = 300;
    HelpWin& w = open();
    w.show();
    w.resize(450, 250);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(preferencesFile())) << "resizing alone writes nothing";

    w.move(40, 70);
    // The write follows the move through the event loop, so the test waits for the file to appear
    // before it reads it.
    waitInEventLoop([&] { return QFile::exists(preferencesFile()); });
    PreferClass afterMove = stored();
    EXPECT_EQ(afterMove.HelpWinLeft, 40);
    EXPECT_EQ(afterMove.HelpWinTop, 70);
    EXPECT_EQ(afterMove.HelpWinWidth, 600) << "the size waits for the closing";

    w.close();
    const PreferClass afterClose = stored();
    EXPECT_EQ(afterClose.HelpWinWidth, 450);
    EXPECT_EQ(afterClose.HelpWinHeight, 250);
    EXPECT_EQ(afterClose.HelpWinLeft, 40);
}

TEST_F(HelpWinTest, TheApplicationsMenusStandAboveTheDesignedAreaWhichKeepsItsSizeInThePreferences)
{
    // The menus must exist before the window opens. The design test above creates none and finds
    // the designed area filling the whole 500 x 400 window.
    MenuBar1::instance();
    QuorvelModule::gPref->HelpWinWidth = 600;
    QuorvelModule::gPref->HelpWinHeight = 300;
    {
        HelpWin& w = open();
        w.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.menuBar());
        const int bar = w.menuBar()->height();
        EXPECT_GT(bar, 0);
        EXPECT_EQ(w.menuBar()->geometry(), QRect(0, 0, 600, bar));
        // The application's own menus, not copies: the Help menu holds the shared item.
        ASSERT_FALSE(w.menuBar()->actions().isEmpty());
        const QMenu* help = w.menuBar()->actions().constLast()->menu();
        ASSERT_TRUE(help);
        EXPECT_TRUE(help->actions().contains(MenuBar1::instance().Item(QStringLiteral("HelpReferences"))));
        EXPECT_EQ(w.size(), QSize(600, 300 + bar)) << "the stored size is the designed area's";
        EXPECT_EQ(w.content()->geometry(), QRect(0, bar, 600, 300));
        EXPECT_EQ(w.uppPB()->mapTo(&w, QPoint(0, 0)), QPoint(10, 10 + bar));

        // The bar is added to the window's height so that the designed area becomes 250 high. The
        // list then gets 250 - 60 - 20 = 170, and closing stores 250, without the bar.
        w.resize(450, 250 + bar);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.dlb()->height(), 250 - 60 - 20);
        w.close();
        EXPECT_EQ(stored().HelpWinHeight, 250);
        EXPECT_EQ(stored().HelpWinWidth, 450);
        // The window shows the shared menus, so it is destroyed before they are released below.
        // The reference w is dead from here on, which is why it lives in an inner block.
        window.reset();
    }
    MenuBar1::Release();
}

TEST_F(HelpWinTest, AWriteThatFailsLeavesTheFileWholeAndSaysNothing)
{
    HelpWin& w = open();
    w.show();
    w.move(40, 70);
    // The first move has to reach the file before its bytes are taken as the state that later
    // writes must not disturb.
    waitInEventLoop([&] { return QFile::exists(preferencesFile()); });
    const QByteArray before = read(preferencesFile());
    // From here the hook reports a failure for every path, so both the second move and the close
    // fail to write. The file keeps 40, 70 while the record in memory already holds 90, 120.
    AtomicFile::setFailureForTest([](const QString&) { return true; });
    w.move(90, 120);
    QCoreApplication::processEvents();
    w.close();
    EXPECT_EQ(read(preferencesFile()), before);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(QuorvelModule::gPref->HelpWinLeft, 90) << "the record keeps the place for the next write";
}

TEST_F(HelpWinTest, OneWindowIsOpenAtATimeAndAClosedOneIsBuiltAfresh)
{
    // A QPointer turns null when its object is deleted, which is how the test can tell a destroyed
    // window from one that is merely hidden.
    QPointer<HelpWin> first = HelpWin::Instance();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(HelpWin::Instance(), first.data());
    first->ftf()->setText("x");
    first->SopCb(HelpWin::Word)->setChecked(true);
    first->close();
    // A deleteLater waits for the event loop, which does not run here, so the deferred deletion is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    QPointer<HelpWin> second = HelpWin::Instance();
    EXPECT_EQ(second->ftf()->text(), "");
    EXPECT_FALSE(second->SopCb(HelpWin::Word)->isChecked());
    EXPECT_EQ(second->mTarget, second->mHelp.get());
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(HelpWinTest, TypingSearchesOnce400msAfterTheLastChange)
{
    HelpWin& w = open();
    QSignalSpy searches(w.SearchChange(), &QTimer::timeout);
    // Three keys with 100 ms after each take about 300 ms, less than the interval of 400 ms, so no
    // search may have run when the count is first read.
    for (const char* key : {"w", "i", "d"}) {
        QTest::keyClicks(w.ftf(), key);
        QTest::qWait(100);
    }
    EXPECT_EQ(searches.count(), 0);
    EXPECT_TRUE(searches.wait(1000));
    // This wait is longer than the interval, so a second search still pending would show up in the
    // count.
    QTest::qWait(500);
    EXPECT_EQ(searches.count(), 1);
    EXPECT_EQ(w.dlv()->text(), "Button > width") << "the first hit is shown";
}

// The entry's text is read, not written: it tells an input method that it takes none, and neither a
// preedit nor a commit sent to it shows or goes in, as a typed key does not; it stays selectable. The
// search field beside it takes the same commit.
TEST_F(HelpWinTest, TheEntrysTextTakesNoComposedTextAndTheSearchFieldDoes)
{
    HelpWin& w = open();
    choose("Functions");
    choose("LEN");
    QTextEdit* const text = w.dtf();
    const QString shown = text->toPlainText();
    ASSERT_TRUE(shown.startsWith("LEN(s AS STRING)"));
    text->setFocus();
    // At the end, where a replacing commit would take the letter before it.
    text->moveCursor(QTextCursor::End);

    // Asks the widget the way the platform does before it sends composed text.
    const auto takesInputMethods = [](QWidget* widget) {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(widget, &query);
        return query.value(Qt::ImEnabled).toBool();
    };
    // Text still being composed is kept in the block's layout and not in the document, so
    // toPlainText alone would miss it.
    const auto preeditShown = [text] {
        return text->textCursor().block().layout()->preeditAreaText();
    };
    EXPECT_FALSE(takesInputMethods(text));
    EXPECT_TRUE(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));

    const QString pinyin = QStringLiteral("\u4F60\u597D");
    // A preedit of five letters with nothing committed: the cursor stands after the fifth and is
    // visible, and the format covers all five.
    QInputMethodEvent composing(QStringLiteral("nihao"),
                                {{QInputMethodEvent::Cursor, 5, 1, {}}, {QInputMethodEvent::TextFormat, 0, 5, {}}});
    QInputMethodEvent committed;
    committed.setCommitString(pinyin);
    QInputMethodEvent replacing;
    // Start -1 and length 1 ask for the one character before the cursor to be replaced, so this
    // commit could remove text as well as add it.
    replacing.setCommitString(QStringLiteral("\u00E9"), -1, 1);
    for (QInputMethodEvent* event : {&composing, &committed, &replacing}) {
        QCoreApplication::sendEvent(text, event);
        EXPECT_EQ(text->toPlainText().toStdString(), shown.toStdString());
        EXPECT_EQ(preeditShown().toStdString(), "");
    }
    QTest::keyClick(text, Qt::Key_X);
    EXPECT_EQ(text->toPlainText().toStdString(), shown.toStdString())
        << "a typed key goes in no more than a composed one";

    EXPECT_TRUE(takesInputMethods(w.ftf()));
    // The same commit that the entry refused goes in here, which shows that the event itself is a
    // working one.
    QCoreApplication::sendEvent(w.ftf(), &committed);
    EXPECT_EQ(w.ftf()->text().toStdString(), pinyin.toStdString());
}

TEST_F(HelpWinTest, TheClearPictureEmptiesTheSearchAndSearchesAgainWhenTheFieldHeldText)
{
    HelpWin& w = open();
    w.mSearched = "x";
    w.mLastSelect = "y";
    QTest::mouseClick(w.Canvas2(), Qt::LeftButton);
    EXPECT_FALSE(w.SearchChange()->isActive()) << "an empty field does not change";
    EXPECT_EQ(listed(), childNames(w.mHelp.get()));

    w.ftf()->setText("Slider");
    // Setting the text started the timer. Stopping it leaves DoFind as the only search and makes
    // the timer check at the end depend on the click alone.
    w.SearchChange()->stop();
    w.DoFind();
    EXPECT_EQ(w.dlv()->text(), "Slider");
    // Given a known value by hand, so that the empty string after the click can only come from the
    // clearing.
    w.mSearched = "Slider";
    QTest::mouseClick(w.Canvas2(), Qt::LeftButton);
    EXPECT_EQ(w.ftf()->text(), "");
    EXPECT_EQ(w.mSearched, "");
    EXPECT_EQ(w.mLastSelect, "");
    EXPECT_EQ(listed(), (QStringList{"Overview"})) << "the listed node again";
    EXPECT_TRUE(w.SearchChange()->isActive()) << "and once more when the timer runs out";
}

TEST_F(HelpWinTest, TheFindPictureAndTheOptionBoxesSearchAtOnce)
{
    HelpWin& w = open();
    w.ftf()->setText("width");
    QTest::mouseClick(w.Canvas1(), Qt::LeftButton);
    EXPECT_EQ(w.dlv()->text(), "Button > width");

    w.ftf()->setText("");
    w.UpdateList(w.mHelp.get());
    choose("Events");
    // The list is emptied without changing the listed node, so the entries found below must have
    // been put there by the click on the box.
    w.dlb()->clear();
    QTest::mouseClick(w.SopCb(HelpWin::Begin), Qt::LeftButton);
    EXPECT_TRUE(w.SopCb(HelpWin::Begin)->isChecked());
    EXPECT_EQ(listed(), (QStringList{"Overview", "Ding", "tap"})) << "an empty field lists the node again";
}

TEST_F(HelpWinTest, ThePicturesAreOursAtTheirSizesAndAMissingOneLeavesItsCanvasEmpty)
{
    EXPECT_EQ(QImage(QUORVEL_SOURCE_DIR "/resources/tool_find.png").size(), QSize(32, 32));
    EXPECT_EQ(QImage(QUORVEL_SOURCE_DIR "/resources/1368947560_Black_Remove.png").size(), QSize(20, 20));
    EXPECT_EQ(Black_Remove().size(), QSize(20, 20));
    {
        HelpWin& w = open();
        EXPECT_FALSE(w.Canvas1()->pixmap().isNull());
        EXPECT_FALSE(w.Canvas2()->pixmap().isNull());
    }
    // Without this the pictures loaded for the first window would be handed out again and the
    // empty folder would never be looked at.
    BundlePicture::forgetAll();
    QTemporaryDir empty;
    Resources::setFolderOverride(empty.path());
    EXPECT_TRUE(Black_Remove().isNull());
    HelpWin& w = open();
    EXPECT_TRUE(w.Canvas2()->pixmap().isNull());
    w.ftf()->setText("width");
    QTest::mouseClick(w.Canvas1(), Qt::LeftButton);
    EXPECT_EQ(w.dlv()->text(), "Button > width") << "the canvas still reacts";
}

TEST_F(HelpWinTest, TheSplitterLeavesEachSideAtLeast35Pixels)
{
    HelpWin& w = open();
    w.show();
    QSplitter* splitter = w.WindowSplitter1();
    // A collapsible pane could be dragged to zero width in spite of its minimum, so the limit
    // checked below depends on this setting.
    EXPECT_FALSE(splitter->childrenCollapsible());
    // Both targets lie beyond what is allowed, one at each end, so the handle has to stop short of
    // them.
    for (const int to : {0, 500}) {
        SplitterAccess::moveHandle(splitter, to);
        const QList<int> sizes = splitter->sizes();
        ASSERT_EQ(sizes.size(), 2);
        EXPECT_GE(sizes[0], 35) << to;
        EXPECT_GE(sizes[1], 35) << to;
    }
}

TEST_F(HelpWinTest, EvenRowsLieOnStripesAlsoBelowTheLastItem)
{
    HelpWin& w = open();
    w.show();
    chooseAll({"GUI Classes", "Slider"}); // a class with one member: every other row is empty
    ASSERT_EQ(w.dlb()->count(), 1);
    // A selected row is painted in the selection colour, which would hide the stripe of row 0.
    w.dlb()->clearSelection();
    // The only item gives the row height for the empty rows too; with a height of 20, row 3 would
    // be sampled at 3 * 20 + 10 = 70.
    const int height = w.dlb()->visualItemRect(w.dlb()->item(0)).height();
    const QImage image = w.dlb()->viewport()->grab().toImage();
    // Sampled near the right edge, away from the item's text.
    const int x = image.width() - 4;
    // Rows count from 0, so 0, 2 and 4 are striped and 1, 3 and 5 are white. The mask drops the
    // alpha byte that rgb() returns, since the colours compared with have none.
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(image.pixelColor(x, row * height + height / 2).rgb() & 0xFFFFFF,
                  row % 2 == 0 ? HelpList::stripeColor : 0xFFFFFFu)
            << "row " << row;
}

} // namespace

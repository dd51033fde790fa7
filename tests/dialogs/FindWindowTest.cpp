/*
 * Exercises the find window through state that outlives it: static members hold the terms,
 * options, histories and last place of the run, and gPref holds the stored place. A test first
 * sets up that state, then opens a window with open() or builds an unshown one to read its
 * placement, and finally checks both the window and the state it wrote back. Since this state is
 * shared by the whole process, the fixture resets it before and after each test. A second window
 * in one test therefore sees what the first one left behind.
 */
#include "tests/app/ConfigFolderFixture.h"
#include "tests/dialogs/FindStateFixture.h"
#include "tests/editor/EditorFixture.h"

#include "app/MenuBar1.h"
#include "app/PreferClass.h"
#include "platform/SimpleMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

const QRect mainScreen(0, 0, 1920, 1080);
const QRect rightScreen(1920, 0, 1280, 1024);
const QRect leftScreen(-1280, 0, 1280, 1024);

// A temporary configuration home, a fresh gPref that holds no place, and the find state of a new
// run. Windows are opened through the accessor, as the program does.
class FindWindowTest : public ConfigFolderFixture {
protected:
    // The reset deletes a window left open before gPref is replaced, so a leftover window goes
    // while the former record is still in place.
    void SetUp() override
    {
        ConfigFolderFixture::SetUp();
        resetFindState();
        QuorvelModule::gPref = std::make_shared<PreferClass>();
    }

    // Undoes the setup in reverse: the window goes before the menu bar object whose menus it
    // shows, and the base fixture comes last.
    void TearDown() override
    {
        resetFindState();
        MenuBar1::Release();
        ConfigFolderFixture::TearDown();
    }

    // Handles the pending events before returning, so a test reads a window that has finished
    // opening. The reference holds only until close() or resetFindState().
    static FindWindow& open()
    {
        FindWindow* const window = FindWindow::instance();
        QApplication::processEvents();
        return *window;
    }

    // Closes the open window as its close box does and lets it go.
    static void close()
    {
        // Needs an open window, because the pointer is used without a check.
        FindWindow::CurrentFindWindow->close();
        QApplication::processEvents();
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_EQ(FindWindow::CurrentFindWindow, nullptr);
    }

    static void holdOption(bool held)
    {
        // The flag is captured by value, since the source is still called after this function has
        // returned.
        Keyboard::setOptionKeySource([held] { return held; });
    }

    static void useScreens(const QList<QRect>& screens)
    {
        FindWindow::setScreensSource([screens] { return screens; });
    }

    // Where a window opens when nothing places it; call it before anything is stored.
    static QPoint defaultPlace()
    {
        // A local window that is not shown, so its position is the one construction gave it, and
        // it is gone again before the test opens its own.
        const FindWindow window;
        return window.pos();
    }
};

TEST_F(FindWindowTest, TheControlsStandAtTheirDesignPlacesInCreationOrder)
{
    FindWindow& window = open();
    EXPECT_EQ(window.windowTitle(), "Find");
    EXPECT_EQ(window.content()->size(), QSize(527, 154));
    // Equal limits are what make the window impossible to resize.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));

    const QMenuBar* const bar = window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions().size(), MenuBar1::instance().Menus().size());
    // The menu bar sits above the content, so the 154 pixels of content height and the places
    // below do not include it.
    EXPECT_LE(bar->geometry().bottom(), window.content()->geometry().top());

    struct Control {
        const char* name;
        QRect place;
        QString text;
    } const expected[]{
        {"StaticText1", QRect(18, 14, 100, 20), "Find:"},
        {"StaticText2", QRect(18, 46, 100, 20), "Replace With: "},
        {"txtToFind", QRect(123, 15, 384, 20), ""},
        {"txtToReplace", QRect(123, 47, 384, 20), ""},
        {"ignoreCase", QRect(27, 79, 138, 20), "Ignore Case"},
        {"wrapAround", QRect(177, 79, 168, 20), "Wrap Around"},
        {"btnReplaceAll", QRect(100, 111, 93, 20), "Replace All"},
        {"btnReplace", QRect(205, 111, 80, 20), "Replace"},
        {"btnReplaceAndFind", QRect(297, 111, 118, 20), "Replace && Find"},
        {"btnNext", QRect(427, 111, 80, 20), "Next"},
        {"results", QRect(357, 79, 150, 20), ""},
    };
    // Qt lists children in the order they were created, which is what lets row i be compared with
    // child i. Children that are not widgets are left out.
    QList<QWidget*> controls;
    for (QObject* child : window.content()->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            controls << widget;
    }
    // Must stop the test on a mismatch, because the loop indexes the controls by the table's
    // length.
    ASSERT_EQ(controls.size(), static_cast<qsizetype>(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        QWidget* const control = controls.at(static_cast<qsizetype>(i));
        EXPECT_EQ(control->objectName(), expected[i].name);
        EXPECT_EQ(control->geometry(), expected[i].place) << expected[i].name;
        // Push buttons and check boxes both answer as QAbstractButton. Its text keeps the doubled
        // ampersand of "Replace && Find", which is drawn as a single one.
        QString text;
        if (auto* label = qobject_cast<QLabel*>(control))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            text = button->text();
        else if (auto* box = qobject_cast<QComboBox*>(control))
            text = box->currentText();
        EXPECT_EQ(text, expected[i].text) << expected[i].name;
    }
    EXPECT_EQ(window.results()->palette().color(QPalette::WindowText), QColor(0x88, 0x88, 0x88));
    EXPECT_EQ(window.results()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(window.btnNext()->toolTip(), "find next occurrence of the find text");
    for (QComboBox* box : {window.txtToFind(), window.txtToReplace()}) {
        EXPECT_TRUE(box->isEditable());
        // Without a completer typing is not extended to an older term, and with NoInsert the
        // Return key adds no row; rows come from the run's history.
        EXPECT_EQ(box->completer(), nullptr);
        EXPECT_EQ(box->insertPolicy(), QComboBox::NoInsert);
    }
}

TEST_F(FindWindowTest, TheStoredPlaceIsUsedOnAScreenWithoutOptionAndForgottenOtherwise)
{
    const QPoint standard = defaultPlace();
    struct Case {
        const char* what;
        QList<QRect> screens;
        int left;
        int top;
        bool option;
        std::optional<int> x; // nullopt: the default placement's
        std::optional<int> y;
        QPoint storedAfter;
    } const cases[]{
        {"nothing stored", {mainScreen}, 0, 0, false, {}, {}, QPoint(0, 0)},
        {"on the one screen", {mainScreen}, 300, 200, false, 300, 200, QPoint(300, 200)},
        {"on the second screen", {mainScreen, rightScreen}, 2200, 100, false, 2200, 100, QPoint(2200, 100)},
        {"beyond the one screen", {mainScreen}, 2200, 100, false, {}, {}, QPoint(0, 0)},
        {"Option held", {mainScreen}, 300, 200, true, {}, {}, QPoint(0, 0)},
        {"left 0, top 200: only the top edge", {mainScreen}, 0, 200, false, {}, 200, QPoint(0, 200)},
        {"a negative left on a screen to the left", {leftScreen, mainScreen}, -600, 150, false, -600, 150,
         QPoint(-600, 150)},
    };
    // A stored 0 means that this edge was not stored, and each edge is judged for itself: left 0
    // with top 200 gives the default x and y 200. A left of 2200 lies beyond the main screen,
    // which ends at 1919, but inside the right one, which spans 1920 to 3199. A rejected place is
    // also set back to 0, 0 in the record.
    for (const Case& c : cases) {
        // Comes before the two sources are set, because it puts them back to the real ones, and it
        // clears the run's own place, which would win over the stored one.
        resetFindState();
        useScreens(c.screens);
        holdOption(c.option);
        QuorvelModule::gPref->FindWinLeft = c.left;
        QuorvelModule::gPref->FindWinTop = c.top;
        // Not shown: the place is the opening's own, before any platform adjusts it.
        const FindWindow window;
        EXPECT_EQ(window.pos(), QPoint(c.x.value_or(standard.x()), c.y.value_or(standard.y()))) << c.what;
        EXPECT_EQ(QPoint(QuorvelModule::gPref->FindWinLeft, QuorvelModule::gPref->FindWinTop), c.storedAfter) << c.what;
    }
    // Placing a window while it opens writes nothing.
    resetFindState();
    // The reset has brought back the real screens, so this place has to lie on one of them.
    QuorvelModule::gPref->FindWinLeft = 300;
    QuorvelModule::gPref->FindWinTop = 200;
    EXPECT_EQ(open().pos(), QPoint(300, 200));
    EXPECT_FALSE(QFileInfo::exists(preferencesFile()));
}

TEST_F(FindWindowTest, ReopenedInTheSameRunItComesBackWhereItClosed)
{
    const QPoint standard = defaultPlace();
    useScreens({leftScreen, mainScreen});
    open().move(400, 300);
    close();
    EXPECT_EQ(FindWindow::lastLeft, 400);
    EXPECT_EQ(FindWindow::lastTop, 300);

    // Whatever is stored and whatever keys are held.
    QuorvelModule::gPref->FindWinLeft = 5000;
    // Neither screen holds 5000, 5000 and Option is held. Either would discard a stored place, so
    // coming back to 400, 300 shows that the run's own place is used first.
    QuorvelModule::gPref->FindWinTop = 5000;
    holdOption(true);
    EXPECT_EQ(open().pos(), QPoint(400, 300));
    close();

    // Closed with a negative left edge (on a screen left of the main one): the left edge comes
    // from the stored place instead, or stays at the default placement while Option is held.
    FindWindow::lastLeft = -600;
    // The edges are again decided one by one: left -600 is passed over because it is negative,
    // while top 150 is kept although the record says 100.
    FindWindow::lastTop = 150;
    holdOption(false);
    QuorvelModule::gPref->FindWinLeft = -500;
    QuorvelModule::gPref->FindWinTop = 100;
    EXPECT_EQ(FindWindow().pos(), QPoint(-500, 150));
    holdOption(true);
    EXPECT_EQ(FindWindow().pos(), QPoint(standard.x(), 150));
}

TEST_F(FindWindowTest, EachMoveRewritesThePreferencesFileAndAFailedWriteStaysQuiet)
{
    int reports = 0;
    ReportGuard::setReporter([&reports](std::exception_ptr) { ++reports; });
    // Differs from the place fields on purpose: finding it in the file shows that a move saves the
    // other settings as well.
    QuorvelModule::gPref->TabWidth = 7;
    FindWindow& window = open();
    window.move(345, 234);
    QApplication::processEvents();
    const QByteArray written = read(preferencesFile());
    EXPECT_TRUE(written.contains("FindWinLeft\t345\n")) << written.constData();
    EXPECT_TRUE(written.contains("FindWinTop\t234\n"));
    // The whole record is written, not the place alone.
    EXPECT_TRUE(written.contains("TabWidth\t7\n"));

    // From here each write fails. The record in memory still takes the new place, the file keeps
    // its old bytes, and neither a message nor a report appears.
    AtomicFile::setFailureForTest([](const QString&) { return true; });
    window.move(111, 222);
    QApplication::processEvents();
    EXPECT_EQ(QuorvelModule::gPref->FindWinLeft, 111);
    EXPECT_EQ(read(preferencesFile()), written);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(reports, 0);
}

TEST_F(FindWindowTest, ShowWithStringBringsBackAMinimizedWindow)
{
    FindWindow& window = open();
    window.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    window.ShowWithString(QStringLiteral("Print"));
    QApplication::processEvents();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), &window);
}

TEST_F(FindWindowTest, TheListsShowTheRunsTermsAndTheBoxesTheCurrentOnes)
{
    // The empty string counts as a term too, and the rows keep the order of adding, not an
    // alphabetical one.
    for (const char* term : {"beta", "", "alpha"}) {
        FindWindow::lastSearchTerm = term;
        FindWindow::addFindTerm();
    }
    FindWindow::lastReplaceTerm = "r";
    FindWindow::addReplaceTerm();
    // Set without addFindTerm(), so it appears in the box but not among the rows.
    FindWindow::lastSearchTerm = "typed";

    FindWindow& window = open();
    QStringList rows;
    for (int i = 0; i < window.txtToFind()->count(); ++i)
        rows << window.txtToFind()->itemText(i);
    EXPECT_EQ(rows, QStringList({"beta", "", "alpha"}));
    EXPECT_EQ(window.txtToFind()->currentText(), "typed");
    EXPECT_EQ(window.txtToReplace()->count(), 1);
    EXPECT_EQ(window.txtToReplace()->currentText(), "r");
    // Filling a combo box can change its current text, so this checks that opening did not
    // overwrite the term.
    EXPECT_EQ(FindWindow::lastSearchTerm, "typed");

    // Choosing a row makes it the term.
    window.txtToFind()->setCurrentIndex(2);
    EXPECT_EQ(FindWindow::lastSearchTerm, "alpha");

    // Typed and closed without a search: the term stays, the history does not take it.
    window.txtToFind()->lineEdit()->clear();
    QTest::keyClicks(window.txtToFind()->lineEdit(), "gamma");
    EXPECT_EQ(FindWindow::lastSearchTerm, "gamma");
    close();
    EXPECT_EQ(FindWindow::lastSearchTerm, "gamma");
    EXPECT_FALSE(FindWindow::findTerms->contains("gamma"));
}

TEST_F(FindWindowTest, TheBoxesOpenWithTheRunsLastOptions)
{
    FindWindow& first = open();
    EXPECT_TRUE(first.ignoreCase()->isChecked());
    EXPECT_TRUE(first.wrapAround()->isChecked());
    // The click is stored in the static member at once, and the second window reads it from there.
    // The untouched option shows that the two are kept apart.
    first.ignoreCase()->click();
    EXPECT_FALSE(FindWindow::lastIgnoreCaseValue);
    close();

    FindWindow& second = open();
    EXPECT_FALSE(second.ignoreCase()->isChecked());
    EXPECT_TRUE(second.wrapAround()->isChecked());
}

TEST_F(FindWindowTest, ReturnAnywhereInTheWindowRunsNext)
{
    TestCodeEditor field;
    field.setText(U"x x x x");
    // Called directly, in place of a real focus change, before the window opens; the searches
    // below then act on this field.
    field.Event_GotFocus();
    FindWindow& window = open();
    window.txtToFind()->setEditText("x");

    // The matches start at 0, 2, 4 and 6. Five presses, each on a different target, step through
    // them and wrap from 6 back to 0.
    QTest::keyClick(window.txtToFind()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(field.SelStart(), 0);
    QTest::keyClick(window.txtToReplace()->lineEdit(), Qt::Key_Enter);
    EXPECT_EQ(field.SelStart(), 2);
    QTest::keyClick(window.wrapAround(), Qt::Key_Return);
    EXPECT_EQ(field.SelStart(), 4);
    QTest::keyClick(window.btnReplaceAll(), Qt::Key_Return);
    EXPECT_EQ(field.SelStart(), 6);
    // Return on the focused Replace All button must search, not press it, so the text is
    // unchanged.
    EXPECT_EQ(field.Text(), U"x x x x");
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(field.SelStart(), 0);
    // The field is a local and is destroyed before TearDown runs, so the window that searches it
    // is deleted here first.
    resetFindState();
}

} // namespace

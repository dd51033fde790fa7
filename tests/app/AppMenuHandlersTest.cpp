// The application's own commands: the about box shown modally, the preferences read afresh and
// their window shown modally, the reference help brought to the front.

#include "AppFixture.h"

#include "app/AboutWin.h"
#include "app/PreferClass.h"
#include "dialogs/PreferWin.h"
#include "docwindow/TestToolbar.h"
#include "help/HelpWin.h"

#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace {

// Commands go by name through the menu bar, and the tests look at the windows that result. A
// command that shows a modal window blocks until it closes, so a zero timer queued beforehand
// inspects and closes it. The help window tests call settle() between steps instead, so that
// activations have taken effect before the frontmost window is read.
class AppMenuHandlersTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(app().Event_Open());
    }
};

TEST_F(AppMenuHandlersTest, TheAboutBoxIsModalAndTheCommandReturnsOnceItCloses)
{
    bool wasModal = false;
    // Queued first, because Dispatch stays in the modal window's own event loop, where this timer
    // fires. A modal window of the wrong type is closed too, so the test fails on wasModal and
    // does not hang.
    QTimer::singleShot(0, [&] {
        QWidget* const modal = QApplication::activeModalWidget();
        wasModal = qobject_cast<AboutWin*>(modal) != nullptr;
        if (modal)
            modal->close();
    });
    EXPECT_TRUE(menus().Dispatch(QStringLiteral("HelpAboutQuorvel")));
    EXPECT_TRUE(wasModal);
}

TEST_F(AppMenuHandlersTest, PreferencesAreReadAfreshFromTheFile)
{
    QuorvelModule::mPref = std::make_shared<PreferClass>();
    QuorvelModule::mPref->TabWidth = 9;
    // Holding the old object keeps its address in use, so the comparison of pointers below cannot
    // meet a new object placed there.
    const std::shared_ptr<PreferClass> before = QuorvelModule::mPref;

    // The command returns once the preferences window, shown modally, has closed.
    bool wasModal = false;
    QTimer::singleShot(0, [&] {
        QWidget* const modal = QApplication::activeModalWidget();
        wasModal = qobject_cast<PreferWin*>(modal) != nullptr;
        if (modal)
            modal->close();
    });
    EXPECT_TRUE(menus().Dispatch(QStringLiteral("editpreferences")));
    EXPECT_TRUE(wasModal);
    ASSERT_TRUE(QuorvelModule::mPref);
    EXPECT_NE(QuorvelModule::mPref, before);
    // The 9 was set in memory alone and this test writes no preferences file, so a fresh reading
    // gives the default.
    EXPECT_EQ(QuorvelModule::mPref->TabWidth, PreferClass().TabWidth);
}

TEST_F(AppMenuHandlersTest, ReferencesBringTheOneHelpWindowToTheFront)
{
    app().CreateNewWindow();
    settle();
    EXPECT_TRUE(menus().Dispatch(QStringLiteral("HelpReferences")));
    settle();
    HelpWin* const help = qobject_cast<HelpWin*>(app().FrontmostWindow());
    ASSERT_TRUE(help);
    // Minimized, it comes back.
    help->setWindowState(Qt::WindowMinimized);
    settle();
    EXPECT_TRUE(menus().Dispatch(QStringLiteral("HelpReferences")));
    EXPECT_EQ(HelpWin::Instance(), help);
    EXPECT_FALSE(help->isMinimized());
    help->close();
}

TEST_F(AppMenuHandlersTest, TheHelpButtonAndAnOptionDoubleClickBringAnOpenHelpWindowToTheFront)
{
    EXPECT_TRUE(menus().Dispatch(QStringLiteral("HelpReferences")));
    HelpWin* const help = HelpWin::Instance();
    app().CreateNewWindow();
    settle();
    EditorWin* const document = app().FrontmostEditorWin();
    ASSERT_TRUE(document);
    document->TestField()->setSelText(U"PRINT 1");
    document->TestField()->setSelStart(0);
    // The selection covers the first five characters of "PRINT 1", so the term looked up is
    // "PRINT" without the number.
    document->TestField()->setSelLength(5);

    const auto helpInFrontAfter = [&](const char* what, const std::function<void()>& action) {
        SCOPED_TRACE(what);
        app().BringToFront(document);
        ASSERT_EQ(app().FrontmostWindow(), document);
        // Emptied before each action, so the "PRINT" found afterwards comes from this action and
        // not from the one before.
        help->ftf()->clear();
        action();
        settle();
        EXPECT_EQ(app().FrontmostWindow(), help);
        EXPECT_EQ(HelpWin::Instance(), help);
        EXPECT_EQ(help->ftf()->text(), QStringLiteral("PRINT"));
    };
    helpInFrontAfter("the toolbar's References", [&] { document->testTool_Action(document->testTool()->helpTool); });
    helpInFrontAfter("an Option double-click", [&] {
        document->mFieldDoubleClickKey = 0;
        document->FieldDoubleClick_Action();
    });
    help->close();
}

} // namespace

// Where a chosen item goes (focused control, frontmost document window, application), and the
// enabling pass with no window, with windows and after typing.

#include "AppFixture.h"

#include <QTest>

namespace {

// Drives the shared menu items as a user would, by triggering them and reading their enabled
// state, and checks which target answers. Every test starts with the application opened and makes
// its own document windows. An enabled state is as old as the last enabling pass, so the tests run
// a pass before reading it, except where they check that typing or undoing refreshes it unasked.
class MenuBar1DispatchTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against an application that did not open.
        ASSERT_TRUE(app().Event_Open());
    }

    static QAction* item(const char* name) { return menus().Item(QString::fromLatin1(name)); }
    // Runs the pass first, since isEnabled alone would report the previous state. Tests then read
    // further items directly, as the one pass has updated them too.
    static bool enabledAfterPass(const char* name)
    {
        menus().EnableMenuItems();
        return item(name)->isEnabled();
    }
};

TEST_F(MenuBar1DispatchTest, WithoutWindowsOnlyTheApplicationsItemsAndQuitAct)
{
    menus().EnableMenuItems();
    for (const char* name : {"FileNewWIndow", "FileOpenFile", "HelpAboutQuorvel", "EditPreferences",
                             "HelpArdwenUtilities", "HelpvuveZIZED", "HelpReferences", "FileQuit"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    for (const char* name : {"FileClose", "FileSave", "FileSaveAs", "FilePrint", "EditUndo", "EditRedo", "EditCut",
                             "EditSelectAll", "FindFind", "EditTAB2SPACE", "ExtrasFoldAllLines"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;

    // With no document window to take the item, Dispatch reports false.
    EXPECT_FALSE(menus().Dispatch(QStringLiteral("FileClose")));
    item("HelpvuveZIZED")->trigger();
    item("HelpArdwenUtilities")->trigger();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_NE(pages[0], pages[1]);
    item("FileNewWIndow")->trigger();
    EXPECT_EQ(documentTitles(), QStringList{"Quorvel 001.BAS"});
}

TEST_F(MenuBar1DispatchTest, AWindowsItemGoesToTheFrontmostDocumentWindow)
{
    app().CreateNewWindow();
    app().CreateNewWindow();
    settle();
    EditorWin* const back = windowTitled(QStringLiteral("Quorvel 001.BAS"));
    // The window made last is in front, so the close below must take 002 and leave 001.
    ASSERT_EQ(app().FrontmostEditorWin(), windowTitled(QStringLiteral("Quorvel 002.BAS")));
    EXPECT_TRUE(enabledAfterPass("FileClose"));

    item("FileClose")->trigger();
    settle();
    EXPECT_EQ(documentTitles(), QStringList{"Quorvel 001.BAS"});
    EXPECT_EQ(app().FrontmostEditorWin(), back);

    // The help window in front leaves the document window the one the items go to.
    app()._HelpReferences_Action();
    settle();
    EXPECT_NE(app().FrontmostWindow(), back);
    EXPECT_EQ(app().FrontmostEditorWin(), back);
    // Triggered while the help window is in front, yet it closes the last document window.
    item("FileClose")->trigger();
    settle();
    EXPECT_TRUE(App::EditorWindows().isEmpty());
    EXPECT_FALSE(enabledAfterPass("FileClose"));
}

TEST_F(MenuBar1DispatchTest, EditItemsGoToTheFocusedControlAndFollowItsSelection)
{
    app().CreateNewWindow();
    EditorWin* const window = App::EditorWindows().value(0);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    CodeEditor* const control = window->TestField();
    control->setText(U"Print 1\n");
    control->setFocus();
    // Focus arrives through the event loop. Without this wait the edit items could be sent before
    // the control has it.
    ASSERT_TRUE(waitInEventLoop([&] { return QApplication::focusWidget() == control; }));

    // Sets an empty selection explicitly, because Copy depends on it while Select All does not.
    control->setSelStart(0);
    control->setSelLength(0);
    EXPECT_FALSE(enabledAfterPass("EditCopy"));
    EXPECT_TRUE(item("EditSelectAll")->isEnabled());

    item("EditSelectAll")->trigger();
    // "Print 1" is seven characters and the line break is the eighth, so the selection includes
    // the break.
    EXPECT_EQ(control->SelLength(), 8);
    EXPECT_TRUE(enabledAfterPass("EditCopy"));
    EXPECT_TRUE(item("EditCut")->isEnabled());
}

TEST_F(MenuBar1DispatchTest, UndoFollowsTheFrontWindowAndTypingRefreshesItWithoutAMenuShowing)
{
    app().CreateNewWindow();
    EditorWin* const window = App::EditorWindows().value(0);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    CodeEditor* const control = window->TestField();
    control->setFocus();
    ASSERT_TRUE(waitInEventLoop([&] { return QApplication::focusWidget() == control; }));
    // This is the last explicit pass in the test; the changes expected below have to come without
    // one.
    EXPECT_FALSE(enabledAfterPass("EditUndo"));
    EXPECT_FALSE(item("EditRedo")->isEnabled());
    EXPECT_FALSE(item("FileSave")->isEnabled());

    QTest::keyClicks(control, QStringLiteral("Dim"));
    // Polls the item without running a pass, so it becomes enabled only if typing itself leads to
    // a refresh.
    EXPECT_TRUE(waitInEventLoop([&] { return item("EditUndo")->isEnabled(); }));
    EXPECT_TRUE(item("FileSave")->isEnabled());

    item("EditUndo")->trigger();
    EXPECT_TRUE(waitInEventLoop([&] { return item("EditRedo")->isEnabled() && !item("EditUndo")->isEnabled(); }));
    // A single undo removed all three letters, so the run of typing counts as one step.
    EXPECT_EQ(control->Text(), U"");
}

} // namespace

#include "tests/dialogs/FindStateFixture.h"
#include "tests/docwindow/EditorWinFixture.h"

#include "docwindow/TestToolbar.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QComboBox>
#include <QTest>

namespace {

// A shown document window and the find state of a new run; the find window goes after each test.
class EditorWinFindCommandsTest : public EditorWinFixture {
protected:
    void SetUp() override
    {
        resetFindState();
        EditorWinFixture::SetUp();
    }

    void TearDown() override
    {
        resetFindState();
        delete second.data();
        EditorWinFixture::TearDown();
    }

    // Gives the window's control the focus, as a click into it does.
    static void focus(EditorWin& window)
    {
        QApplication::setActiveWindow(&window);
        window.TestField()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&window] { return CodeEditor::CurrentFocusedField() == window.TestField(); }));
    }

    QPointer<EditorWin> second;
};

TEST_F(EditorWinFindCommandsTest, FindAndTheToolbarsFindItemOpenTheWindowOnTheSelection)
{
    load(U"Print hello");
    EXPECT_TRUE(win->_FindFind_Action());
    ASSERT_NE(FindWindow::CurrentFindWindow, nullptr);
    EXPECT_TRUE(FindWindow::CurrentFindWindow->isVisible());
    EXPECT_EQ(FindWindow::CurrentFindWindow->txtToFind()->currentText(), "");

    field().setSelStart(6);
    field().setSelLength(5);
    FindWindow* const open = FindWindow::CurrentFindWindow;
    EXPECT_TRUE(win->_FindFind_Action());
    // The same window, brought forward with the selected text.
    EXPECT_EQ(FindWindow::CurrentFindWindow, open);
    EXPECT_EQ(open->txtToFind()->currentText(), "hello");
    EXPECT_EQ(FindWindow::lastSearchTerm, "hello");

    field().setSelStart(0);
    field().setSelLength(5);
    win->testTool_Action(win->testTool()->findTool);
    EXPECT_EQ(open->txtToFind()->currentText(), "Print");
    EXPECT_EQ(FindWindow::lastSearchTerm, "Print");
}

TEST_F(EditorWinFindCommandsTest, FindNextAndReplaceActOnTheControlThatLastHadTheFocus)
{
    load(U"one two one");
    second = new EditorWin();
    second->show();
    second->TestField()->setText(U"two one two");
    focus(*second);

    FindWindow::lastSearchTerm = "two";
    FindWindow::lastReplaceTerm = "2";
    // The command of the first window still searches the second window's control.
    EXPECT_TRUE(win->_FindFindNext_Action());
    EXPECT_EQ(second->TestField()->SelStart(), 0);
    EXPECT_TRUE(win->_FindReplace_Action());
    EXPECT_EQ(second->TestField()->Text(), U"2 one two");
    EXPECT_TRUE(win->_FindReplaceFindNext_Action());
    // Nothing was selected, so "2" went in at the caret; the search went on after it.
    EXPECT_EQ(second->TestField()->Text(), U"22 one two");
    EXPECT_EQ(second->TestField()->SelStart(), 7);
    EXPECT_EQ(field().Text(), U"one two one");

    focus(*win);
    EXPECT_TRUE(win->_FindFindNext_Action());
    EXPECT_EQ(field().SelStart(), 4);
}

TEST_F(EditorWinFindCommandsTest, AHitInAFoldedBlockUnfoldsItAndIsSelected)
{
    // Block marks as opening a file works them out.
    load(U"Sub A()\n  Print 1\nEnd Sub\nSub B()\n  Print 2\nEnd Sub\n");
    field().ComputeIndentation();
    ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }));
    focus(*win);
    field().FoldAllLines();
    const std::shared_ptr<LineManager> table = field().private_lines();
    ASSERT_FALSE(table->getLine(4)->visible());

    FindWindow::lastSearchTerm = "print 2";
    EXPECT_TRUE(win->_FindFindNext_Action());
    EXPECT_EQ(field().SelText(), U"Print 2");
    EXPECT_TRUE(table->getLine(4)->visible());
}

} // namespace

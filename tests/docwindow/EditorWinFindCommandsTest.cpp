#include "tests/dialogs/FindStateFixture.h"
#include "tests/docwindow/EditorWinFixture.h"

#include "docwindow/TestToolbar.h"
#include "tests/textmodel/FoldCoverage.h"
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

// Forty subs of four lines, each followed by an empty line; in the subs x is set to 1, or to the
// number given.
std::u32string fortySubs(const std::u32string& x = U"1")
{
    std::u32string text;
    for (int i = 1; i <= 40; ++i) {
        const std::u32string n = TextConvert::toU32(QString::number(i));
        text += U"Sub S" + n + U"()\n  v = " + n + U"\n  x = " + x + U"\nEnd Sub\n\n";
    }
    return text;
}

// A search that opens a folded block changes the rows after the last paint counted its lines, and
// Replace All changes them with the paints held back: the view follows the caret all the same.
TEST_F(EditorWinFindCommandsTest, TheCaretAfterFindNextOrReplaceAllLiesOnARowInView)
{
    enum class Command { FindNext, ReplaceAll };
    struct Case {
        const char* what;
        Command command;
        bool folded;
        // Rows between the last whole row in view and the row of the block that holds the hit.
        int blockBelow;
    } const cases[] = {
        {"Find Next, folded, the hit's block the last row in view", Command::FindNext, true, 0},
        {"Find Next, folded, the hit's block below the view", Command::FindNext, true, 4},
        {"Find Next, nothing folded", Command::FindNext, false, 0},
        {"Replace All, folded", Command::ReplaceAll, true, 0},
        {"Replace All, nothing folded", Command::ReplaceAll, false, 0},
    };
    // The hit of Find Next: the End Sub of the thirtieth sub, searched from the empty line above it.
    constexpr int subLine = 145;
    constexpr int endLine = subLine + 3;
    // The caret after the last replacement stays on the last sub's line of x.
    constexpr int lastXLine = 197;
    for (const Case& c : cases) {
        load(fortySubs());
        field().ComputeIndentation();
        ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }));
        focus(*win);
        if (c.folded)
            field().FoldAllLines();
        const std::shared_ptr<LineManager> table = field().private_lines();
        field().setSelStart(field().CharPosAtLineNum(subLine - 1));
        const int rows = field().MaxVisibleLines();
        const int top = table->getNumberOfVisibleLinesUpToLine(subLine) - c.blockBelow - rows + 1;
        ASSERT_GT(top, 0) << c.what;
        field().setScrollPosition(top);
        QApplication::processEvents();
        ASSERT_EQ(field().ScrollPosition(), top) << c.what;

        if (c.command == Command::FindNext) {
            FindWindow::lastSearchTerm = QStringLiteral("End Sub");
            EXPECT_TRUE(win->_FindFindNext_Action()) << c.what;
            EXPECT_EQ(field().SelText(), U"End Sub") << c.what;
            EXPECT_EQ(field().CaretLine(), endLine) << c.what;
            EXPECT_EQ(field().Text(), fortySubs()) << c.what;
        } else {
            FindWindow::lastSearchTerm = QStringLiteral("x = 1");
            FindWindow::lastReplaceTerm = QStringLiteral("x = 22");
            FindWindow::replaceAll();
            EXPECT_EQ(field().CaretLine(), lastXLine) << c.what;
            EXPECT_EQ(field().Text(), fortySubs(U"22")) << c.what;
        }
        ASSERT_TRUE(table->getLine(field().CaretLine())->visible()) << c.what;
        const int caretRow = table->getNumberOfVisibleLinesUpToLine(field().CaretLine());
        EXPECT_GE(caretRow, field().ScrollPosition()) << c.what;
        EXPECT_LT(caretRow, field().ScrollPosition() + field().MaxVisibleLines())
            << c.what << ": rows " << field().ScrollPosition() << " on are in view";
    }
}

// Replace All changes lines in every Sub; undone under Fold All, it puts the caret at the first
// hit, whose Sub alone opens: the other Subs keep their folds, and opening them would cost a reveal
// for every record of the group.
TEST_F(EditorWinFindCommandsTest, AnUndoOfReplaceAllUnderFoldAllOpensTheCaretsSubAlone)
{
    load(fortySubs());
    field().ComputeIndentation();
    ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }));
    focus(*win);
    const std::shared_ptr<LineManager> table = field().private_lines();
    FindWindow::lastSearchTerm = QStringLiteral("x = 1");
    FindWindow::lastReplaceTerm = QStringLiteral("x = 22");
    field().FoldAllLines();
    FindWindow::replaceAll();
    ASSERT_EQ(field().Text(), fortySubs(U"22"));
    field().FoldAllLines();
    field().setScrollPosition(field().LineCount());

    win->MenuItemAction(QStringLiteral("EditUndo"));
    EXPECT_EQ(field().Text(), fortySubs());
    // Each Sub takes five lines; x is set on the third.
    constexpr int firstX = 2;
    EXPECT_EQ(field().CaretPos(), field().CharPosAtLineNum(firstX) + 2);
    EXPECT_TRUE(table->getLine(firstX)->visible());
    for (int sub = 1; sub < 40; ++sub)
        EXPECT_FALSE(table->getLine(5 * sub + firstX)->visible()) << "Sub " << sub + 1;
    EXPECT_EQ(foldCoverageFaults(*table), "");
    const int caretRow = table->getNumberOfVisibleLinesUpToLine(firstX);
    EXPECT_GE(caretRow, field().ScrollPosition());
    EXPECT_LT(caretRow, field().ScrollPosition() + field().MaxVisibleLines());
}

// The text with the first hit of term replaced, or every hit when all is set; the search
// goes on after each replacement, as Replace All's does.
std::u32string replaced(std::u32string text, const std::u32string& term, const std::u32string& by, bool all)
{
    for (std::size_t at = text.find(term); at != std::u32string::npos; at = text.find(term, at + by.size())) {
        text.replace(at, term.size(), by);
        if (!all)
            break;
    }
    return text;
}

// A hit that reaches into lines a fold hides is found, selected and replaced whole, whichever of its
// lines are hidden: kept out of the hidden lines, its selection's ends would land on other text,
// and the replacement would take that text with it.
TEST_F(EditorWinFindCommandsTest, FindNextReplaceAndReplaceAllChangeExactlyAHitThatReachesIntoAFold)
{
    const std::u32string ifBlock = U"Sub A()\nIf c Then\nxq = 1\nyq = 2\nEnd If\nEnd Sub\n";
    const std::u32string twoSubs = U"Sub A()\nxq = 1\nEnd Sub\nSub B()\nyq = 2\nEnd Sub\n";
    const std::u32string blankLines =
        U"Sub A()\nIf c Then\n\nxq = 1\nEnd If\nEnd Sub\n\nSub B()\nFor i = 1 To 3\n\nPrint i\nNext\nEnd Sub\n";
    constexpr int all = -1;
    constexpr int none = -2;
    const struct {
        const char* what;
        std::u32string text;
        int fold; // the line folded, all, or none
        std::u32string term;
        std::u32string by;
    } cases[] = {
        {"from a folded line into its hidden lines", ifBlock, 1, U"Then\nxq", U"Then\nzq"},
        {"from a hidden line onto a shown one", ifBlock, 1, U"End If\nEnd Sub", U"End If\n\nEnd Sub"},
        {"across two folded blocks", twoSubs, all, U"1\nEnd Sub\nSub B()\nyq", U"1\nEnd Sub\nSub B()\nwq"},
        {"blank lines under Fold All", blankLines, all, U"\n\n", U"\n"},
        {"blank lines under one fold", blankLines, 1, U"\n\n", U"\n"},
        {"nothing folded", ifBlock, none, U"Then\nxq", U"Then\nzq"},
    };
    const std::shared_ptr<LineManager> table = field().private_lines();
    for (const auto& c : cases) {
        const auto loadFolded = [&] {
            load(c.text);
            field().ComputeIndentation();
            ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); })) << c.what;
            if (c.fold == all)
                field().FoldAllLines();
            else if (c.fold >= 0)
                field().ToggleLineFold(c.fold);
            ASSERT_EQ(table->invisibleLines() > 0, c.fold != none) << c.what;
        };
        focus(*win);
        FindWindow::lastSearchTerm = TextConvert::toQString(c.term);
        FindWindow::lastReplaceTerm = TextConvert::toQString(c.by);

        loadFolded();
        EXPECT_TRUE(win->_FindFindNext_Action()) << c.what;
        EXPECT_EQ(field().SelStart(), static_cast<int>(c.text.find(c.term))) << c.what;
        EXPECT_EQ(TextConvert::toQString(field().SelText()), TextConvert::toQString(c.term)) << c.what;
        EXPECT_TRUE(win->_FindReplace_Action()) << c.what;
        EXPECT_EQ(TextConvert::toQString(field().Text()), TextConvert::toQString(replaced(c.text, c.term, c.by, false)))
            << c.what << ": Replace";
        EXPECT_EQ(foldCoverageFaults(*table), "") << c.what << ": Replace";

        loadFolded();
        FindWindow::replaceAll();
        EXPECT_EQ(TextConvert::toQString(field().Text()), TextConvert::toQString(replaced(c.text, c.term, c.by, true)))
            << c.what << ": Replace All";
        EXPECT_EQ(foldCoverageFaults(*table), "") << c.what << ": Replace All";
        EXPECT_TRUE(table->getLine(field().CaretLine())->visible()) << c.what << ": Replace All";
    }
}

} // namespace

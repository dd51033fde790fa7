// The window's enabling of Save, Undo, Redo and tabs to spaces with its toolbar buttons, and the
// undo, redo and folding commands.

#include "tests/app/AppFixture.h"
#include "tests/docwindow/EditorWinFixture.h"

#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QAction>
#include <QFile>
#include <QTest>

namespace {

class EditorWinMenusTest : public EditorWinFixture {
protected:
    static QAction* item(const char* name) { return MenuBar1::instance().Item(QString::fromLatin1(name)); }

    // The enabled state of Save, Undo and Redo in the menu and on the toolbar after a pass; a
    // state the two disagree on fails the test.
    std::array<bool, 3> enabledAfterPass()
    {
        win->Event_EnableMenuItems();
        EXPECT_EQ(item("FileSave")->isEnabled(), win->mToolSaveBtn->isEnabled());
        EXPECT_EQ(item("EditUndo")->isEnabled(), win->mToolUndoBtn->isEnabled());
        EXPECT_EQ(item("EditRedo")->isEnabled(), win->mToolRedoBtn->isEnabled());
        return {item("FileSave")->isEnabled(), item("EditUndo")->isEnabled(), item("EditRedo")->isEnabled()};
    }

    int hiddenLines()
    {
        const auto table = field().private_lines();
        int hidden = 0;
        for (int i = 0; i < table->Count(); ++i)
            hidden += !table->getLine(i)->visible();
        return hidden;
    }
};

using State = std::array<bool, 3>; // Save, Undo, Redo

TEST_F(EditorWinMenusTest, SaveUndoAndRedoFollowTheDocumentAndTheModifiedMarkFollowsSave)
{
    item("EditTAB2SPACE")->setEnabled(false);
    EXPECT_EQ(enabledAfterPass(), (State{false, false, false})) << "a new untitled window";
    EXPECT_TRUE(item("EditTAB2SPACE")->isEnabled());

    field().setFocus();
    QTest::keyClicks(&field(), "a");
    EXPECT_EQ(enabledAfterPass(), (State{true, true, false})) << "after typing";
    EXPECT_TRUE(win->isWindowModified());

    // Undo raises no text change: the pass brings the mark back in step.
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("EditUndo")));
    EXPECT_EQ(enabledAfterPass(), (State{false, false, true})) << "after undoing it";
    EXPECT_FALSE(win->isWindowModified());

    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("EditRedo")));
    EXPECT_EQ(field().Text(), U"a");
    EXPECT_EQ(enabledAfterPass(), (State{true, true, false})) << "after redoing it";
    EXPECT_TRUE(win->isWindowModified());

    // Deleting the character again leaves the text as saved: nothing to save and no mark, though
    // there are edits to undo.
    field().setSelStart(0);
    field().setSelLength(1);
    field().setSelText(U"");
    ASSERT_EQ(field().Text(), U"");
    EXPECT_EQ(enabledAfterPass(), (State{false, true, false})) << "after deleting it";
    EXPECT_FALSE(win->isWindowModified());
}

TEST_F(EditorWinMenusTest, AChangeOfLetterCaseAloneIsAChangeToSave)
{
    load(U"Print x");
    EXPECT_FALSE(enabledAfterPass()[0]);
    field().setSelStart(0);
    field().setSelLength(5);
    field().setSelText(U"PRINT");
    EXPECT_TRUE(enabledAfterPass()[0]);
    EXPECT_TRUE(win->isWindowModified());
}

TEST_F(EditorWinMenusTest, UndoAndRedoWithNothingToDoStillCountAsHandled)
{
    load(U"x");
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("EditUndo")));
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("EditRedo")));
    EXPECT_EQ(field().Text(), U"x");
}

TEST_F(EditorWinMenusTest, FoldingCommandsFoldTheBlocksAndUnfoldThemAgain)
{
    ASSERT_TRUE(field().EnableLineFoldings());
    // Block marks as opening a file works them out.
    load(U"Sub A()\n  x = 1\n  y = 2\nEnd Sub\nSub B()\n  z = 3\nEnd Sub\n");
    field().ComputeIndentation();
    ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }));

    // The caret outside every block: nothing to fold.
    field().setSelStart(field().TextLength());
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("ExtrasFoldCurrentBlock")));
    EXPECT_EQ(hiddenLines(), 0);

    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("ExtrasFoldAllLines")));
    EXPECT_GE(hiddenLines(), 4);
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("ExtrasUnfoldAllLines")));
    EXPECT_EQ(hiddenLines(), 0);

    // The block around the caret folds and unfolds in turn.
    field().setSelStart(field().CharPosAtLineNum(1) + 2);
    win->MenuItemAction(QStringLiteral("ExtrasFoldCurrentBlock"));
    const int folded = hiddenLines();
    EXPECT_GE(folded, 2);
    EXPECT_LT(folded, 5) << "only the first block";
    win->MenuItemAction(QStringLiteral("ExtrasFoldCurrentBlock"));
    EXPECT_EQ(hiddenLines(), 0);

    // With folding switched off nothing folds.
    field().setEnableLineFoldings(false);
    win->MenuItemAction(QStringLiteral("ExtrasFoldAllLines"));
    EXPECT_EQ(hiddenLines(), 0);
}

// Two documents opened from files, both changed.
class EditorWinMenusAppTest : public AppFixture {
protected:
    QString writeFile(const char* name, const QByteArray& bytes)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(EditorWinMenusAppTest, SaveWritesTheFrontmostDocumentOnly)
{
    ASSERT_TRUE(app().Event_Open());
    const QString back = writeFile("back.bas", "x = 1\n");
    const QString front = writeFile("front.bas", "y = 2\n");
    app().DoFileOpen(nullptr, back);
    settle();
    app().DoFileOpen(nullptr, front);
    settle();
    ASSERT_EQ(App::EditorWindows().size(), 2);
    EditorWin* const frontWindow = app().FrontmostEditorWin();
    ASSERT_TRUE(frontWindow);
    ASSERT_EQ(frontWindow->mFile, front);
    for (EditorWin* window : App::EditorWindows()) {
        window->TestField()->setSelStart(0);
        window->TestField()->setSelText(U"z");
    }

    menus().EnableMenuItems();
    ASSERT_TRUE(menus().Item(QStringLiteral("FileSave"))->isEnabled());
    menus().Item(QStringLiteral("FileSave"))->trigger();
    EXPECT_EQ(contents(front), QByteArray("zy = 2\n"));
    EXPECT_EQ(contents(back), QByteArray("x = 1\n"));
    menus().EnableMenuItems();
    EXPECT_FALSE(menus().Item(QStringLiteral("FileSave"))->isEnabled());
}

} // namespace

/*
 * Checks the toolbar of an editor window: the order, captions and pictures of its items, which of
 * them follow the state of the document, and what running them does to the text. Enabled states
 * are refreshed by hand through Event_EnableMenuItems after a change and before they are read.
 * Items are run by handing their action to testTool_Action, so no mouse click is involved.
 */
#include "tests/docwindow/EditorWinFixture.h"

#include "docwindow/TestToolbar.h"

#include <QAction>
#include <QTest>
#include <QToolButton>

using EditorWinToolbarTest = EditorWinFixture;

TEST_F(EditorWinToolbarTest, TheItemsStandInOrderWithSettingAndReferencesAtTheRightEnd)
{
    TestToolbar* const bar = win->testTool();
    QStringList names;
    QStringList captions;
    for (QAction* item : bar->actions()) {
        names << item->objectName();
        captions << item->text();
    }
    EXPECT_EQ(names, QStringList({"newTool", "openTool", "saveTool", "ToolItem7", "undoTool", "redoTool", "findTool",
                                  "ToolItem6", "ToolItem5", "settingTool", "helpTool"}));
    // The pattern matches a text with at least one character, so the three ToolItem entries with
    // empty captions drop out and eleven names leave eight captions.
    EXPECT_EQ(captions.filter(QRegularExpression(QStringLiteral("."))),
              QStringList({"New", "Open", "Save", "Undo", "Redo", "Find", "Setting", "References"}));
    for (QAction* item : {bar->newTool, bar->openTool, bar->findTool, bar->settingTool, bar->helpTool})
        EXPECT_FALSE(bar->widgetForAction(item)->property("icon").value<QIcon>().isNull()) << item->objectName().toStdString();

    // Measured from the right edge of the last item to the edge of the bar. The same gap after the
    // resize shows that the item moves with the edge instead of keeping its place.
    auto rightGap = [bar] { return bar->width() - bar->widgetForAction(bar->helpTool)->geometry().right(); };
    const int gap = rightGap();
    EXPECT_LT(gap, 20);
    setContentSize(900, EditorWin::designHeight);
    EXPECT_EQ(rightGap(), gap);
}

TEST_F(EditorWinToolbarTest, SaveUndoAndRedoFollowTheDocumentTheOthersStayEnabled)
{
    win->Event_EnableMenuItems();
    EXPECT_FALSE(win->mToolSaveBtn->isEnabled());
    EXPECT_FALSE(win->mToolUndoBtn->isEnabled());
    EXPECT_FALSE(win->mToolRedoBtn->isEnabled());
    EXPECT_EQ(win->mToolUndoBtn, win->testTool()->undoTool);

    field().setFocus();
    QTest::keyClicks(&field(), "ab");
    win->Event_EnableMenuItems();
    EXPECT_TRUE(win->mToolSaveBtn->isEnabled());
    EXPECT_TRUE(win->mToolUndoBtn->isEnabled());
    EXPECT_FALSE(win->mToolRedoBtn->isEnabled());

    // The toolbar's undo and redo act on this window's control.
    win->testTool_Action(win->testTool()->undoTool);
    // One undo takes back both typed letters, so the text equals the saved one again and Save goes
    // off below.
    EXPECT_EQ(field().Text(), U"");
    win->Event_EnableMenuItems();
    EXPECT_FALSE(win->mToolSaveBtn->isEnabled());
    EXPECT_TRUE(win->mToolRedoBtn->isEnabled());
    win->testTool_Action(win->testTool()->redoTool);
    EXPECT_EQ(field().Text(), U"ab");

    // A change of letter case is a change.
    win->setSavedData(U"AB");
    win->Event_EnableMenuItems();
    EXPECT_TRUE(win->mToolSaveBtn->isEnabled());
    for (QAction* item : {win->testTool()->newTool, win->testTool()->openTool, win->testTool()->findTool,
                          win->testTool()->settingTool, win->testTool()->helpTool})
        EXPECT_TRUE(item->isEnabled());
}

TEST_F(EditorWinToolbarTest, ASpaceDoesNothing)
{
    load(U"PRINT 1\n");
    for (QAction* space : {win->testTool()->ToolItem5, win->testTool()->ToolItem6, win->testTool()->ToolItem7})
        win->testTool_Action(space);
    EXPECT_EQ(field().Text(), U"PRINT 1\n");
}

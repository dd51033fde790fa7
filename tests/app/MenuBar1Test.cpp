// The shared menus as built, each window's own bar over them, and the item accessors.

#include "AppFixture.h"

#include "platform/Exceptions.h"

#include <QKeySequence>
#include <QMenuBar>

namespace {

using MenuBar1Test = AppFixture;

struct Row {
    const char* parent;
    const char* name;
    const char* text;
    const char* shortcut;
};

// The menus in building order: the parent "" is the bar, "-" a separator.
const Row table[]{
    {"", "FileMenu", "File", ""},
    {"FileMenu", "FileNewWIndow", "New", "Cmd+N"},
    {"FileMenu", "FileOpenFile", "Open...", "Cmd+O"},
    {"FileMenu", "FileClose", "Close", "Cmd+W"},
    {"FileMenu", "UntitledSeparator", "-", ""},
    {"FileMenu", "FileSave", "Save", "Cmd+S"},
    {"FileMenu", "FileSaveAs", "Save as...", ""},
    {"FileMenu", "UntitledSeparator0", "-", ""},
    {"FileMenu", "FilePageSetup", "Page Setup...", "Cmd+Shift+P"},
    {"FileMenu", "FilePrint", "Print...", "Cmd+P"},
    {"FileMenu", "UntitledSeparator1", "-", ""},
    {"FileMenu", "FileQuit", "&Quit", "Cmd+Q"},
    {"", "EditMenu", "Edit", ""},
    {"EditMenu", "EditUndo", "Undo", "Cmd+Z"},
    {"EditMenu", "EditRedo", "Redo", "Cmd+Shift+Z"},
    {"EditMenu", "UntitledMenu1", "-", ""},
    {"EditMenu", "EditCut", "Cut", "Cmd+X"},
    {"EditMenu", "EditCopy", "Copy", "Cmd+C"},
    {"EditMenu", "EditPaste", "Paste", "Cmd+V"},
    {"EditMenu", "EditClear", "Delete", ""},
    {"EditMenu", "UntitledMenu0", "-", ""},
    {"EditMenu", "EditSelectAll", "Select All", "Cmd+A"},
    {"EditMenu", "UntitledSeparator2", "-", ""},
    {"EditMenu", "EditFind", "Find", ""},
    {"EditFind", "FindFind", "Find...", "Cmd+F"},
    {"EditFind", "FindFindNext", "Find Next", "Cmd+G"},
    {"EditFind", "FindReplace", "Replace", "Cmd+="},
    {"EditFind", "FindReplaceFindNext", "Replace && Find Next", "Cmd+Shift+="},
    {"EditMenu", "EditTAB2SPACE", "Raplace TAB to SPACE", ""},
    {"EditMenu", "UntitledSeparator4", "-", ""},
    {"EditMenu", "EditPreferences", "Preferences...", ""},
    {"", "ExtrasMenu", "Foldings", ""},
    {"ExtrasMenu", "ExtrasFoldCurrentBlock", "Fold Current Block", ""},
    {"ExtrasMenu", "ExtrasFoldAllLines", "Fold All Lines", ""},
    {"ExtrasMenu", "ExtrasUnfoldAllLines", "Unfold All Lines", ""},
    {"", "WindowMenu", "Window", ""},
    {"", "HelpMenu", "Help", ""},
    {"HelpMenu", "HelpReferences", "Refereces", "Cmd+R"},
    {"HelpMenu", "UntitledSeparator5", "-", ""},
    {"HelpMenu", "HelpArdwenUtilities", "Show Ardwen Utilities page", ""},
    {"HelpMenu", "HelpvuveZIZED", "Show vuveZIZED page", ""},
    {"HelpMenu", "UntitledSeparator3", "-", ""},
    {"HelpMenu", "HelpAboutQuorvel", "About Quorvel...", ""},
};

TEST_F(MenuBar1Test, TheBuiltMenusFollowTheTableRowByRow)
{
    const QList<QAction*> built = menus().BuiltItems();
    ASSERT_EQ(built.size(), static_cast<qsizetype>(std::size(table)));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const Row& row = table[i];
        SCOPED_TRACE(row.name);
        QAction* const item = built[static_cast<qsizetype>(i)];
        EXPECT_EQ(item->objectName(), row.name);
        EXPECT_EQ(item, menus().Item(QString::fromLatin1(row.name)));
        const bool separator = QByteArray(row.text) == "-";
        EXPECT_EQ(item->isSeparator(), separator);
        // A separator shows a line, never its "-".
        EXPECT_EQ(item->text(), separator ? QString() : QString::fromUtf8(row.text));
        EXPECT_EQ(menus().ShortcutText(row.name), row.shortcut);
        const QString portable = QString::fromLatin1(row.shortcut).replace(QStringLiteral("Cmd"), QStringLiteral("Ctrl"));
        EXPECT_EQ(item->shortcut(), QKeySequence(portable, QKeySequence::PortableText));
        EXPECT_TRUE(item->isVisible());
        const bool undoOrRedo = QByteArray(row.name) == "EditUndo" || QByteArray(row.name) == "EditRedo";
        EXPECT_EQ(menus().AutoEnable(row.name), !undoOrRedo);
        // Its place: a menu of the bar, or an item of the named menu.
        if (QByteArray(row.parent).isEmpty()) {
            ASSERT_TRUE(item->menu());
            EXPECT_TRUE(menus().Menus().contains(item->menu()));
        } else {
            EXPECT_TRUE(menus().Menu(row.parent)->actions().contains(item));
        }
    }
    EXPECT_EQ(menus().Menus().size(), 5);
    EXPECT_TRUE(menus().Menu(QStringLiteral("WindowMenu"))->actions().isEmpty());
}

TEST_F(MenuBar1Test, SpecialKindsNamesWithoutCaseAndTheExtraPlusShortcut)
{
    EXPECT_EQ(menus().Kind(QStringLiteral("FileQuit")), MenuBar1::ItemKind::Quit);
    EXPECT_EQ(menus().Item(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
    EXPECT_EQ(menus().Kind(QStringLiteral("EditPreferences")), MenuBar1::ItemKind::Preferences);
    EXPECT_EQ(menus().Kind(QStringLiteral("HelpAboutQuorvel")), MenuBar1::ItemKind::ApplicationMenu);
    EXPECT_EQ(menus().Kind(QStringLiteral("FileSave")), MenuBar1::ItemKind::Plain);

    EXPECT_EQ(menus().Item(QStringLiteral("editselectall")), menus().Item(QStringLiteral("EditSelectAll")));
    EXPECT_EQ(menus().Item(QStringLiteral("EditTab2Space")), menus().Item(QStringLiteral("EditTAB2SPACE")));
    EXPECT_EQ(menus().Item(QStringLiteral("NoSuchItem")), nullptr);

    EXPECT_TRUE(menus().Item(QStringLiteral("FindReplaceFindNext"))->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl++"))));
}

TEST_F(MenuBar1Test, AccessorsGoThroughTheApplicationObject)
{
    EXPECT_EQ(MenuBar1::EditCut(), menus().Item(QStringLiteral("EditCut")));
    EXPECT_EQ(MenuBar1::EditSelectAll(), menus().Item(QStringLiteral("EditSelectAll")));
    EXPECT_EQ(MenuBar1::HelpAboutQuorvel(), menus().Item(QStringLiteral("HelpAboutQuorvel")));
    EXPECT_EQ(MenuBar1::WindowMenu(), menus().Menu(QStringLiteral("WindowMenu")));

    startup.reset();
    EXPECT_THROW(MenuBar1::EditCopy(), NilObjectException);
    EXPECT_THROW(MenuBar1::WindowMenu(), NilObjectException);
}

TEST_F(MenuBar1Test, EveryDocumentWindowShowsTheSharedMenusInABarOfItsOwn)
{
    ASSERT_TRUE(app().Event_Open());
    app().CreateNewWindow();
    app().CreateNewWindow();
    const QList<EditorWin*> windows = App::EditorWindows();
    ASSERT_EQ(windows.size(), 2);
    QList<QMenuBar*> bars;
    for (EditorWin* window : windows) {
        QList<QMenu*> shown;
        for (QAction* action : window->menuBar()->actions())
            shown << action->menu();
        EXPECT_EQ(shown, menus().Menus());
        bars << window->menuBar();
    }
    EXPECT_NE(bars[0], bars[1]);
}

} // namespace

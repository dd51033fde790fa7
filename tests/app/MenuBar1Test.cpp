// The shared menus as built, each window's own bar over them, and the item accessors.

#include "AppFixture.h"

#include "platform/Exceptions.h"

#include <QKeySequence>
#include <QMenuBar>
#include <QSet>

#include <string_view>
#include <vector>

namespace {

using MenuBar1Test = AppFixture;

// One expected menu item, from which the first test checks the built menus position by position.
// Later tests look at the same items from other sides: lookup by name, the static accessors, and
// the bars of the document windows. The last part models keyboards as lists of keys, works out
// which key combinations a press can match, and compares these with the items' real shortcuts to
// show that no press is ambiguous and no shortcut out of reach.
struct Row {
    const char* parent;
    const char* name;
    const char* text;
    // Written as ShortcutText returns it, with "Cmd"; the test turns that into "Ctrl" before
    // comparing key sequences. Empty means no shortcut.
    const char* shortcut;
    // The keys the item takes, where they are not the shortcut's own.
    const char* keys = nullptr;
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
    {"EditFind", "FindReplaceFindNext", "Replace && Find Next", "Cmd+Shift+=", "Ctrl++"},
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
    // Fatal because the loop indexes the built list by table position; a shorter list would be
    // read past its end.
    ASSERT_EQ(built.size(), static_cast<qsizetype>(std::size(table)));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const Row& row = table[i];
        SCOPED_TRACE(row.name);
        QAction* const item = built[static_cast<qsizetype>(i)];
        EXPECT_EQ(item->objectName(), row.name);
        // Lookup has to give back this very item, so names must be unique. That is why the
        // separators carry differing names too.
        EXPECT_EQ(item, menus().Item(QString::fromLatin1(row.name)));
        // Wrapping in QByteArray compares the characters; two plain char pointers would compare
        // addresses.
        const bool separator = QByteArray(row.text) == "-";
        EXPECT_EQ(item->isSeparator(), separator);
        // A separator shows a line, never its "-".
        EXPECT_EQ(item->text(), separator ? QString() : QString::fromUtf8(row.text));
        // The displayed shortcut is checked apart from the keys: "Replace && Find Next" shows
        // "Cmd+Shift+=" but takes "Ctrl++".
        EXPECT_EQ(menus().ShortcutText(row.name), row.shortcut);
        // "Cmd+Shift+Z" becomes "Ctrl+Shift+Z" here. A row with its own keys uses those instead.
        const QString portable = QString::fromLatin1(row.keys ? row.keys : row.shortcut)
                                     .replace(QStringLiteral("Cmd"), QStringLiteral("Ctrl"));
        // One sequence at most: a press that matches two fires neither.
        const QKeySequence keys(portable, QKeySequence::PortableText);
        // An item without a shortcut must have an empty list, not a list holding one empty
        // sequence.
        EXPECT_EQ(item->shortcuts(), keys.isEmpty() ? QList<QKeySequence>{} : QList<QKeySequence>{keys});
        EXPECT_TRUE(item->isVisible());
        // Undo and Redo are the two items left out of automatic enabling.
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
    // File, Edit, Foldings, Window and Help. The Find submenu hangs under Edit and is not counted.
    EXPECT_EQ(menus().Menus().size(), 5);
    EXPECT_TRUE(menus().Menu(QStringLiteral("WindowMenu"))->actions().isEmpty());
}

TEST_F(MenuBar1Test, SpecialKindsAndNamesWithoutCase)
{
    EXPECT_EQ(menus().Kind(QStringLiteral("FileQuit")), MenuBar1::ItemKind::Quit);
    EXPECT_EQ(menus().Item(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
    EXPECT_EQ(menus().Kind(QStringLiteral("EditPreferences")), MenuBar1::ItemKind::Preferences);
    EXPECT_EQ(menus().Kind(QStringLiteral("HelpAboutQuorvel")), MenuBar1::ItemKind::ApplicationMenu);
    EXPECT_EQ(menus().Kind(QStringLiteral("FileSave")), MenuBar1::ItemKind::Plain);

    // Names match in any letter case, so "EditTab2Space" finds "EditTAB2SPACE"; an unknown name
    // gives null.
    EXPECT_EQ(menus().Item(QStringLiteral("editselectall")), menus().Item(QStringLiteral("EditSelectAll")));
    EXPECT_EQ(menus().Item(QStringLiteral("EditTab2Space")), menus().Item(QStringLiteral("EditTAB2SPACE")));
    EXPECT_EQ(menus().Item(QStringLiteral("NoSuchItem")), nullptr);
}

TEST_F(MenuBar1Test, AccessorsGoThroughTheApplicationObject)
{
    EXPECT_EQ(MenuBar1::EditCut(), menus().Item(QStringLiteral("EditCut")));
    EXPECT_EQ(MenuBar1::EditSelectAll(), menus().Item(QStringLiteral("EditSelectAll")));
    EXPECT_EQ(MenuBar1::HelpAboutQuorvel(), menus().Item(QStringLiteral("HelpAboutQuorvel")));
    EXPECT_EQ(MenuBar1::WindowMenu(), menus().Menu(QStringLiteral("WindowMenu")));

    // Once the application object is gone, the accessors throw instead of returning null. This
    // comes last because menus() is no longer usable afterwards.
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
        // Collects the menus behind the bar's actions, in order. The comparison is by pointer: the
        // menus are the same objects in every window, while the bars holding them differ.
        QList<QMenu*> shown;
        for (QAction* action : window->menuBar()->actions())
            shown << action->menu();
        EXPECT_EQ(shown, menus().Menus());
        bars << window->menuBar();
    }
    EXPECT_NE(bars[0], bars[1]);
}

// A key of a keyboard layout: the character it types, and the one it types with Shift.
struct KeyCap {
    char32_t plain;
    char32_t shifted;
};

struct Layout {
    const char* name;
    std::vector<KeyCap> keys;
};

// The layout's keys from a string of pairs (plain, shifted), with the letters and the keypad's
// plus key, which types the plus sign with Shift or without.
Layout layout(const char* name, std::u32string_view pairs)
{
    Layout made{name, {{U'+', U'+'}}};
    // Takes two characters at a time, so "1!2@" gives the keys (1, !) and (2, @). A trailing
    // character without a partner would be left out.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        made.keys.push_back({pairs[i], pairs[i + 1]});
    // Letters need no pairs in the string: the capital lies at the same distance from 'A' as the
    // letter from 'a'.
    for (char32_t letter = U'a'; letter <= U'z'; ++letter)
        made.keys.push_back({letter, letter - U'a' + U'A'});
    return made;
}

// A US keyboard, and a German one, which has a plus key of its own and types "=" with Shift+0.
const Layout us = layout("us", U"`~1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:'\",<.>/?");
const Layout german = layout("de", U"^°1!2\"3§4$5%6&7/8(9)0=ß?´`+*#'<>,;.:-_äÄöÖüÜ");

// Both 'a' and 'A' give Qt::Key_A, while '+' and '=' stay as they are. The narrowing to 16 bits
// loses nothing, since the layouts hold only Latin-1 characters.
Qt::Key qtKey(char32_t character)
{
    // Qt names a Latin-1 character's key by its capital.
    return static_cast<Qt::Key>(QChar(static_cast<char16_t>(character)).toUpper().unicode());
}

// What the platform matches a press against on X11: the key's plain character with every modifier
// held, and, with Shift held, the character Shift makes with the other modifiers.
QList<QKeyCombination> matchedAs(const KeyCap& key, Qt::KeyboardModifiers held)
{
    // Ctrl+Shift with the US "=" key yields two candidates: Ctrl+Shift+= from this line and Ctrl++
    // from the one below, where Shift is used up in making the plus.
    QList<QKeyCombination> keys{QKeyCombination(held, qtKey(key.plain))};
    // Letters are kept out by the second condition, as both their characters name one key.
    // Otherwise Ctrl+Shift+Z would also count as Ctrl+Z and fire Undo together with Redo.
    if (held.testFlag(Qt::ShiftModifier) && qtKey(key.shifted) != qtKey(key.plain))
        keys << QKeyCombination(held & ~Qt::ShiftModifier, qtKey(key.shifted));
    return keys;
}

// Every shortcut of the menus that the press fires, by the name of its item.
QStringList itemsFiredBy(const MenuBar1& menus, const KeyCap& key, Qt::KeyboardModifiers held)
{
    // Only single-chord sequences are compared. The count is tested first, so an empty sequence is
    // never indexed.
    QStringList fired;
    for (const QAction* item : menus.BuiltItems())
        for (const QKeySequence& sequence : item->shortcuts())
            if (sequence.count() == 1 && matchedAs(key, held).contains(sequence[0]))
                fired << item->objectName();
    return fired;
}

std::vector<Qt::KeyboardModifiers> everyModifierSet()
{
    std::vector<Qt::KeyboardModifiers> sets;
    // Each of the four low bits switches one modifier, so 0 to 15 covers every combination: 5 is
    // binary 0101, which is Shift with Alt.
    for (int bits = 0; bits < 16; ++bits)
        sets.push_back(Qt::KeyboardModifiers::fromInt((bits & 1 ? int(Qt::ShiftModifier) : 0)
                                                      | (bits & 2 ? int(Qt::ControlModifier) : 0)
                                                      | (bits & 4 ? int(Qt::AltModifier) : 0)
                                                      | (bits & 8 ? int(Qt::MetaModifier) : 0)));
    return sets;
}

TEST_F(MenuBar1Test, NoKeyPressMatchesTwoShortcutsAndEveryShortcutFiresFromSomePressOnEachLayout)
{
    for (const Layout* keyboard : {&us, &german}) {
        SCOPED_TRACE(keyboard->name);
        // Started afresh for each layout, so a shortcut reachable on the US keyboard alone still
        // fails for the German one.
        QSet<QString> reached;
        for (const KeyCap& key : keyboard->keys)
            for (const Qt::KeyboardModifiers held : everyModifierSet()) {
                const QStringList fired = itemsFiredBy(menus(), key, held);
                // Zero is allowed, since many presses belong to no shortcut; two would be
                // ambiguous.
                EXPECT_LE(fired.size(), 1)
                    << QKeySequence(QKeyCombination(held, qtKey(key.plain))).toString().toStdString() << " matches "
                    << fired.join(QStringLiteral(", ")).toStdString();
                for (const QString& name : fired)
                    reached << name;
            }
        // Items without a shortcut pass at once; the rest must have been fired by some press in
        // the loops above.
        for (const QAction* item : menus().BuiltItems())
            EXPECT_TRUE(item->shortcut().isEmpty() || reached.contains(item->objectName()))
                << item->objectName().toStdString();
    }
}

// Shows why the item takes "Ctrl++". A German keyboard types "=" only with Shift+0, so no press
// there would match Ctrl+Shift+=, but its plus key gives Ctrl++ directly. On a US keyboard, Shift
// with "=" makes the same plus.
TEST_F(MenuBar1Test, ReplaceAndFindNextFiresFromShiftAndEqualsAndFromAPlusKeyAndReplaceFromEquals)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const struct {
        const char* what;
        KeyCap key;
        Qt::KeyboardModifiers held;
        const char* item;
    } presses[]{
        {"Ctrl+Shift+= on a US keyboard", {U'=', U'+'}, ctrl | Qt::ShiftModifier, "FindReplaceFindNext"},
        {"Ctrl and the keypad's plus", {U'+', U'+'}, ctrl, "FindReplaceFindNext"},
        {"Ctrl and a German keyboard's plus key", {U'+', U'*'}, ctrl, "FindReplaceFindNext"},
        {"Ctrl+= on a US keyboard", {U'=', U'+'}, ctrl, "FindReplace"},
        {"Ctrl+Shift+0 on a German keyboard, which types =", {U'0', U'='}, ctrl | Qt::ShiftModifier, "FindReplace"},
    };
    // The joined names must equal the one expected name, so a press that fires nothing, or a
    // second item as well, fails too.
    for (const auto& press : presses)
        EXPECT_EQ(itemsFiredBy(menus(), press.key, press.held).join(QStringLiteral(", ")).toStdString(), press.item)
            << press.what;
}

} // namespace

/*
 * Checks the control's Cut, Copy, Paste, Delete and Select All in the two places they appear: the
 * QActions registered by name in EditMenuItems, and the context menu the control fills. The
 * registered actions are enabled or disabled by Event_EnableMenuItems. The context menu is read
 * through a chooser given to PopupMenu, which answers in the user's place. Registry, chooser and
 * clipboard outlive a single test, so the fixture resets all three around each one.
 */
#include "../EditorFixture.h"

#include "editor/input/EditMenuItems.h"
#include "platform/PopupMenu.h"
#include "platform/TextConvert.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <optional>

namespace {
class CodeEditorMenusTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Text left on the clipboard by an earlier test would turn Paste on.
        QGuiApplication::clipboard()->clear();
        // Registered in other letter cases than the control asks for.
        EditMenuItems::add(QStringLiteral("editcut"), &cut);
        EditMenuItems::add(QStringLiteral("EDITCOPY"), &copy);
        EditMenuItems::add(QStringLiteral("EditPaste"), &paste);
        EditMenuItems::add(QStringLiteral("editClear"), &clear);
        EditMenuItems::add(QStringLiteral("EditSelectAll"), &selectAll);
    }
    void TearDown() override
    {
        // The registry holds the addresses of this fixture's members, so it is emptied here,
        // before they are destroyed.
        EditMenuItems::removeAll();
        // The last chooser refers to locals of a contextMenu call that has returned, so it must
        // not reach the next test.
        PopupMenu::setChooser({});
        QGuiApplication::clipboard()->clear();
        EditorFixture::TearDown();
    }

    // The menu the contextual click shows, one entry per item ("-" for a separator, "(off)" after a
    // disabled item); it is dismissed, or the item of that text chosen.
    std::vector<QString> contextMenu(const QString& choose = {})
    {
        std::vector<QString> shown;
        // Runs inside ShowContextualMenu, so shown is complete when that call returns. Returning
        // null dismisses the menu.
        PopupMenu::setChooser([&](QMenu& menu, const QPoint&) -> QAction* {
            QAction* chosen = nullptr;
            for (QAction* item : menu.actions()) {
                shown.push_back(item->isSeparator() ? QStringLiteral("-")
                                                    : item->text() + (item->isEnabled() ? "" : " (off)"));
                // Compared with the bare text, without the "(off)" that is added only to the list.
                if (!choose.isEmpty() && item->text() == choose)
                    chosen = item;
            }
            return chosen;
        });
        editor->ShowContextualMenu(10, 5);
        return shown;
    }

    QAction cut{QStringLiteral("Cut")};
    QAction copy{QStringLiteral("Copy")};
    QAction paste{QStringLiteral("Paste")};
    // The item registered as editClear carries the label Delete.
    QAction clear{QStringLiteral("Delete")};
    QAction selectAll{QStringLiteral("Select All")};
};
} // namespace

TEST_F(CodeEditorMenusTest, TheEditItemsFollowTheSelectionTheTextAndTheClipboard)
{
    struct Case {
        const char* what;
        std::u32string text;
        int selLength;
        bool readOnly;
        std::optional<QString> clipboard;
        // Select All's state before the call. With an empty text the call leaves it alone, so the
        // last two rows differ only in this value and expect it back unchanged.
        bool selectAllBefore;
        bool selection;  // Cut, Copy and Delete
        bool pasteOn;
        bool selectAllOn;
    };
    const Case cases[] = {
        {"a selection, text on the clipboard", U"abc", 2, false, QStringLiteral("x"), false, true, true, true},
        {"no selection, nothing on the clipboard", U"abc", 0, false, std::nullopt, false, false, false, true},
        {"read-only plays no part", U"abc", 2, true, std::nullopt, false, true, false, true},
        {"an empty text leaves Select All on", U"", 0, false, std::nullopt, true, false, false, true},
        {"an empty text leaves Select All off", U"", 0, false, std::nullopt, false, false, false, false},
    };
    for (const Case& c : cases) {
        load(c.text);
        editor->setReadOnly(c.readOnly);
        editor->changeSelection(0, c.selLength, false);
        QGuiApplication::clipboard()->clear();
        if (c.clipboard)
            QGuiApplication::clipboard()->setText(*c.clipboard);
        // Cut, Copy and Delete start as the opposite of what the row expects, so an item the call
        // forgot to set fails the test. Paste starts the same way: in the second row it is on and
        // has to be turned off.
        for (QAction* item : {&cut, &copy, &paste, &clear})
            item->setEnabled(!c.selection);
        selectAll.setEnabled(c.selectAllBefore);
        // Stays empty if the handler is never called, which fails the comparison below just as a
        // wrong value does.
        std::optional<bool> copyWhenTold;
        // Copy started out wrong, so a handler called before the items are set would record the
        // opposite of c.selection.
        editor->events.EnableMenuItems = [&](CodeEditor&) { copyWhenTold = copy.isEnabled(); };

        editor->Event_EnableMenuItems();
        EXPECT_EQ(cut.isEnabled(), c.selection) << c.what;
        EXPECT_EQ(copy.isEnabled(), c.selection) << c.what;
        EXPECT_EQ(clear.isEnabled(), c.selection) << c.what;
        EXPECT_EQ(paste.isEnabled(), c.pasteOn) << c.what;
        EXPECT_EQ(selectAll.isEnabled(), c.selectAllOn) << c.what;
        // The owner hears of it once the control's items are set.
        EXPECT_EQ(copyWhenTold, std::optional<bool>(c.selection)) << c.what;
    }
}

TEST_F(CodeEditorMenusTest, TheContextMenuAddsTheEditItemsAfterTheOwnersUnlessTheOwnerTookIt)
{
    load(U"some text");
    // Nothing is selected and the clipboard is empty, which leaves only Select All on. With no
    // owner's items there is no separator at the top.
    EXPECT_EQ(contextMenu(), (std::vector<QString>{"Cut (off)", "Copy (off)", "Paste (off)", "Delete (off)", "-",
                                                   "Select All"}));

    bool ownerTakesIt = false;
    // Returning false lets the control add its edit items below the owner's, after a separator.
    // Returning true keeps them out, and the menu is still shown with what the owner added.
    editor->events.ConstructContextualMenu = [&](CodeEditor&, QMenu& base, int x, int y) {
        base.addAction(QStringLiteral("Owner %1,%2").arg(x).arg(y));
        return ownerTakesIt;
    };
    editor->changeSelection(0, 4, false);
    EXPECT_EQ(contextMenu(),
              (std::vector<QString>{"Owner 10,5", "-", "Cut", "Copy", "Paste (off)", "Delete", "-", "Select All"}));
    ownerTakesIt = true;
    EXPECT_EQ(contextMenu(), (std::vector<QString>{"Owner 10,5"}));
}

// Each step builds on the one before: Cut takes the five characters "some " and leaves "text",
// Select All covers those 4, and Paste puts "some " in their place.
TEST_F(CodeEditorMenusTest, ChoosingACopyRunsTheControlsCommand)
{
    load(U"some text");
    editor->changeSelection(0, 5, false);
    contextMenu(QStringLiteral("Cut"));
    EXPECT_EQ(editor->Text(), U"text");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("some "));

    contextMenu(QStringLiteral("Select All"));
    EXPECT_EQ(editor->SelLength(), 4);
    contextMenu(QStringLiteral("Paste"));
    EXPECT_EQ(editor->Text(), U"some ");
}

TEST_F(CodeEditorMenusTest, ItemsAreFoundByNameWithLetterCaseIgnoredWhileTheyLive)
{
    EXPECT_EQ(EditMenuItems::find(QStringLiteral("EditCut")), &cut);
    EXPECT_EQ(EditMenuItems::find(QStringLiteral("EDITSELECTALL")), &selectAll);
    EXPECT_EQ(EditMenuItems::find(QStringLiteral("EditUndo")), nullptr);
    {
        QAction passing{QStringLiteral("Passing")};
        // The same name in another letter case replaces the entry for cut instead of adding a
        // second one.
        EditMenuItems::add(QStringLiteral("EditCut"), &passing);
        EXPECT_EQ(EditMenuItems::find(QStringLiteral("editcut")), &passing);
    }
    // Destroying passing removed its entry, and the replaced cut does not come back.
    EXPECT_EQ(EditMenuItems::find(QStringLiteral("EditCut")), nullptr);
}

// Browsing the tree in the help window and the colours of an entry shown.

#include "tests/help/HelpFixture.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <gtest/gtest.h>

namespace {

using helpfixture::childNames;
using helpfixture::nodeAt;

class HelpWinBrowseTest : public HelpWinFixture {
protected:
    // The colour and weight of each character of the entry text shown.
    struct Look {
        // Red, green and blue only; the alpha bits are masked off so that it compares with the
        // window's colour constants.
        QRgb colour;
        bool bold;
    };

    // Positions count the same in the plain text and in the document, in UTF-16 units with a line
    // break as one, so an index into toPlainText() can be passed as it is.
    Look lookAt(int position) const
    {
        QTextCursor cursor(window->dtf()->document());
        cursor.setPosition(position + 1);
        const QTextCharFormat format = cursor.charFormat(); // of the character before the cursor
        // A character without a foreground of its own counts as black.
        const QRgb colour = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().rgb() & 0xFFFFFF
                                                                            : 0x000000;
        return {colour, format.fontWeight() >= QFont::Bold};
    }

    // The characters of the shown text in that colour, as one string with "|" between runs.
    QString inColour(QRgb colour) const
    {
        const QString text = window->dtf()->toPlainText();
        QString runs;
        bool inRun = false;
        for (int i = 0; i < text.size(); ++i) {
            const bool coloured = lookAt(i).colour == colour;
            // The bar goes in only when a new run starts after an earlier one, so "FUNCTION
            // width() AS INTEGER" gives "FUNCTION|INTEGER" for the type words.
            if (coloured && !inRun && !runs.isEmpty())
                runs += '|';
            if (coloured)
                runs += text[i];
            inRun = coloured;
        }
        return runs;
    }

    // Gathers the bold characters of the whole text, so bold beyond the first line would show up
    // in the result and fail the comparison.
    QString firstLineBold() const
    {
        const QString text = window->dtf()->toPlainText();
        QString bold;
        for (int i = 0; i < text.size(); ++i) {
            if (lookAt(i).bold)
                bold += text[i];
        }
        return bold;
    }

    // Lists the node's group first, because choose() can only select a row that is in the list.
    // The node must come from the tree of the open window.
    void show(HelpData* node)
    {
        HelpData* const parent = node->mParent;
        window->UpdateList(parent);
        choose(node->mName);
    }

    // The window owns these nodes, so a pointer from here is void once open() makes a new window.
    HelpData* node(const QStringList& path) const { return nodeAt(window->mHelp.get(), path); }
};

// One walk down and up again; each step starts from the state the last one left, so the order of
// the steps matters.
TEST_F(HelpWinBrowseTest, GroupsOpenWithOverviewFirstAndBackGoesUpToTheTopLevel)
{
    HelpWin& w = open();
    const QStringList top = childNames(w.mHelp.get());
    EXPECT_EQ(listed(), top);

    choose("Events");
    EXPECT_EQ(listed(), (QStringList{"Overview", "Ding", "tap"})) << "Overview first though it is the second key";
    EXPECT_EQ(w.dlv()->text(), "Events");
    EXPECT_TRUE(w.uppPB()->isEnabled());

    w.uppPB()->click();
    chooseAll({"GUI Classes", "Button"});
    EXPECT_EQ(listed(), (QStringList{"Overview", "Label", "setTitle", "width"}));
    choose("width");
    EXPECT_EQ(w.dlv()->text(), "Button > width");
    EXPECT_EQ(w.mLastSelect, "width");
    EXPECT_EQ(listed(), (QStringList{"Overview", "Label", "setTitle", "width"})) << "the list stays";

    // Planted here so that the check below can tell that Back clears it.
    w.mSearched = "points";
    w.uppPB()->click();
    EXPECT_EQ(listed(), (QStringList{"Button", "Slider"}));
    EXPECT_EQ(w.dlv()->text(), "GUI Classes");
    EXPECT_EQ(w.dtf()->toPlainText(), "") << "Back clears the entry";
    EXPECT_EQ(w.mSearched, "");
    EXPECT_EQ(w.mLastSelect, "");

    w.uppPB()->click();
    EXPECT_EQ(listed(), top);
    EXPECT_EQ(w.dlv()->text(), "");
    EXPECT_FALSE(w.uppPB()->isEnabled());
    w.uppPB()->click(); // disabled at the top: nothing happens
    EXPECT_EQ(w.mTarget, w.mHelp.get());

    choose("Documentation");
    // The part before " > " is the name of the group, which is empty for the root; compare "Button
    // > width" above.
    EXPECT_EQ(w.dlv()->text(), " > Documentation");
    EXPECT_EQ(w.dtf()->toPlainText(), node({"Documentation"})->mData);
    choose("Events");
    EXPECT_EQ(w.dtf()->toPlainText(), node({"Documentation"})->mData) << "opening a group keeps the entry shown";
}

TEST_F(HelpWinBrowseTest, ADeclarationIsColouredWordByWordAndItsFirstLineIsBold)
{
    open();
    show(node({"GUI Classes", "Button", "width"}));
    // "FUNCTION width() AS INTEGER": the type words blue, " AS " green, the name red.
    EXPECT_EQ(inColour(HelpWin::basicWordColor), "FUNCTION|INTEGER");
    EXPECT_EQ(inColour(HelpWin::asColor), " AS ");
    // The second "width" is in the description, so the name is coloured beyond the declaration
    // too.
    EXPECT_EQ(inColour(HelpWin::nameColor), "width|width");
    EXPECT_EQ(firstLineBold(), "FUNCTION width() AS INTEGER");

    // The colouring is by substring, and the name wins over the type words.
    show(node({"Functions", "LEN"}));
    // The three hits are the declaration, the start of "LENGTH" and the call in the example.
    EXPECT_EQ(inColour(HelpWin::nameColor), "LEN|LEN|LEN");
    EXPECT_EQ(inColour(HelpWin::basicWordColor), "STRING|INTEGER");
    show(node({"Events", "tap"}));
    // "control" in the description stays uncoloured, as only the spelling "Control" counts as a
    // type word.
    EXPECT_EQ(inColour(HelpWin::basicWordColor), "SUB|Control|DOUBLE");
}

// MID has no blank second line, so its "AS STRING" stays uncoloured although it reads like a
// declaration.
TEST_F(HelpWinBrowseTest, ShortEntriesAndOverviewsGetOnlyTheirNameAndABoldFirstLine)
{
    open();
    const struct {
        QStringList path;
        QString red;
        QString bold;
    } cases[]{
        {{"Functions", "MID"}, "MID", "MID(s AS STRING, start AS INTEGER)"},
        {{"Events", "Overview"}, "OVERVIEW", "Events are subroutines the program names; the system calls them."},
        {{"Documentation"}, "Documentation", "The full manual is at https://example.com/manual."},
    };
    for (const auto& c : cases) {
        show(node(c.path));
        EXPECT_EQ(inColour(HelpWin::basicWordColor), "") << c.red.toStdString();
        EXPECT_EQ(inColour(HelpWin::asColor), "") << c.red.toStdString();
        // The Documentation text does not contain its own name, so no red is expected; its red
        // field only labels the messages above.
        EXPECT_EQ(inColour(HelpWin::nameColor), c.path.last() == "Documentation" ? "" : c.red);
        EXPECT_EQ(firstLineBold(), c.bold);
    }
}

TEST_F(HelpWinBrowseTest, TheLastSearchIsHighlightedExactlyWithItsGroupsAndEveryPatternEnds)
{
    HelpWin& w = open();
    const struct {
        const char* pattern;
        QStringList path;
        QString magenta;
    } cases[]{
        // After typographic quotes, a Greek letter and a character beyond 16 bits.
        {"test", {"GUI Classes", "Slider", "Overview"}, "test"},
        // A group outside the match is coloured too.
        {"drag(?=(\\W+α))", {"GUI Classes", "Slider", "Overview"}, "drag” α"},
        // Empty matches colour nothing and the loop ends; x* colours its runs only.
        {"\\b", {"Events", "Ding"}, ""},
        {"g*", {"Events", "Ding"}, "g|G|g|g"},
        {"^", {"Statements", "PRINT"}, ""},
    };
    for (const auto& c : cases) {
        // Set before the entry is shown, since the search is coloured while the entry is put up.
        // The four runs of "g*" in Ding come from "Ding", "INTEGER" and "rings" twice, so letter
        // case does not count.
        w.mSearched = c.pattern;
        show(node(c.path));
        EXPECT_EQ(inColour(HelpWin::searchColor), c.magenta) << c.pattern;
    }
}

TEST_F(HelpWinBrowseTest, AnEntryWithoutANameIsShownWithoutLookingForIt)
{
    HelpWin& w = open();
    HelpData nameless(w.mHelp.get());
    nameless.mData = "FUNCTION f() AS LONG\n\nNo name to find.";
    // Handed over directly, not through the list as in show().
    w.UpdateData(&nameless);
    EXPECT_EQ(w.dtf()->toPlainText(), nameless.mData);
    // An empty string is found at every position, so looking for it would never run out of
    // matches; the type words must still be coloured.
    EXPECT_EQ(inColour(HelpWin::nameColor), "");
    EXPECT_EQ(inColour(HelpWin::basicWordColor), "FUNCTION|LONG");
}

} // namespace

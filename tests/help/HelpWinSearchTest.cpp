// Searching the help tree: the pattern the option boxes make, the literal prefilter, the hits
// and their labels, what is selected afterwards, and terms that are no valid expression.

#include "tests/help/HelpFixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using helpfixture::childNames;

class HelpWinSearchTest : public HelpWinFixture {
protected:
    // Runs the search for a term as the timer would, without waiting for it.
    void search(const QString& term)
    {
        window->ftf()->setText(term);
        window->SearchChange()->stop();
        window->mChangeSearch = true;
        window->DoFind();
    }

    // The hit labels for a term without the selection that follows them.
    QStringList hits(const QString& term)
    {
        window->dlb()->clear();
        window->DoFind(window->mHelp.get(), term);
        return listed();
    }

    void setOptions(bool word, bool begin, bool end)
    {
        window->SopCb(HelpWin::Word)->setChecked(word);
        window->SopCb(HelpWin::Begin)->setChecked(begin);
        window->SopCb(HelpWin::End)->setChecked(end);
    }
};

TEST_F(HelpWinSearchTest, TheOptionBoxesAddWordBoundariesToTheTerm)
{
    HelpWin& w = open();
    const struct {
        bool word, begin, end;
        QString pattern;
    } cases[]{
        {true, false, false, "\\bSUB\\b"}, {true, true, true, "\\bSUB\\b"}, {true, true, false, "\\bSUB\\b"},
        {false, true, true, "SUB"},        {false, true, false, "\\bSUB"}, {false, false, true, "SUB\\b"},
        {false, false, false, "SUB"},
    };
    for (const auto& c : cases) {
        setOptions(c.word, c.begin, c.end);
        EXPECT_EQ(w.searchPattern("SUB"), c.pattern) << c.word << c.begin << c.end;
    }
}

TEST_F(HelpWinSearchTest, HitsAreLabelledWithTheirParentAndListedDepthFirstInKeyOrder)
{
    HelpWin& w = open();
    // A class before its members, Overview where its key stands; a category under the root
    // begins with ".".
    EXPECT_EQ(hits("Button"), (QStringList{"GUI Classes.Button", "Button.Label", "Button.Overview", "Button.setTitle",
                                           "Button.width"}));
    EXPECT_EQ(hits("Events"), (QStringList{".Events", "Events.Overview"}));
    EXPECT_EQ(hits("title"), (QStringList{"Button.setTitle"}));
    // Letter case is ignored by the prefilter and the expression alike.
    EXPECT_EQ(hits("B.SETtitle"), (QStringList{"Button.setTitle"}));
    EXPECT_EQ(w.mSearched, "B.SETtitle");

    // "sub" passes the prefilter in Ding ("subtotal"), PRINT ("sub" quoted) and both SUBs, but with
    // Word on only whole words count.
    setOptions(true, false, false);
    EXPECT_EQ(hits("SUB"), (QStringList{"Events.Ding", "Events.tap", "Button.setTitle", "Statements.PRINT"}));
    EXPECT_EQ(hits("subtotal"), (QStringList{"Events.Ding"}));
    setOptions(false, false, true);
    EXPECT_EQ(hits("subtot"), (QStringList{}));
}

TEST_F(HelpWinSearchTest, AnExpressionIsTriedOnlyWhereItsLiteralTextStands)
{
    HelpWin& w = open();
    w.mSearched = "earlier";
    // "P.INT" would match PRINT, but its literal text stands nowhere.
    search("P.INT");
    EXPECT_EQ(listed(), (QStringList{}));
    EXPECT_EQ(w.dtf()->toPlainText(), "");
    EXPECT_EQ(w.mSearched, "earlier") << "a term found nowhere keeps the last pattern";
    // Where it does, the expression decides: "x*y" is quoted in setTitle and matches there.
    EXPECT_EQ(hits("x*y"), (QStringList{"Button.setTitle"}));
}

TEST_F(HelpWinSearchTest, AnInvalidExpressionFindsNothingAndIsNotKept)
{
    HelpWin& w = open();
    search("width");
    ASSERT_EQ(w.mSearched, "width");
    // "PRINT(x)" stands in the PRINT entry, so "Print(" passes the prefilter.
    search("Print(");
    EXPECT_EQ(listed(), (QStringList{}));
    EXPECT_EQ(w.mSearched, "width");
    EXPECT_EQ(w.dtf()->toPlainText(), "");

    // Entries shown afterwards highlight the last valid pattern as before.
    w.UpdateList(w.mHelp.get());
    choose("GUI Classes");
    choose("Button");
    choose("width");
    EXPECT_EQ(w.dlv()->text(), "Button > width");
}

TEST_F(HelpWinSearchTest, TheEntryShownLastIsSelectedAgainElseTheFirstHit)
{
    HelpWin& w = open();
    // An entry chosen while browsing has its bare name, which no hit label equals.
    chooseAll({"GUI Classes", "Button", "setTitle"});
    ASSERT_EQ(w.mLastSelect, "setTitle");
    search("the");
    const QStringList found = listed();
    ASSERT_GE(found.size(), 3);
    EXPECT_EQ(w.dlb()->currentRow(), 0);
    EXPECT_EQ(found.first(), ".Documentation");
    EXPECT_EQ(w.dlv()->text(), " > Documentation");

    // Chosen from the hits, it is found again by the next search.
    choose("Button.width");
    EXPECT_EQ(w.mLastSelect, "Button.width");
    search("button");
    EXPECT_EQ(w.dlb()->currentItem()->text(), "Button.width");
    EXPECT_EQ(w.dlv()->text(), "Button > width");
    EXPECT_EQ(w.mTarget->mName, "Button") << "the search does not change the listed node";
}

TEST_F(HelpWinSearchTest, AGroupSelectedAsTheFirstHitIsOpened)
{
    HelpWin& w = open();
    search("Slider");
    EXPECT_EQ(listed(), (QStringList{"Overview"}));
    EXPECT_EQ(w.mTarget->mName, "Slider");
    EXPECT_TRUE(w.uppPB()->isEnabled());
    w.uppPB()->click();
    EXPECT_EQ(w.dlv()->text(), "GUI Classes");
}

TEST_F(HelpWinSearchTest, AnEmptyTermListsTheNodeAgainAndKeepsThePattern)
{
    HelpWin& w = open();
    choose("Functions");
    search("length");
    ASSERT_EQ(w.dlv()->text(), "Functions > LEN");
    EXPECT_EQ(w.mSearched, "length");
    search("");
    EXPECT_EQ(listed(), (QStringList{"LEN", "MID"}));
    EXPECT_EQ(w.dtf()->toPlainText(), "");
    EXPECT_EQ(w.mSearched, "length");
    choose("LEN");
    EXPECT_FALSE(w.dtf()->toPlainText().isEmpty());
}

} // namespace

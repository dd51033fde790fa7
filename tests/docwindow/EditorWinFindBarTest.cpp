#include "tests/docwindow/EditorWinFixture.h"

#include "docwindow/PictureButton.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {
struct Row {
    QString position;
    QString line;
    int offset;
};
} // namespace

class EditorWinFindBarTest : public EditorWinFixture {
protected:
    // Types the term into the find field and waits until its results are all listed.
    std::vector<Row> find(const QString& term)
    {
        win->FindTF()->setText(term);
        EXPECT_TRUE(waitInEventLoop(
            [this] { return !win->FindTimer()->isActive() && !win->FindingTimer()->isActive(); }));
        std::vector<Row> rows;
        QTreeWidget* const list = win->mlb();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            rows.push_back({item->text(0), item->text(1), item->data(0, Qt::UserRole).toInt()});
        }
        return rows;
    }

    // The picture of a listed row's line column.
    QImage lineCell(int row) const
    {
        QTreeWidget* const list = win->mlb();
        const QImage rows = list->viewport()->grab().toImage();
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        return rows.copy(QRect(list->columnViewportPosition(1), rect.y(), list->columnWidth(1), rect.height()));
    }
};

TEST_F(EditorWinFindBarTest, TheTermIsFoundLiterallyIgnoringCaseWithLineColumnAndLineText)
{
    load(U"axb a.b\nIF (x) THEN\n  cost$ = \"$\"\nprint 1: Print 2\nZ\u00E9\u00E9 PRINT\nlast print");
    struct Case {
        const char* term;
        std::vector<Row> rows;
    };
    const std::vector<Case> cases = {
        {"a.b", {{" 1 : 5", "axb a.b", 4}}},
        {"(x)", {{" 2 : 4", "IF (x) THEN", 11}}},
        {"$", {{" 3 : 7", "  cost$ = \"$\"", 26}, {" 3 : 12", "  cost$ = \"$\"", 31}}},
        // Two on one line, one after letters beyond ASCII, one on the last line without a line end.
        {"print",
         {{" 4 : 1", "print 1: Print 2", 34},
          {" 4 : 10", "print 1: Print 2", 43},
          {" 5 : 5", "Z\u00E9\u00E9 PRINT", 55},
          {" 6 : 6", "last print", 66}}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        const std::vector<Row> rows = find(QString::fromUtf8(c.term));
        ASSERT_EQ(rows.size(), c.rows.size()) << c.term;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].position, c.rows[i].position) << c.term << " row " << i;
            EXPECT_EQ(rows[i].line, c.rows[i].line) << c.term << " row " << i;
            EXPECT_EQ(rows[i].offset, c.rows[i].offset) << c.term << " row " << i;
        }
    }
}

// A line break of the term matches any one line ending, whole, so a hit may be longer or shorter
// than the term: choosing its row selects the hit, never half of a CR+LF.
TEST_F(EditorWinFindBarTest, ARowOfAHitWithALineBreakSelectsTheWholeHit)
{
    load(U"a\nNext\r\nb\r\nNext\rNext\r\n");
    const std::vector<Row> rows = find(QStringLiteral("\nN"));
    ASSERT_EQ(rows.size(), 3u);
    const std::u32string hits[]{U"\nN", U"\r\nN", U"\rN"};
    QTreeWidget* const list = win->mlb();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        list->setCurrentItem(list->topLevelItem(row));
        EXPECT_EQ(field().SelStart(), rows[static_cast<std::size_t>(row)].offset);
        EXPECT_EQ(field().SelText(), hits[row]);
    }
    EXPECT_EQ(rows[1].position, " 3 : 2");
    EXPECT_EQ(rows[1].offset, 9);
}

TEST_F(EditorWinFindBarTest, ChoosingARowSelectsTheMatchAndEvenRowsAreTinted)
{
    load(U"PRINT 1\nPRINT 2\nx = 3\nprint 4\n");
    ASSERT_EQ(find(QStringLiteral("Print")).size(), 3u);
    QTreeWidget* const list = win->mlb();
    EXPECT_EQ(list->topLevelItem(0)->background(1).color(), toQColor(EditorWin::evenResultRowColor));
    EXPECT_EQ(list->topLevelItem(1)->background(1).style(), Qt::NoBrush);
    EXPECT_EQ(list->topLevelItem(2)->background(0).color(), toQColor(EditorWin::evenResultRowColor));

    list->setCurrentItem(list->topLevelItem(2));
    EXPECT_EQ(field().SelStart(), 22);
    EXPECT_EQ(field().SelLength(), 5);
    EXPECT_EQ(field().SelText(), U"print");
}

TEST_F(EditorWinFindBarTest, ARowWhoseMatchIsFoldedAwayShowsItsLineAndSelectsExactlyTheMatch)
{
    // Every "amt" lies in a folded block after Fold All; the one on line 3 in two.
    load(U"Sub Reorder()\n"
         "  Dim amt As Integer\n"
         "  If amt > 0 Then\n"
         "    amt = amt + 1\n"
         "  End If\n"
         "End Sub\n"
         "\n"
         "Function Discount()\n"
         "  Return amt\n"
         "End Function\n");
    field().ComputeIndentation();
    ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }));
    const std::vector<Row> rows = find(QStringLiteral("amt"));
    ASSERT_EQ(rows.size(), 5u);
    const std::shared_ptr<LineManager> table = field().private_lines();
    QTreeWidget* const list = win->mlb();
    for (const bool fromBefore : {true, false}) {
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            SCOPED_TRACE(std::to_string(row) + (fromBefore ? ", selection before it" : ", selection after it"));
            field().UnfoldAllLines();
            field().FoldAllLines();
            const int offset = rows[static_cast<std::size_t>(row)].offset;
            const int line = field().LineNumAtCharPos(offset);
            ASSERT_FALSE(table->getLine(line)->visible());
            list->setCurrentItem(nullptr);
            field().setSelStart(fromBefore ? 0 : field().TextLength());
            list->setCurrentItem(list->topLevelItem(row));
            EXPECT_EQ(field().SelStart(), offset);
            EXPECT_EQ(field().SelLength(), 3);
            EXPECT_EQ(field().SelText(), U"amt");
            EXPECT_TRUE(table->getLine(line)->visible());
        }
    }
}

TEST_F(EditorWinFindBarTest, ClearingTheFieldStopsTheSearchAndEmptiesTheList)
{
    load(U"PRINT 1\nPRINT 2\n");
    ASSERT_EQ(find(QStringLiteral("PRINT")).size(), 2u);

    // A change within the wait starts no search for the text given up.
    win->FindTF()->setText(QStringLiteral("PR"));
    EXPECT_TRUE(win->FindTimer()->isActive());
    EXPECT_EQ(win->mlb()->topLevelItemCount(), 0);
    win->FindEraseBtn_MouseDown(1, 1);
    EXPECT_TRUE(win->FindTF()->text().isEmpty());
    EXPECT_FALSE(win->FindTimer()->isActive());
    waitInEventLoop([] { return false; }, 2 * EditorWin::findDelayMs);
    EXPECT_EQ(win->mlb()->topLevelItemCount(), 0);

    // During the listing as well: the rest of the walk is dropped.
    win->FindTF()->setText(QStringLiteral("PRINT"));
    ASSERT_TRUE(waitInEventLoop([this] { return win->FindingTimer()->isActive(); }));
    win->FindEraseBtn_MouseDown(1, 1);
    EXPECT_FALSE(win->FindingTimer()->isActive());
    EXPECT_EQ(win->mlb()->topLevelItemCount(), 0);
}

// The list lays a row out with Qt's text layout, which breaks a line at U+2028: the row of a line
// holding one shows the whole line on its one row, the character as the box a U+0000 gets.
TEST_F(EditorWinFindBarTest, ARowShowsAllOfALineThatHoldsALineSeparator)
{
    load(U"q\u2028W rest\nrest\nq" + std::u32string(1, U'\0') + U"W rest");
    ASSERT_EQ(find(QStringLiteral("rest")).size(), 3u);
    // Rows 0 and 2 share their background.
    EXPECT_EQ(lineCell(0), lineCell(2));
}

// The list used to lay a row out as one right-to-left aware paragraph, reversing Hebrew and what
// follows an override. A row shows its line in stored order, left to right, as the view does: as
// the same line would show with a left-to-right override before it, and with an override inside it
// changing nothing.
TEST_F(EditorWinFindBarTest, ARowShowsItsLineInStoredOrderAsTheViewDoes)
{
    const struct {
        const char* what;
        std::u32string line;
        std::u32string like;
    } cases[]{
        {"Hebrew", U"q\u05D0\u05D1\u05D2cd rest", U"q\u202D\u05D0\u05D1\u05D2cd rest"},
        {"an override", U"q\u202Ecdef rest", U"qcdef rest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.line + U"\nrest\n" + c.like);
        ASSERT_EQ(find(QStringLiteral("rest")).size(), 3u);
        EXPECT_EQ(lineCell(0), lineCell(2));
    }
}

#include "tests/docwindow/EditorWinFixture.h"

#include "docwindow/GoForNavi.h"
#include "docwindow/PictureButton.h"
#include "docwindow/WindowPictures.h"
#include "platform/Beep.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sstream>
#include <string>

namespace {
constexpr int lineCount = 200;
} // namespace

// A window with 200 lines "line 1" to "line 200", its caret put on a line first.
class EditorWinNaviTest : public EditorWinFixture {
protected:
    void SetUp() override
    {
        EditorWinFixture::SetUp();
        std::u32string text;
        for (int i = 1; i <= lineCount; ++i)
            text += U"line " + TextConvert::toU32(QString::number(i)) + U"\n";
        load(text);
        ASSERT_FALSE(GoBacksmall().isNull());
        ASSERT_FALSE(GoForwardsmall().isNull());
    }

    void caretTo(int line) { field().setSelStart(field().CharPosAtLineNum(line)); }

    // What the find bar does when a result is picked: the view, the result's start and length,
    // then the jump.
    void pick(int line)
    {
        field().setScrollPosition(line - 5);
        caretTo(line);
        field().setSelLength(4);
        win->DoNaviSet(line, -1, QString());
    }

    // The line selected whole (without its line end); -1 when the selection is no whole line.
    int selectedLine()
    {
        const int line = field().LineNumAtCharPos(field().SelStart());
        const std::u32string expected = U"line " + TextConvert::toU32(QString::number(line + 1));
        if (field().SelStart() != field().CharPosAtLineNum(line) || field().SelText() != expected)
            return -1;
        return line;
    }

    // The history's lines from its first entry, and the current entry's place among them.
    std::vector<int> history(int& current)
    {
        std::vector<int> lines;
        current = -1;
        for (const GoForNavi* entry = win->mNaviFirst.get(); entry; entry = entry->mChild.get()) {
            if (entry == win->mNavi)
                current = static_cast<int>(lines.size());
            lines.push_back(entry->mLine);
        }
        return lines;
    }

    // Each arrow is enabled with its picture, or disabled with its greyed one.
    void expectArrows(bool back, bool forward, const std::string& what)
    {
        EXPECT_EQ(win->NaviBtn(0)->isEnabled(), back) << what;
        EXPECT_EQ(win->NaviBtn(0)->Backdrop().cacheKey(), (back ? GoBacksmall() : GoBacksmallbgdis()).cacheKey()) << what;
        EXPECT_EQ(win->NaviBtn(1)->isEnabled(), forward) << what;
        EXPECT_EQ(win->NaviBtn(1)->Backdrop().cacheKey(),
                  (forward ? GoForwardsmall() : GoForwardsmallsgdis()).cacheKey())
            << what;
    }
};

TEST_F(EditorWinNaviTest, JumpsAndWalksKeepAChainOfLinesWithTheCurrentEntryShownAndTheArrowsSet)
{
    struct Case {
        const char* steps; // "j<line>" picks a result on that line index, "b" back, "f" forward
        std::vector<int> lines;
        int current;
        bool back;
        bool forward;
    };
    // The caret starts on line index 9.
    const Case cases[] = {
        {"j99", {9, 99}, 1, true, false},
        {"j99 b", {9, 99}, 0, false, true},
        {"j99 b f", {9, 99}, 1, true, false},
        {"j99 j150 j40", {9, 99, 150, 40}, 3, true, false},
        {"j99 j150 b j40", {9, 99, 40}, 2, true, false},
        {"j99 j150 j40 b b j7", {9, 99, 7}, 2, true, false},
        {"j99 j150 b b b", {9, 99, 150}, 0, false, true},
        {"j99 j150 f", {9, 99, 150}, 2, true, false},
        {"j99 j150 b b f", {9, 99, 150}, 1, true, true},
    };
    for (const Case& c : cases) {
        win->mNaviFirst.reset();
        win->mNavi = nullptr;
        caretTo(9);
        std::istringstream steps(c.steps);
        std::string step;
        bool walked = false;
        while (steps >> step) {
            walked = step[0] != 'j';
            if (walked)
                win->DoNaviJump(step == "b" ? 0 : 1);
            else
                pick(std::stoi(step.substr(1)));
        }
        int current = -1;
        EXPECT_EQ(history(current), c.lines) << c.steps;
        EXPECT_EQ(current, c.current) << c.steps;
        expectArrows(c.back, c.forward, c.steps);
        // A walk selects the current entry's whole line; a pick leaves the result selected on it.
        const int shown = c.lines[static_cast<std::size_t>(c.current)];
        if (walked) {
            EXPECT_EQ(selectedLine(), shown) << c.steps;
        } else {
            EXPECT_EQ(field().LineNumAtCharPos(field().SelStart()), shown) << c.steps;
        }
    }
}

TEST_F(EditorWinNaviTest, AResultPickedInTheFindBarCanBeWalkedBackToAndForwardFromWithTheArrows)
{
    caretTo(9);
    win->FindTF()->setText(QStringLiteral("line 100"));
    ASSERT_TRUE(waitInEventLoop([this] {
        return !win->FindTimer()->isActive() && !win->FindingTimer()->isActive() && win->mlb()->topLevelItemCount() > 0;
    }));
    ASSERT_EQ(win->mlb()->topLevelItemCount(), 1);
    win->mlb()->topLevelItem(0)->setSelected(true);
    int current = -1;
    EXPECT_EQ(history(current), (std::vector<int>{9, 99}));
    EXPECT_EQ(current, 1);

    const int beeps = Beep::count();
    QTest::mouseClick(win->NaviBtn(0), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(selectedLine(), 9);
    // The 10th line stands five lines below the top: the first line shown is the 5th.
    EXPECT_EQ(field().ScrollPosition(), 4);
    expectArrows(false, true, "back");

    // A disabled arrow takes no click.
    QTest::mouseClick(win->NaviBtn(0), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    history(current);
    EXPECT_EQ(current, 0);

    QTest::mouseClick(win->NaviBtn(1), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(selectedLine(), 99);
    EXPECT_EQ(field().ScrollPosition(), 94);
    expectArrows(true, false, "forward");
    EXPECT_EQ(Beep::count(), beeps);
}

TEST_F(EditorWinNaviTest, AnArrowClickedBeforeTheFirstJumpDoesNothing)
{
    caretTo(30);
    field().setScrollPosition(20);
    const int beeps = Beep::count();
    for (int index : {0, 1}) {
        QTest::mouseClick(win->NaviBtn(index), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        EXPECT_EQ(field().SelStart(), field().CharPosAtLineNum(30)) << index;
        EXPECT_EQ(field().SelLength(), 0) << index;
        EXPECT_EQ(field().ScrollPosition(), 20) << index;
    }
    EXPECT_EQ(Beep::count(), beeps);
    EXPECT_EQ(win->mNavi, nullptr);
    // They still look disabled and still take clicks, as the layout made them.
    EXPECT_EQ(win->NaviBtn(0)->Backdrop().cacheKey(), GoBacksmallbgdis().cacheKey());
    EXPECT_EQ(win->NaviBtn(1)->Backdrop().cacheKey(), GoForwardsmallsgdis().cacheKey());
    EXPECT_TRUE(win->NaviBtn(0)->isEnabled());
    EXPECT_TRUE(win->NaviBtn(1)->isEnabled());
}

TEST_F(EditorWinNaviTest, AFirstJumpBeforeTheCaretLineWasReportedStartsTheHistoryOnTheFirstLine)
{
    // A file just opened: the caret has not moved, so no caret line was reported.
    ASSERT_EQ(win->mLastLineNum, (std::array<int, 4>{0, 0, 0, 0}));
    pick(99);
    int current = -1;
    EXPECT_EQ(history(current), (std::vector<int>{0, 99}));
    const int beeps = Beep::count();
    win->DoNaviJump(0);
    EXPECT_EQ(selectedLine(), 0);
    EXPECT_EQ(field().ScrollPosition(), 0);
    EXPECT_EQ(Beep::count(), beeps);
}

TEST_F(EditorWinNaviTest, ALineThatNoLongerExistsOnlyBeepsAndTheWalkStillHappens)
{
    caretTo(9);
    pick(150);
    pick(20);
    load(U"short\ntext\n");
    caretTo(1);
    const int beeps = Beep::count();
    win->DoNaviJump(0);
    EXPECT_EQ(Beep::count(), beeps + 1);
    EXPECT_EQ(win->mNavi->mLine, 150);
    EXPECT_EQ(field().SelStart(), field().CharPosAtLineNum(1)) << "no line selected";
    expectArrows(true, true, "at the line that is gone");
    win->DoNaviJump(0);
    EXPECT_EQ(win->mNavi->mLine, 9);
    EXPECT_EQ(Beep::count(), beeps + 2);
    expectArrows(false, true, "first entry");
}

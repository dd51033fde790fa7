// Command-Up and Command-Down (to the first and the last line) and Option-Up and Option-Down (a page
// of rows) under folds, where a row may show one line or a whole folded block, and wherever the view
// stands.

#include "tests/docwindow/EditorWinFixture.h"

#include "textmodel/LineManager.h"

#include <QTest>

#include <string>

namespace {

class EditorWinFoldedVerticalMovesTest : public EditorWinFixture {};

constexpr int subCount = 100;
constexpr int linesPerSub = 6;

// Sub S0() to Sub S99(), six lines each and a line end after the last: under Fold All each Sub is
// one row, and the empty last line is shown below them.
std::u32string hundredSubs()
{
    std::u32string text;
    for (int i = 0; i < subCount; ++i) {
        const std::u32string n = TextConvert::toU32(QString::number(i));
        text += U"Sub S" + n + U"()\n  a = " + n + U"\n  b = " + n + U"\n  c = " + n + U"\n  d = " + n
            + U"\nEnd Sub\n";
    }
    return text;
}

TEST_F(EditorWinFoldedVerticalMovesTest, CommandReachesTheFirstAndLastLineAndOptionMovesAPageOfRows)
{
    field().setEnableLineFoldings(true);
    load(hundredSubs());
    field().ComputeIndentation();
    ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }));
    const std::shared_ptr<LineManager> table = field().private_lines();
    const int lastLine = table->Count() - 1;
    ASSERT_EQ(lastLine, subCount * linesPerSub);
    // The caret starts at the start of Sub S50(); a page is the rows the view shows less one.
    constexpr int startSub = 50;
    constexpr int startLine = startSub * linesPerSub;
    const int page = field().MaxVisibleLines() - 1;
    ASSERT_GT(page, 1);
    ASSERT_LT(page, startSub);

    enum class Key { CommandUp, CommandDown, OptionUp, OptionDown };
    enum class View { CaretInView, CaretBelowView, CaretAboveView };
    const struct {
        Key key;
        const char* what;
        Qt::Key qtKey;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {Key::CommandUp, "Command-Up", Qt::Key_Up, Qt::ControlModifier},
        {Key::CommandDown, "Command-Down", Qt::Key_Down, Qt::ControlModifier},
        {Key::OptionUp, "Option-Up", Qt::Key_Up, Qt::AltModifier},
        {Key::OptionDown, "Option-Down", Qt::Key_Down, Qt::AltModifier},
    };
    const struct {
        View view;
        const char* what;
    } views[] = {
        {View::CaretInView, "the caret in view"},
        {View::CaretBelowView, "the caret below the view"},
        {View::CaretAboveView, "the caret above the view"},
    };

    for (const bool folded : {true, false}) {
        if (folded)
            field().FoldAllLines();
        else
            field().UnfoldAllLines();
        const int hidden = folded ? subCount * (linesPerSub - 1) : 0;
        ASSERT_EQ(table->invisibleLines(), hidden);
        // The row of the line a Sub starts on, and of the line a page of rows away from the caret's.
        const auto rowOfSub = [folded](int sub) { return folded ? sub : sub * linesPerSub; };
        const int startRow = rowOfSub(startSub);
        const int pageUpLine = folded ? (startSub - page) * linesPerSub : startLine - page;
        const int pageDownLine = folded ? (startSub + page) * linesPerSub : startLine + page;

        for (const auto& v : views) {
            for (const auto& k : keys) {
                for (const bool shift : {false, true}) {
                    const std::string what = std::string(shift ? "Shift+" : "") + k.what + ", " + v.what
                        + (folded ? ", Fold All" : ", nothing folded");
                    // Vertical moves aim at the column of the last sideways move: the line's start.
                    field().setSelStart(field().CharPosAtLineNum(startLine) + 1);
                    QTest::keyClick(&field(), Qt::Key_Left, Qt::ControlModifier);
                    const int anchor = field().CaretPos();
                    ASSERT_EQ(anchor, field().CharPosAtLineNum(startLine)) << what;
                    switch (v.view) {
                    case View::CaretInView:
                        field().setScrollPosition(startRow - 3);
                        break;
                    case View::CaretBelowView:
                        field().setScrollPosition(0);
                        break;
                    case View::CaretAboveView:
                        field().setScrollPosition(field().rowCount());
                        break;
                    }
                    QApplication::processEvents();
                    const int top = field().ScrollPosition();
                    const bool inView = top <= startRow && startRow < top + field().MaxVisibleLines();
                    ASSERT_EQ(inView, v.view == View::CaretInView) << what << ", top row " << top;

                    QTest::keyClick(&field(), k.qtKey, k.modifiers | (shift ? Qt::ShiftModifier : Qt::NoModifier));

                    const int start = field().SelStart();
                    const int end = start + field().SelLength();
                    const int movingEnd = start == anchor ? end : start;
                    if (shift)
                        EXPECT_EQ(field().CaretPos(), anchor) << what << ": the anchor stays";
                    else
                        EXPECT_EQ(field().SelLength(), 0) << what;
                    const int line = table->getLineNumberForOffset(movingEnd, 0);
                    const int row = field().rowOfLine(line);
                    switch (k.key) {
                    case Key::CommandUp:
                        EXPECT_EQ(line, 0) << what;
                        break;
                    case Key::CommandDown:
                        EXPECT_EQ(line, lastLine) << what;
                        break;
                    case Key::OptionUp:
                        EXPECT_EQ(line, pageUpLine) << what;
                        EXPECT_EQ(startRow - row, page) << what << ": the rows moved";
                        break;
                    case Key::OptionDown:
                        EXPECT_EQ(line, pageDownLine) << what;
                        EXPECT_EQ(row - startRow, page) << what << ": the rows moved";
                        break;
                    }
                    EXPECT_EQ(table->invisibleLines(), hidden) << what << ": the folds stay";
                    const int shownTop = field().ScrollPosition();
                    EXPECT_LE(shownTop, row) << what << ": the moving end is in view";
                    EXPECT_LT(row, shownTop + field().MaxVisibleLines()) << what << ": the moving end is in view";
                }
            }
        }
    }
}

} // namespace

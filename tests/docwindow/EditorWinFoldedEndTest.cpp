// Keys that move forward where the text ends in a folded block: no line shows below its first line,
// so a moving end in its hidden lines has nowhere shown to go on to.

#include "tests/docwindow/EditorWinFixture.h"
#include "tests/textmodel/FoldCoverage.h"

#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QClipboard>
#include <QTest>

namespace {

class EditorWinFoldedEndTest : public EditorWinFixture {};

// Two subs, the second one last and without a line end after it: under Fold All the last row is
// "Sub Two()", whose text ends at 51, and its two hidden lines end the text.
const std::u32string twoSubs = U"Dim a\nSub One()\nx = 1\ny = 2\nEnd Sub\nz = 3\nSub Two()\nw = 4\nEnd Sub";
constexpr int secondSubEnd = 51;
constexpr int lastLineStart = 58;
constexpr int lastLine = 8;

TEST_F(EditorWinFoldedEndTest, ForwardKeysReachTheLastLineAndNeverMoveBack)
{
    field().setEnableLineFoldings(true);
    const int textLength = static_cast<int>(twoSubs.size());
    const std::shared_ptr<LineManager> table = field().private_lines();
    enum class Key { Right, ShiftRight, CommandDown, ShiftCommandDown };
    const struct {
        Key key;
        bool shift;
        const char* what;
        int selStart; // before the first press
        int selLength;
        int presses; // the moving end after them
        int movingEnd;
    } keys[] = {
        {Key::Right, false, "Right", secondSubEnd, 0, textLength - secondSubEnd, textLength},
        {Key::ShiftRight, true, "Shift+Right", 0, secondSubEnd, textLength - secondSubEnd, textLength},
        {Key::CommandDown, false, "Command-Down", 0, 0, 1, lastLineStart},
        {Key::ShiftCommandDown, true, "Shift+Command-Down", 0, 0, 1, lastLineStart},
    };
    for (const bool folded : {true, false}) {
        for (const auto& k : keys) {
            const std::string what = std::string(k.what) + (folded ? ", Fold All" : ", nothing folded");
            field().setText(twoSubs);
            field().ComputeIndentation();
            ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); })) << what;
            if (folded)
                field().FoldAllLines();
            ASSERT_EQ(table->invisibleLines(), folded ? 5 : 0) << what;
            field().setSelStart(k.selStart);
            field().setSelLength(k.selLength);
            // Vertical moves aim at the column of the caret's last sideways move: here the first.
            if (k.key == Key::CommandDown || k.key == Key::ShiftCommandDown)
                QTest::keyClick(&field(), Qt::Key_Left, Qt::ControlModifier);
            const int anchor = field().CaretPos();
            const auto movingEnd = [&] {
                return field().SelLength() == 0 ? field().CaretPos() : field().SelStart() + field().SelLength();
            };

            for (int press = 0; press < k.presses; ++press) {
                const int before = movingEnd();
                switch (k.key) {
                case Key::Right:
                    QTest::keyClick(&field(), Qt::Key_Right);
                    break;
                case Key::ShiftRight:
                    QTest::keyClick(&field(), Qt::Key_Right, Qt::ShiftModifier);
                    break;
                case Key::CommandDown:
                    QTest::keyClick(&field(), Qt::Key_Down, Qt::ControlModifier);
                    break;
                case Key::ShiftCommandDown:
                    QTest::keyClick(&field(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
                    break;
                }
                ASSERT_GT(movingEnd(), before) << what << ", press " << press + 1 << ": the moving end went back";
            }
            EXPECT_EQ(movingEnd(), k.movingEnd) << what;
            EXPECT_EQ(field().CaretPos(), k.shift ? anchor : k.movingEnd) << what << ": the anchor stays";
            EXPECT_EQ(table->getLineNumberForOffset(movingEnd(), 0), lastLine) << what;
            EXPECT_TRUE(table->getLine(lastLine)->visible()) << what << ": the last line is shown";
            EXPECT_EQ(foldCoverageFaults(*table), "") << what;
            if (folded) {
                EXPECT_TRUE(table->getLine(1)->folded) << what << ": the first sub stays folded";
            }

            if (k.key == Key::ShiftCommandDown) {
                field()._EditCut_Action();
                EXPECT_EQ(TextConvert::toU32(QGuiApplication::clipboard()->text()), twoSubs.substr(0, lastLineStart))
                    << what;
                EXPECT_EQ(field().Text(), twoSubs.substr(lastLineStart)) << what;
                win->MenuItemAction(QStringLiteral("EditUndo"));
                EXPECT_EQ(field().Text(), twoSubs) << what << ": one Undo";
            } else if (k.key == Key::Right) {
                // A key typed there goes where the caret is, on a line in view.
                QTest::keyClicks(&field(), "k");
                EXPECT_EQ(field().Text(), twoSubs + U"k") << what;
                EXPECT_TRUE(table->getLine(field().CaretLine())->visible()) << what;
            }
        }
    }
}

// A click below the last row puts the caret on that row, not in the hidden lines that end the text.
TEST_F(EditorWinFoldedEndTest, AClickBelowTheLastRowLandsOnIt)
{
    field().setEnableLineFoldings(true);
    field().setText(twoSubs);
    field().ComputeIndentation();
    ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }));
    field().FoldAllLines();
    const std::shared_ptr<LineManager> table = field().private_lines();
    const int below = 5 * field().TextHeight();
    ASSERT_LT(below, field().height());
    const int at = field().CharPosAtXY(field().width() - 1, below);
    EXPECT_EQ(table->getLineNumberForOffset(at, 0), 6) << "the folded second sub's row";
}

} // namespace

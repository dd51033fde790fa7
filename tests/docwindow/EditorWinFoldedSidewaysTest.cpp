// Sideways keys over a folded block: as unfolded, where Right at a line's end goes to the next
// line's start, the hidden lines count as one line ending, whatever kind the text's endings are.

#include "tests/docwindow/EditorWinFixture.h"
#include "tests/textmodel/FoldCoverage.h"
#include "tests/textmodel/LineEndingTexts.h"

#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QTest>

#include <string>

namespace {

class EditorWinFoldedSidewaysTest : public EditorWinFixture {};

// Two subs with a line between them. "Sub One()" ends at 15, "z = 3" runs from 36 to 41, "Sub
// Two()" ends at 51, and its block's hidden lines run from 52 to 65. Without its last line the
// text ends in the second sub's block.
const std::u32string subsAndALine =
    U"Dim a\nSub One()\nx = 1\ny = 2\nEnd Sub\nz = 3\nSub Two()\nw = 4\nEnd Sub\nlonger line here";
const std::u32string endingInABlock = U"Dim a\nSub One()\nx = 1\ny = 2\nEnd Sub\nz = 3\nSub Two()\nw = 4\nEnd Sub";

TEST_F(EditorWinFoldedSidewaysTest, ASidewaysMoveOverAFoldedBlockLandsAtTheNearEdgeOfTheNextShownLine)
{
    field().setEnableLineFoldings(true);
    const std::shared_ptr<LineManager> table = field().private_lines();
    enum class Folds { All, One };
    struct Case {
        const char* what;
        const std::u32string* text;
        Folds folds;
        int foldedLine; // with Folds::One, the block folded; the one the move passes otherwise
        int caret;      // the offsets in the all-LF text
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* selection; // "start+length@caret" after the key
        bool staysFolded;
    };
    const auto none = Qt::NoModifier;
    const auto shift = Qt::ShiftModifier;
    const auto alt = Qt::AltModifier;
    const Case cases[] = {
        {"Right at the header's end", &subsAndALine, Folds::All, 1, 15, Qt::Key_Right, none, "36+0@36", true},
        {"Shift+Right at the header's end", &subsAndALine, Folds::All, 1, 15, Qt::Key_Right, shift, "15+21@15", true},
        {"Option+Right at the header's end", &subsAndALine, Folds::All, 1, 15, Qt::Key_Right, alt, "36+0@36", true},
        {"Left at the next line's start", &subsAndALine, Folds::All, 1, 36, Qt::Key_Left, none, "15+0@15", true},
        {"Shift+Left at the next line's start", &subsAndALine, Folds::All, 1, 36, Qt::Key_Left, shift, "15+21@36",
         true},
        {"Option+Left at the next line's start", &subsAndALine, Folds::All, 1, 36, Qt::Key_Left, alt, "15+0@15", true},
        {"Right under one fold", &subsAndALine, Folds::One, 6, 51, Qt::Key_Right, none, "66+0@66", true},
        {"Shift+Left under one fold", &subsAndALine, Folds::One, 6, 66, Qt::Key_Left, shift, "51+15@66", true},
        {"Right into the block that ends the text opens it", &endingInABlock, Folds::All, 6, 51, Qt::Key_Right,
         none, "52+0@52", false},
        {"Shift+Right into the block that ends the text opens it", &endingInABlock, Folds::One, 6, 51, Qt::Key_Right,
         shift, "51+1@51", false},
        {"Option+Right into the block that ends the text opens it", &endingInABlock, Folds::All, 6, 51,
         Qt::Key_Right, alt, "53+0@53", false},
        {"Left from the last row is a plain move", &endingInABlock, Folds::All, 6, 51, Qt::Key_Left, none, "50+0@50",
         true},
    };
    for (const std::u32string ending : {U"\n", U"\r", U"\r\n"}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + ", ending " + (ending == U"\n" ? "LF" : ending == U"\r" ? "CR" : "CR+LF");
            const std::u32string text = withEnding(*c.text, ending);
            field().setText(text);
            field().ComputeIndentation();
            ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); })) << what;
            if (c.folds == Folds::All)
                field().FoldAllLines();
            else
                field().ToggleLineFold(c.foldedLine);
            ASSERT_TRUE(table->getLine(c.foldedLine)->folded) << what;
            field().setSelStart(withEndingOffset(*c.text, ending, c.caret));
            // As a user puts it there, with the column of vertical moves at the caret: every caret of
            // the table stands at an end of its line, where Command with the same arrow leaves it.
            const int column = field().CaretPos() - field().CharPosAtLineNum(field().CaretLine());
            QTest::keyClick(&field(), column == 0 ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
            ASSERT_EQ(asLfOffset(text, field().CaretPos()), c.caret) << what;

            QTest::keyClick(&field(), c.key, c.modifiers);

            const int start = field().SelStart();
            const int end = start + field().SelLength();
            const std::string selection = std::to_string(asLfOffset(text, start)) + "+"
                + std::to_string(asLfOffset(text, end) - asLfOffset(text, start)) + "@"
                + std::to_string(asLfOffset(text, field().CaretPos()));
            EXPECT_EQ(selection, c.selection) << what;
            EXPECT_EQ(table->getLine(c.foldedLine)->folded, c.staysFolded) << what;
            EXPECT_TRUE(table->getLine(field().CaretLine())->visible()) << what;
            EXPECT_EQ(foldCoverageFaults(*table), "") << what;
        }
    }
}

} // namespace

// The selection's ends and the caret at one of them. Moves with Shift under folds select what the
// key moved over: no end of the selection is left in a line a fold hides, and a caret that Fold All
// left in a folded block anchors the selection at the fold's far edge, so that the selection holds
// the folded block whole and nothing of the shown line beyond it. A selection a change of the text
// moves takes its caret with it.

#include "tests/docwindow/EditorWinFixture.h"
#include "tests/textmodel/FoldCoverage.h"
#include "tests/textmodel/LineEndingTexts.h"

#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QTest>

#include <string>

namespace {

class EditorWinSelectionEndsTest : public EditorWinFixture {
protected:
    void loadFolded(const std::u32string& text)
    {
        field().setEnableLineFoldings(true);
        field().setText(text);
        field().ComputeIndentation();
        ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }));
    }

    // "start+length@caret", read in the all-LF text.
    std::string selection(const std::u32string& text)
    {
        const int start = asLfOffset(text, field().SelStart());
        const int end = asLfOffset(text, field().SelStart() + field().SelLength());
        return std::to_string(start) + "+" + std::to_string(end - start) + "@"
            + std::to_string(asLfOffset(text, field().CaretPos()));
    }

    bool shown(int offset)
    {
        const std::shared_ptr<LineManager> table = field().private_lines();
        return table->getLine(table->getLineNumberForOffset(offset, 0))->visible();
    }
};

const char* endingName(const std::u32string& ending)
{
    return ending == U"\n" ? "LF" : ending == U"\r" ? "CR" : "CR+LF";
}

// "Dim a" 0-5, "Sub One()" 6-15 (its text ends at 15), the hidden "  x = 1" 16-23 and "End Sub"
// 24-31, then "tail = 2" from 32. The caret stands at 22, "  x = |1", when Fold All hides its line.
TEST_F(EditorWinSelectionEndsTest, AMoveWithShiftFromACaretInAFoldedBlockSelectsTheBlockAndWhatTheKeyMovedOver)
{
    const std::u32string lfText = U"Dim a\nSub One()\n  x = 1\nEnd Sub\ntail = 2\n";
    constexpr int hiddenCaret = 22;
    const auto shift = Qt::ShiftModifier;
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* selection;
        const char* typed; // the text after a "y", for the moves toward the start
    } cases[] = {
        {"Shift+Left", Qt::Key_Left, shift, "15+17@32", "Dim a\nSub One()ytail = 2\n"},
        {"Shift+Option+Left", Qt::Key_Left, shift | Qt::AltModifier, "15+17@32", "Dim a\nSub One()ytail = 2\n"},
        {"Shift+Command+Left", Qt::Key_Left, shift | Qt::ControlModifier, "15+17@32", "Dim a\nSub One()ytail = 2\n"},
        // Up aims at the column of the caret's line, "  x = |1", in the folded line above.
        {"Shift+Up", Qt::Key_Up, shift, "10+22@32", "Dim a\nSub ytail = 2\n"},
        {"Shift+Right", Qt::Key_Right, shift, "15+17@15", nullptr},
        {"Shift+Option+Right", Qt::Key_Right, shift | Qt::AltModifier, "15+17@15", nullptr},
        {"Shift+Command+Right", Qt::Key_Right, shift | Qt::ControlModifier, "15+17@15", nullptr},
        {"Shift+Down", Qt::Key_Down, shift, "15+23@15", nullptr},
    };
    for (const std::u32string ending : {U"\n", U"\r", U"\r\n"}) {
        const std::u32string text = withEnding(lfText, ending);
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + ", " + endingName(ending);
            loadFolded(text);
            field().setSelStart(withEndingOffset(lfText, ending, hiddenCaret));
            // The column of vertical moves at the caret, as a user who put it there leaves it.
            QTest::keyClick(&field(), Qt::Key_Left);
            QTest::keyClick(&field(), Qt::Key_Right);
            field().FoldAllLines();
            ASSERT_EQ(asLfOffset(text, field().CaretPos()), hiddenCaret) << what;
            ASSERT_FALSE(shown(field().CaretPos())) << what;

            QTest::keyClick(&field(), c.key, c.modifiers);

            EXPECT_EQ(selection(text), c.selection) << what;
            EXPECT_TRUE(shown(field().SelStart())) << what;
            EXPECT_TRUE(shown(field().SelStart() + field().SelLength())) << what;
            EXPECT_TRUE(field().private_lines()->getLine(1)->folded) << what;
            EXPECT_EQ(foldCoverageFaults(*field().private_lines()), "") << what;
            if (c.typed) {
                QTest::keyClicks(&field(), "y");
                EXPECT_EQ(TextConvert::toUtf8(asLf(field().Text())), c.typed) << what;
            }
        }
    }
}

// A far move with Shift selects from the anchor to the key's target, whatever was selected before:
// after Shift+Command+Up the moving end stands on the first row, from where Command+Down goes to the
// last line at the column vertical moves keep, and Option+Down a page of rows on.
TEST_F(EditorWinSelectionEndsTest, AFarMoveDownWithShiftAfterAFarMoveUpSelectsFromTheAnchorToItsTarget)
{
    const struct {
        const char* what;
        std::u32string lfText;
        int caret;
        Qt::KeyboardModifiers modifiers;
        const char* up;
        const char* down;
    } cases[] = {
        // "aaaa" 0-4, "bbbb" 5-9, "ccc" 10-13, "Sub S()" 14-21, the hidden "End Sub" 22-29.
        {"Command", U"aaaa\nbbbb\nccc\nSub S()\nEnd Sub", 14, Qt::ControlModifier, "0+14@14", "14+8@14"},
        // "aaaaaaa" 0-8, "Sub S()" 8-16: the last line starts as far from the caret as the text's start.
        {"Command, the length the same", U"aaaaaaa\nSub S()\nEnd Sub", 8, Qt::ControlModifier, "0+8@8", "8+8@8"},
        // A page of rows from the first row goes past the last one, to the end of the text.
        {"Option", U"aaaa\nbbbb\nccc\nSub S()\nEnd Sub", 14, Qt::AltModifier, "0+14@14", "14+15@14"},
    };
    for (const std::u32string ending : {U"\n", U"\r", U"\r\n"}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + ", " + endingName(ending);
            const std::u32string text = withEnding(c.lfText, ending);
            loadFolded(text);
            field().setSelStart(withEndingOffset(c.lfText, ending, c.caret));
            QTest::keyClick(&field(), Qt::Key_Right);
            QTest::keyClick(&field(), Qt::Key_Left);
            field().FoldAllLines();

            QTest::keyClick(&field(), Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
            EXPECT_EQ(selection(text), c.up) << what;
            QTest::keyClick(&field(), Qt::Key_Down, Qt::ShiftModifier | c.modifiers);
            EXPECT_EQ(selection(text), c.down) << what;
            // The moving end went into the block that ends the text: it opened.
            EXPECT_TRUE(shown(field().SelStart() + field().SelLength())) << what;
            EXPECT_EQ(foldCoverageFaults(*field().private_lines()), "") << what;
        }
    }
}

// "Sub A()" 0-8, "x = 1" 8-14, "End Sub" 14-22, "abc" from 22: Shift+Up twice from the start of
// "abc" selects up to the start of "x = 1", which keeping the text indented then gives a tab.
TEST_F(EditorWinSelectionEndsTest, ASelectionThatAReindentationMovesKeepsItsCaretAtItsEnd)
{
    const std::u32string lfText = U"Sub A()\nx = 1\nEnd Sub\nabc";
    for (const std::u32string ending : {U"\n", U"\r", U"\r\n"}) {
        const std::string what = endingName(ending);
        const std::u32string text = withEnding(lfText, ending);
        field().setKeepEntireTextIndented(false);
        field().setText(text);
        field().setSelStart(withEndingOffset(lfText, ending, 22));
        QTest::keyClick(&field(), Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(&field(), Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(&field(), Qt::Key_Up, Qt::ShiftModifier);
        ASSERT_EQ(selection(text), "8+14@22") << what;

        field().setKeepEntireTextIndented(true);
        field().grab();
        const std::u32string indented = field().Text();
        ASSERT_EQ(TextConvert::toUtf8(asLf(indented)), "Sub A()\n\tx = 1\nEnd Sub\nabc") << what;
        EXPECT_EQ(selection(indented), "9+14@23") << what;
        // Read as LF, a caret between a CR and its LF would look the same as one after the LF.
        EXPECT_EQ(field().CaretPos(), field().SelStart() + field().SelLength()) << what;
        // The caret is still the anchor: Shift+Left moves the start.
        QTest::keyClick(&field(), Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_EQ(selection(indented), "8+15@23") << what;
    }
}

} // namespace

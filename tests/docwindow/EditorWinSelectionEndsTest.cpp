// The selection's ends and the caret at one of them. Moves with Shift under folds select what the
// key moved over: no end of the selection is left in a line a fold hides, also by a key that has
// nowhere to go, and a caret that Fold All left in a folded block anchors the selection at the
// fold's far edge, so that the selection holds the folded block whole and nothing of the shown line
// beyond it. In the fold that ends the text, which has no far edge below, a caret the fold hides
// anchors the selection where it stands and the fold opens: every key selects what it selects on
// the text unfolded. Ends that pass each other trade places, and the caret stays the anchor, also
// where Fold All hid it inside a selection (Select All keeps it there) or at an end of one made
// before. Shift+click does as the keys do. A selection a change of the text moves takes its caret
// with it.

#include "tests/docwindow/EditorWinFixture.h"
#include "tests/textmodel/FoldCoverage.h"
#include "tests/textmodel/LineEndingTexts.h"

#include "platform/Ticks.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QTest>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class EditorWinSelectionEndsTest : public EditorWinFixture {
protected:
    void TearDown() override
    {
        Ticks::resetSource();
        EditorWinFixture::TearDown();
    }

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

    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };

    // Select All after Fold All, or before it, which may then hide the selection's end.
    enum class SelectAll { No, After, Before };

    // The text with the caret at an offset of its all-LF form, put there as a user would (which
    // leaves the column of vertical moves at it), the keys pressed, then Fold All and Select All.
    void prepare(const std::u32string& lfText, const std::u32string& ending, int lfCaret,
                 const std::vector<Press>& keys, bool foldAll, SelectAll selectAll)
    {
        loadFolded(withEnding(lfText, ending));
        field().setSelStart(withEndingOffset(lfText, ending, lfCaret));
        QTest::keyClick(&field(), Qt::Key_Left);
        QTest::keyClick(&field(), Qt::Key_Right);
        for (const Press& press : keys)
            QTest::keyClick(&field(), press.key, press.modifiers);
        if (selectAll == SelectAll::Before)
            field().EditMenuItemAction(QStringLiteral("EditSelectAll"));
        if (foldAll)
            field().FoldAllLines();
        if (selectAll == SelectAll::After)
            field().EditMenuItemAction(QStringLiteral("EditSelectAll"));
    }
};

const char* endingName(const std::u32string& ending)
{
    return ending == U"\n" ? "LF" : ending == U"\r" ? "CR" : "CR+LF";
}

// "Dim a" 0-5, "Sub One()" 6-15 (its text ends at 15), the hidden "  x = 1" 16-23 and "End Sub"
// 24-31, then "tail = 2" from 32. The caret stands at 22, "  x = |1", when Fold All hides its line.
const std::u32string subInTheMiddle = U"Dim a\nSub One()\n  x = 1\nEnd Sub\ntail = 2\n";
// "y" 0-2, "If a Then" 2-11 (its text ends at 11), the hidden "x = 1" 12-18 and "End If" 18-25,
// then "abc def" from 25. The caret stands at 15, "x = |1", whose column Up finds at 6, "If a| Then",
// and Down at 28, "abc| def".
const std::u32string ifInTheMiddle = U"y\nIf a Then\nx = 1\nEnd If\nabc def\n";
// "Sub A()" 0-8, "  x = 1" 8-16, "End Sub" 16-24, "Sub B()" 24-32 (its text ends at 31), then the
// hidden "  z = 3" 32-40 and "End Sub" 40-47, with no line break after it: the text ends in the
// fold. The caret stands at 32, "|  z = 3".
const std::u32string subAtTheEnd = U"Sub A()\n  x = 1\nEnd Sub\nSub B()\n  z = 3\nEnd Sub";
// "Print 1" 0-8, "  x = 1" 8-16, "Print 2" 16-24, "Sub B()" 24-32, then the hidden "  z = 3" 32-40,
// "  w = 4" 40-48 and "End Sub" 48-55, with no line break after it. No other fold: a page and a far
// move count rows, which another fold would make fewer than unfolded.
const std::u32string linesAndASubAtTheEnd = U"Print 1\n  x = 1\nPrint 2\nSub B()\n  z = 3\n  w = 4\nEnd Sub";
// "Sub A()" 0-8, "  x = 1" 8-16 and "End Sub" 16-24, then "y = 2" 24-30, with and without a line
// break after it. The caret stands at 9, "  |x = 1".
const std::u32string lineAfterASub = U"Sub A()\n  x = 1\nEnd Sub\ny = 2\n";
const std::u32string lineAfterASubNoBreak = U"Sub A()\n  x = 1\nEnd Sub\ny = 2";
// "Dim a" 0-5, "Sub One()" 6-15, the hidden "  x = 1" 16-23, "  y = 2" 24-31 and "End Sub" 32-39, then
// "tail = 2" 40-48 and the empty last line at 49.
const std::u32string twoLineSub = U"Dim a\nSub One()\n  x = 1\n  y = 2\nEnd Sub\ntail = 2\n";
// "Dim a" 0-5, "Sub One()" 6-15, then hidden "  If a Then" 16-27, "    x = 1" 28-37, "  End If" 38-46
// and "End Sub" 47-54; "tail = 2" from 55. The caret stands at 36, "    x = |1", in the inner block.
const std::u32string nestedSub = U"Dim a\nSub One()\n  If a Then\n    x = 1\n  End If\nEnd Sub\ntail = 2\n";

TEST_F(EditorWinSelectionEndsTest, AMoveWithShiftFromACaretInAFoldedBlockSelectsWhatTheKeyMovedOverFromTheAnchor)
{
    const auto shift = Qt::ShiftModifier;
    const auto option = Qt::ShiftModifier | Qt::AltModifier;
    const auto command = Qt::ShiftModifier | Qt::ControlModifier;
    // The caret, put there by a user; the keys that select from it before Fold All; Select All after.
    struct Setup {
        int caret;
        std::vector<Press> beforeFold = {};
        SelectAll selectAll = SelectAll::No;
    };
    const Setup caretOnly{22};
    const Setup ifCaret{15};
    const Setup endCaret{32};
    const Setup selectAll{22, {}, SelectAll::After};
    const Setup nestedSelectAll{36, {}, SelectAll::After};
    const Setup lineAfterASubSelectAll{9, {}, SelectAll::After};
    const Setup xForward{18, {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}}};
    const Setup xBackward{20, {{Qt::Key_Left, shift}, {Qt::Key_Left, shift}}};
    const struct {
        const char* what;
        std::u32string lfText;
        const Setup& setup;
        std::vector<Press> presses;
        const char* selection; // after the last press
        bool opens;            // the fold that hides the caret
        const char* typed;     // the text after a "y", where it shows what the selection took
    } cases[] = {
        {"Shift+Left", subInTheMiddle, caretOnly, {{Qt::Key_Left, shift}}, "15+17@32", false,
         "Dim a\nSub One()ytail = 2\n"},
        {"Shift+Option+Left", subInTheMiddle, caretOnly, {{Qt::Key_Left, option}}, "15+17@32", false,
         "Dim a\nSub One()ytail = 2\n"},
        {"Shift+Command+Left", subInTheMiddle, caretOnly, {{Qt::Key_Left, command}}, "15+17@32", false,
         "Dim a\nSub One()ytail = 2\n"},
        // Up aims at the column of the caret's line, "  x = |1", in the folded line above.
        {"Shift+Up", subInTheMiddle, caretOnly, {{Qt::Key_Up, shift}}, "10+22@32", false, "Dim a\nSub ytail = 2\n"},
        {"Shift+Right", subInTheMiddle, caretOnly, {{Qt::Key_Right, shift}}, "15+17@15", false, nullptr},
        {"Shift+Option+Right", subInTheMiddle, caretOnly, {{Qt::Key_Right, option}}, "15+17@15", false, nullptr},
        {"Shift+Command+Right", subInTheMiddle, caretOnly, {{Qt::Key_Right, command}}, "15+17@15", false, nullptr},
        {"Shift+Down", subInTheMiddle, caretOnly, {{Qt::Key_Down, shift}}, "15+23@15", false, nullptr},
        // The second key carries the moving end past the anchor: the ends trade places.
        {"Shift+Up, Shift+Down", ifInTheMiddle, ifCaret, {{Qt::Key_Up, shift}, {Qt::Key_Down, shift}}, "25+3@25", false,
         nullptr},
        {"Shift+Down, Shift+Up", ifInTheMiddle, ifCaret, {{Qt::Key_Down, shift}, {Qt::Key_Up, shift}}, "6+5@11", false,
         nullptr},
        // In the fold that ends the text the caret anchors where it stands and the fold opens: every
        // key selects what it moves over unfolded, from the caret (all of them: the next test).
        {"Shift+Down, the text ending in the fold", subAtTheEnd, endCaret, {{Qt::Key_Down, shift}}, "32+8@32", true,
         "Sub A()\n  x = 1\nEnd Sub\nSub B()\nyEnd Sub"},
        {"Shift+Right, the text ending in the fold", subAtTheEnd, endCaret, {{Qt::Key_Right, shift}}, "32+1@32", true,
         nullptr},
        {"Shift+Option+Right, the text ending in the fold", subAtTheEnd, endCaret, {{Qt::Key_Right, option}}, "32+1@32",
         true, nullptr},
        {"Shift+Command+Right, the text ending in the fold", subAtTheEnd, endCaret, {{Qt::Key_Right, command}},
         "32+7@32", true, nullptr},
        {"Shift+Left, the text ending in the fold", subAtTheEnd, endCaret, {{Qt::Key_Left, shift}}, "31+1@32", true,
         "Sub A()\n  x = 1\nEnd Sub\nSub B()y  z = 3\nEnd Sub"},
        {"Shift+Up, the text ending in the fold", subAtTheEnd, endCaret, {{Qt::Key_Up, shift}}, "24+8@32", true, nullptr},
        {"Shift+Command+Down, the text ending in the fold", subAtTheEnd, endCaret, {{Qt::Key_Down, command}}, "32+15@32",
         true, nullptr},
        // With a line break after the block, a line shows below it.
        {"Shift+Down, a line break after the fold", subAtTheEnd + U"\n", endCaret, {{Qt::Key_Down, shift}}, "31+17@31",
         false, nullptr},

        // A caret that Fold All hid inside a selection anchors it as unfolded: Select All keeps the
        // caret, 0+49@22. Unfolded, Shift+Down selects 10+12@22, Shift+Up 0+22@22, Shift+Option+Right
        // 3+19@22, Shift+Option+Left 22+25@22, Shift+Command+Down 22+27@22.
        {"Select All, Shift+Down", twoLineSub, selectAll, {{Qt::Key_Down, shift}}, "10+30@40", false,
         "Dim a\nSub ytail = 2\n"},
        {"Select All, Shift+Up", twoLineSub, selectAll, {{Qt::Key_Up, shift}}, "0+40@40", false, "ytail = 2\n"},
        {"Select All, Shift+Option+Right", twoLineSub, selectAll, {{Qt::Key_Right, option}}, "3+37@40", false,
         "Dimytail = 2\n"},
        {"Select All, Shift+Option+Left", twoLineSub, selectAll, {{Qt::Key_Left, option}}, "15+32@15", false,
         "Dim a\nSub One()y2\n"},
        {"Select All, Shift+Command+Down", twoLineSub, selectAll, {{Qt::Key_Down, command}}, "15+34@15", false,
         "Dim a\nSub One()y"},
        // One step sideways shrinks a selection around the caret at the key's end, and the caret
        // stays inside it; an end that jumps the caret's fold takes the caret along.
        {"Select All, Shift+Left", twoLineSub, selectAll, {{Qt::Key_Left, shift}}, "0+48@22", false, "y\n"},
        {"Select All, Shift+Right", twoLineSub, selectAll, {{Qt::Key_Right, shift}}, "1+48@22", false, "Dy"},
        {"Select All, Shift+Left over the fold", twoLineSub, selectAll, std::vector<Press>(10, {Qt::Key_Left, shift}),
         "0+15@15", false, "y\n  x = 1\n  y = 2\nEnd Sub\ntail = 2\n"},
        // "x " selected forward, 18+2@18; unfolded Shift+Up selects 7+11@18, Shift+Left 18+1@18.
        {"Shift+Up from a selection made forward", twoLineSub, xForward, {{Qt::Key_Up, shift}}, "7+33@40", false,
         "Dim a\nSytail = 2\n"},
        {"Shift+Left from a selection made forward", twoLineSub, xForward, {{Qt::Key_Left, shift}}, "15+25@40", false,
         "Dim a\nSub One()ytail = 2\n"},
        {"Shift+Option+Left from a selection made forward", twoLineSub, xForward, {{Qt::Key_Left, option}},
         "15+25@40", false, "Dim a\nSub One()ytail = 2\n"},
        // "x " selected backward, 18+2@20; unfolded Shift+Down selects 20+8@20, Shift+Right 19+1@20.
        {"Shift+Down from a selection made backward", twoLineSub, xBackward, {{Qt::Key_Down, shift}}, "15+29@15",
         false, "Dim a\nSub One()y = 2\n"},
        {"Shift+Right from a selection made backward", twoLineSub, xBackward, {{Qt::Key_Right, shift}}, "15+25@15",
         false, "Dim a\nSub One()ytail = 2\n"},
        {"Shift+Option+Right from a selection made backward", twoLineSub, xBackward, {{Qt::Key_Right, option}},
         "15+25@15", false, "Dim a\nSub One()ytail = 2\n"},
        {"Shift+Command+Down from a selection made backward", twoLineSub, xBackward, {{Qt::Key_Down, command}},
         "15+34@15", false, "Dim a\nSub One()y"},
        // Nested folds, the caret in the inner one: the edges are those of the outer fold.
        {"Select All, Shift+Down, nested folds", nestedSub, nestedSelectAll, {{Qt::Key_Down, shift}}, "11+44@55",
         false, nullptr},
        // After Select All around a caret that Fold All hid, Shift+Command+Left at the start of the
        // last line, the empty one after the last line break, has nowhere to go and keeps the
        // selection; without that line break it moves the end to the start of "y = 2", from the
        // caret, which then stands at the far edge of its fold. Unfolded 0+30@9 and 9+15@9.
        {"Select All, Shift+Command+Left at the last line's start", lineAfterASub, lineAfterASubSelectAll,
         {{Qt::Key_Left, command}}, "0+30@9", false, "y"},
        {"Select All, Shift+Command+Left, no line break at the end", lineAfterASubNoBreak, lineAfterASubSelectAll,
         {{Qt::Key_Left, command}}, "7+17@7", false, "Sub A()yy = 2"},
    };
    for (const std::u32string ending : {U"\n", U"\r", U"\r\n"}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + ", " + endingName(ending);
            const std::u32string text = withEnding(c.lfText, ending);
            // The same keys on the same text unfolded, which Fold All must not turn into an empty
            // selection.
            prepare(c.lfText, ending, c.setup.caret, c.setup.beforeFold, false, c.setup.selectAll);
            for (const Press& press : c.presses)
                QTest::keyClick(&field(), press.key, press.modifiers);
            const std::string unfolded = selection(text);

            prepare(c.lfText, ending, c.setup.caret, c.setup.beforeFold, true, c.setup.selectAll);
            const std::shared_ptr<LineManager> table = field().private_lines();
            const int hiddenLines = table->invisibleLines();
            const int caret = field().CaretPos();
            ASSERT_EQ(asLfOffset(text, caret), c.setup.caret) << what;
            ASSERT_FALSE(shown(caret)) << what;
            // The edges of the fold that hides the caret.
            const int caretLine = table->getLineNumberForOffset(caret, 0);
            const LineManager::LinePtr above = table->getLine(table->previousVisibleLine(caretLine));
            const int below = table->nextVisibleLine(caretLine);
            const int edges[] = {above->Offset() + above->Length() - above->delimiterLength,
                                 below > caretLine ? table->getLine(below)->Offset() : field().TextLength()};

            for (const Press& press : c.presses)
                QTest::keyClick(&field(), press.key, press.modifiers);

            EXPECT_EQ(selection(text), c.selection) << what << "; unfolded " << unfolded;
            EXPECT_TRUE(field().CaretPos() == caret || field().CaretPos() == edges[0] || field().CaretPos() == edges[1])
                << what << ": the caret is neither where it was nor at an edge of its fold";
            EXPECT_TRUE(field().SelLength() > 0 || unfolded.find("+0@") != std::string::npos)
                << what << ": nothing selected, where unfolded " << unfolded;
            EXPECT_TRUE(shown(field().SelStart())) << what;
            EXPECT_TRUE(shown(field().SelStart() + field().SelLength())) << what;
            EXPECT_EQ(table->invisibleLines() < hiddenLines, c.opens) << what;
            EXPECT_EQ(foldCoverageFaults(*table), "") << what;
            if (c.typed) {
                QTest::keyClicks(&field(), "y");
                EXPECT_EQ(TextConvert::toUtf8(asLf(field().Text())), c.typed) << what;
            }
        }
    }
}

// In the fold that ends the text, every move with Shift from a caret the fold hides, in the middle of
// a line and on the last line, selects what the same key selects on the text unfolded, forward and
// backward, to the text's end and to its start; the fold opens, the other stays folded, and a key
// typed then replaces what was selected and nothing else.
TEST_F(EditorWinSelectionEndsTest, InTheFoldThatEndsTheTextAMoveWithShiftFromAHiddenCaretSelectsAsUnfolded)
{
    const auto shift = Qt::ShiftModifier;
    const auto option = Qt::ShiftModifier | Qt::AltModifier;
    const auto command = Qt::ShiftModifier | Qt::ControlModifier;
    const struct {
        const char* what;
        Press press;
    } keys[] = {
        {"Shift+Left", {Qt::Key_Left, shift}},          {"Shift+Right", {Qt::Key_Right, shift}},
        {"Shift+Up", {Qt::Key_Up, shift}},              {"Shift+Down", {Qt::Key_Down, shift}},
        {"Shift+Option+Left", {Qt::Key_Left, option}},  {"Shift+Option+Right", {Qt::Key_Right, option}},
        {"Shift+Option+Up", {Qt::Key_Up, option}},      {"Shift+Option+Down", {Qt::Key_Down, option}},
        {"Shift+Command+Left", {Qt::Key_Left, command}}, {"Shift+Command+Right", {Qt::Key_Right, command}},
        {"Shift+Command+Up", {Qt::Key_Up, command}},    {"Shift+Command+Down", {Qt::Key_Down, command}},
    };
    // "  z = |3", in the middle of the fold, and "End Su|b", on its last line.
    const struct {
        const char* what;
        int caret;
    } carets[] = {{"from the middle of a line", 38}, {"from the last line", 54}};
    for (const std::u32string ending : {U"\n", U"\r\n"}) {
        const std::u32string text = withEnding(linesAndASubAtTheEnd, ending);
        for (const auto& c : carets) {
            for (const auto& k : keys) {
                const std::string what = std::string(k.what) + " " + c.what + ", " + endingName(ending);
                prepare(linesAndASubAtTheEnd, ending, c.caret, {}, false, SelectAll::No);
                QTest::keyClick(&field(), k.press.key, k.press.modifiers);
                const std::string unfolded = selection(text);
                QTest::keyClicks(&field(), "y");
                const std::u32string unfoldedTyped = field().Text();

                prepare(linesAndASubAtTheEnd, ending, c.caret, {}, true, SelectAll::No);
                const std::shared_ptr<LineManager> table = field().private_lines();
                ASSERT_EQ(asLfOffset(text, field().CaretPos()), c.caret) << what;
                ASSERT_FALSE(shown(field().CaretPos())) << what;
                QTest::keyClick(&field(), k.press.key, k.press.modifiers);

                EXPECT_EQ(selection(text), unfolded) << what;
                EXPECT_EQ(table->invisibleLines(), 0) << what << ": the fold that ends the text opens";
                EXPECT_TRUE(shown(field().SelStart()) && shown(field().SelStart() + field().SelLength())) << what;
                EXPECT_EQ(foldCoverageFaults(*table), "") << what;
                QTest::keyClicks(&field(), "y");
                EXPECT_EQ(asLf(field().Text()), asLf(unfoldedTyped)) << what;
            }
        }
    }
}

// A move with Shift whose moving end has nowhere to go ends as every move with Shift does: the
// moving end stays, and the other end, which Fold All hid, goes to its fold's edge away from it, or,
// in the fold that ends the text, stays there as that fold opens. Nothing else changes: no other
// fold opens, and a key typed then replaces what was selected.
TEST_F(EditorWinSelectionEndsTest, AMoveWithShiftWithNowhereToGoLeavesNoEndOfTheSelectionHidden)
{
    const auto shift = Qt::ShiftModifier;
    const auto option = Qt::ShiftModifier | Qt::AltModifier;
    const auto command = Qt::ShiftModifier | Qt::ControlModifier;
    // From the caret at "  |x = 1" of twoLineSub, which Fold All hides: selections to the text's
    // start (0+18@18), to the start of "Sub One()" (6+12@18), to the end of "tail = 2" (18+30@18) and
    // to the text's end, on the empty last line (18+31@18).
    const std::vector<Press> toStart = {{Qt::Key_Up, command}};
    const std::vector<Press> toLineStart = {{Qt::Key_Up, shift}, {Qt::Key_Left, command}};
    const std::vector<Press> toLineEnd = {{Qt::Key_Down, shift}, {Qt::Key_Down, shift}, {Qt::Key_Down, shift},
                                          {Qt::Key_Right, command}};
    const std::vector<Press> toEnd = {{Qt::Key_Down, command}};
    // Select All from the caret at the start of subAtTheEnd, then Fold All, which hides the selection's
    // end.
    const std::vector<Press> caretAtTheStart = {{Qt::Key_Left, Qt::NoModifier}};
    const struct {
        const char* what;
        std::u32string lfText;
        int caret;
        const std::vector<Press>& beforeFold;
        SelectAll selectAll;
        Press press;
        const char* selection;
        bool opens;
        const char* typed;
    } cases[] = {
        {"Shift+Up at the text's start", twoLineSub, 18, toStart, SelectAll::No, {Qt::Key_Up, shift}, "0+40@40", false,
         "ytail = 2\n"},
        {"Shift+Option+Up at the text's start", twoLineSub, 18, toStart, SelectAll::No, {Qt::Key_Up, option}, "0+40@40", false,
         "ytail = 2\n"},
        {"Shift+Command+Up at the text's start", twoLineSub, 18, toStart, SelectAll::No, {Qt::Key_Up, command}, "0+40@40",
         false, "ytail = 2\n"},
        {"Shift+Left at the text's start", twoLineSub, 18, toStart, SelectAll::No, {Qt::Key_Left, shift}, "0+40@40", false,
         "ytail = 2\n"},
        {"Shift+Option+Left at the text's start", twoLineSub, 18, toStart, SelectAll::No, {Qt::Key_Left, option}, "0+40@40",
         false, "ytail = 2\n"},
        {"Shift+Command+Left at a line's start", twoLineSub, 18, toLineStart, SelectAll::No, {Qt::Key_Left, command},
         "6+34@40", false, "Dim a\nytail = 2\n"},
        {"Shift+Command+Right at a line's end", twoLineSub, 18, toLineEnd, SelectAll::No, {Qt::Key_Right, command}, "15+33@15",
         false, "Dim a\nSub One()y\n"},
        {"Shift+Down at the text's end", twoLineSub, 18, toEnd, SelectAll::No, {Qt::Key_Down, shift}, "15+34@15", false,
         "Dim a\nSub One()y"},
        {"Shift+Option+Down at the text's end", twoLineSub, 18, toEnd, SelectAll::No, {Qt::Key_Down, option}, "15+34@15",
         false, "Dim a\nSub One()y"},
        {"Shift+Command+Down at the text's end", twoLineSub, 18, toEnd, SelectAll::No, {Qt::Key_Down, command}, "15+34@15",
         false, "Dim a\nSub One()y"},
        {"Shift+Right at the text's end", twoLineSub, 18, toEnd, SelectAll::No, {Qt::Key_Right, shift}, "15+34@15", false,
         "Dim a\nSub One()y"},
        {"Shift+Option+Right at the text's end", twoLineSub, 18, toEnd, SelectAll::No, {Qt::Key_Right, option}, "15+34@15",
         false, "Dim a\nSub One()y"},
        {"Shift+Right at the text's end in the fold that ends it", subAtTheEnd, 1, caretAtTheStart, SelectAll::Before,
         {Qt::Key_Right, shift}, "0+47@0", true, "y"},
        {"Shift+Down at the text's end in the fold that ends it", subAtTheEnd, 1, caretAtTheStart, SelectAll::Before,
         {Qt::Key_Down, shift}, "0+47@0", true, "y"},
    };
    for (const std::u32string ending : {U"\n", U"\r\n"}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + ", " + endingName(ending);
            const std::u32string text = withEnding(c.lfText, ending);
            // Unfolded the key moves nothing.
            prepare(c.lfText, ending, c.caret, c.beforeFold, false, c.selectAll);
            const std::string before = selection(text);
            QTest::keyClick(&field(), c.press.key, c.press.modifiers);
            ASSERT_EQ(selection(text), before) << what << ": unfolded the key moves something";

            prepare(c.lfText, ending, c.caret, c.beforeFold, true, c.selectAll);
            ASSERT_EQ(selection(text), before) << what;
            const std::shared_ptr<LineManager> table = field().private_lines();
            const int hiddenLines = table->invisibleLines();
            ASSERT_FALSE(shown(field().SelStart()) && shown(field().SelStart() + field().SelLength())) << what;
            QTest::keyClick(&field(), c.press.key, c.press.modifiers);

            EXPECT_EQ(selection(text), c.selection) << what;
            EXPECT_TRUE(shown(field().SelStart()) && shown(field().SelStart() + field().SelLength())) << what;
            EXPECT_EQ(table->invisibleLines() < hiddenLines, c.opens) << what;
            EXPECT_EQ(foldCoverageFaults(*table), "") << what;
            QTest::keyClicks(&field(), "y");
            EXPECT_EQ(TextConvert::toUtf8(asLf(field().Text())), c.typed) << what;
        }
    }
}

// Shift+click moves the end that is not the caret to the click, as a key does: a caret that Fold All
// hid stands at the edge of its fold away from the click, and in the fold that ends the text, which
// has no edge below, the fold opens and the caret stays where it is.
TEST_F(EditorWinSelectionEndsTest, AShiftClickFromACaretThatFoldAllHidSelectsFromTheFoldsFarEdge)
{
    const struct {
        const char* what;
        std::u32string lfText;
        int caret;
        SelectAll selectAll;
        int click;
        const char* selection;
        bool opens;
    } cases[] = {
        {"above the fold", subInTheMiddle, 22, SelectAll::No, 3, "3+29@32", false},
        {"below the fold", subInTheMiddle, 22, SelectAll::No, 36, "15+21@15", false},
        {"above the fold that ends the text", subAtTheEnd, 32, SelectAll::No, 3, "3+29@32", true},
        {"after Select All", twoLineSub, 22, SelectAll::After, 3, "3+37@40", false},
    };
    // A second apart, so that no click makes a double click of the one before.
    std::int64_t clock = 0;
    Ticks::setSource([&clock] { return clock; });
    for (const std::u32string ending : {U"\n", U"\r\n"}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + ", " + endingName(ending);
            const std::u32string text = withEnding(c.lfText, ending);
            clock += Ticks::perSecond;
            prepare(c.lfText, ending, c.caret, {}, true, c.selectAll);
            const int hiddenLines = field().private_lines()->invisibleLines();
            int x = 0;
            int y = 0;
            field().XYAtCharPos(withEndingOffset(c.lfText, ending, c.click), x, y);
            QTest::mouseClick(&field(), Qt::LeftButton, Qt::ShiftModifier, QPoint(x + 1, y - field().TextHeight() / 2));

            EXPECT_EQ(selection(text), c.selection) << what;
            EXPECT_TRUE(shown(field().SelStart())) << what;
            EXPECT_TRUE(shown(field().SelStart() + field().SelLength())) << what;
            EXPECT_EQ(field().private_lines()->invisibleLines() < hiddenLines, c.opens) << what;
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

/*
 * Presses arrow keys on an editor and checks where the caret and the selection land, mostly as
 * text of the form start+length@caret. A test loads a text, places caret and selection with
 * select, which also renews the column vertical moves aim at, then sends keys and compares.
 * Expected offsets count the code points of the shared strings, so changing a character in one of
 * them shifts the numbers in the cases that use it. Where the result depends on glyph widths or
 * the height of the view, it is compared with a second run or with the view's own figures instead.
 */
#include "KeyFixture.h"

#include <vector>

namespace {
// One key press of a sequence. The modifiers default to none, so {{Qt::Key_Left}} in a table is a
// sequence of one plain key.
struct Press {
    Qt::Key k;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers option = Qt::AltModifier;
// On macOS Qt reports the Command key as ControlModifier, hence the name.
const Qt::KeyboardModifiers command = Qt::ControlModifier;

// Offsets:  \t 0, foo 1-3, blank 4, bar 5-7, ( 8, baz 9-11, ) 12, CR+LF 13-14;
// line 1 from 15: two blanks, "x = 1" 17-21, CR+LF 22-23; line 2 from 24: "end" 24-26.
const std::u32string sideways = U"\tfoo bar(baz)\r\n  x = 1\r\nend";

// Lines of 8, 2 and 8 characters, then a tab and "ab" (the tab 4 columns wide), all with LF.
const std::u32string columns = U"abcdefgh\nab\nabcdefgh\n\tab";

// A letter with an accent written after it, between two lines of plain letters: "n" 7, "e" 8 with
// U+0301 at 9, the second "e" 10 with its accent at 11.
const std::u32string accents = U"abcdef\nne\u0301e\u0301f\nabcdef";

class CodeEditorCaretMovesTest : public KeyFixture {
protected:
    // The caret at caret, then the selection start+length around it as its anchor.
    void select(int start, int length, int caret)
    {
        // The caret is placed first because the second call gives only a range. Where the caret
        // lies in that range decides which end Shift moves: 5+3 with the caret at 6 behaves
        // differently from 5+3 with the caret at 5 or 8.
        editor->changeSelection(caret, 0, false);
        editor->changeSelection(start, length, false);
        // Comes after the caret is placed: the next Up or Down must aim at this caret's column,
        // not at one left from the keys of an earlier case.
        editor->updateDesiredColumn(-1);
        // A failed ASSERT returns from this helper only. The calling test goes on with its keys,
        // so later failures may just follow from this one.
        ASSERT_EQ(editor->CaretPos(), caret);
    }
};
} // namespace

TEST_F(CodeEditorCaretMovesTest, ArrowsWithShiftOptionAndCommandMoveTheCaretAndTheSelectionsMovingEnd)
{
    struct Case {
        const char* what;
        const std::u32string* text;
        int start;
        int length;
        int caret;
        std::vector<Press> keys;
        std::string expected; // start+length@caret
    };
    // With Shift the caret stays as the anchor and the other end moves. From 10, three Shift-Lefts
    // give 7+3@10, and Shift-Right takes the start back to 8. A caret strictly inside has no end
    // of its own, so Left pulls in the end and Right the start. In columns the lines start at 0,
    // 9, 12 and 21: from 6, Down stops at 11, the end of "ab", and the next Down returns to column
    // 6 at 12 + 6 = 18. In accents, counting code points from 7 would give 9, between letter and
    // accent; counting whole characters gives 10.
    const Case cases[] = {
        {"Left at the start stays", &sideways, 0, 0, 0, {{Qt::Key_Left}}, "0+0@0"},
        {"Right at the end stays", &sideways, 27, 0, 27, {{Qt::Key_Right}}, "27+0@27"},
        {"Left collapses a selection to its start", &sideways, 5, 3, 5, {{Qt::Key_Left}}, "5+0@5"},
        {"Right collapses it to its end", &sideways, 5, 3, 5, {{Qt::Key_Right}}, "8+0@8"},
        {"Up collapses it to its start without a line move", &sideways, 17, 2, 17, {{Qt::Key_Up}}, "17+0@17"},
        {"Down collapses it to its end without a line move", &sideways, 17, 2, 17, {{Qt::Key_Down}}, "19+0@19"},
        {"Right steps over a CR+LF whole", &sideways, 13, 0, 13, {{Qt::Key_Right}}, "15+0@15"},
        {"Left steps back over it whole", &sideways, 15, 0, 15, {{Qt::Key_Left}}, "13+0@13"},
        {"Option-Left from a word's start: the previous word's start", &sideways, 5, 0, 5,
         {{Qt::Key_Left, option}}, "1+0@1"},
        {"Option-Left inside a word: its start", &sideways, 7, 0, 7, {{Qt::Key_Left, option}}, "5+0@5"},
        {"Option-Right from a word's end: the next word's end", &sideways, 4, 0, 4, {{Qt::Key_Right, option}},
         "8+0@8"},
        {"Command-Left: the line's first character, blanks included", &sideways, 20, 0, 20,
         {{Qt::Key_Left, command}}, "15+0@15"},
        {"Command-Right: before the CR+LF", &sideways, 17, 0, 17, {{Qt::Key_Right, command}}, "22+0@22"},
        {"Command wins over Option", &sideways, 17, 0, 17, {{Qt::Key_Right, command | option}}, "22+0@22"},
        {"Shift-Left three times, then Shift-Right", &sideways, 10, 0, 10,
         {{Qt::Key_Left, shift}, {Qt::Key_Left, shift}, {Qt::Key_Left, shift}, {Qt::Key_Right, shift}}, "8+2@10"},
        {"Shift-Left with the caret inside the selection shrinks its end", &sideways, 5, 3, 6,
         {{Qt::Key_Left, shift}}, "5+2@6"},
        {"Shift-Right with the caret inside the selection shrinks its start", &sideways, 5, 3, 6,
         {{Qt::Key_Right, shift}}, "6+2@6"},
        {"Shift-Right with the caret at the selection's start grows its end", &sideways, 5, 3, 5,
         {{Qt::Key_Right, shift}}, "5+4@5"},
        {"Shift-Left with the caret at the selection's end grows its start", &sideways, 5, 3, 8,
         {{Qt::Key_Left, shift}}, "4+4@8"},
        {"Command-Shift-Right: from the anchor to the end of the line's text", &sideways, 17, 0, 17,
         {{Qt::Key_Right, command | shift}}, "17+5@17"},
        {"Command-Shift-Left: from the line's start to the anchor", &sideways, 20, 0, 20,
         {{Qt::Key_Left, command | shift}}, "15+5@20"},
        {"Option-Shift-Left: back to the word's start", &sideways, 7, 0, 7, {{Qt::Key_Left, option | shift}},
         "5+2@7"},
        {"Option-Shift-Right: on to the word's end", &sideways, 5, 0, 5, {{Qt::Key_Right, option | shift}},
         "5+3@5"},
        {"Up on the first line: the start of the text", &columns, 3, 0, 3, {{Qt::Key_Up}}, "0+0@0"},
        {"Down on the last line: the end of its text", &columns, 22, 0, 22, {{Qt::Key_Down}}, "24+0@24"},
        {"Down through a short line comes back to the column", &columns, 6, 0, 6,
         {{Qt::Key_Down}, {Qt::Key_Down}}, "18+0@18"},
        {"Down onto a tab: the offset nearest the column", &columns, 16, 0, 16, {{Qt::Key_Down}}, "22+0@22"},
        {"Left sets the column that vertical moves aim at", &columns, 6, 0, 6,
         {{Qt::Key_Left}, {Qt::Key_Down}, {Qt::Key_Down}}, "17+0@17"},
        {"so does Right", &columns, 6, 0, 6, {{Qt::Key_Right}, {Qt::Key_Down}, {Qt::Key_Down}}, "19+0@19"},
        {"Shift-Down: from the anchor to the line below", &columns, 1, 0, 1, {{Qt::Key_Down, shift}}, "1+9@1"},
        {"Shift-Up then Shift-Down: back to the caret", &columns, 13, 0, 13,
         {{Qt::Key_Up, shift}, {Qt::Key_Down, shift}}, "13+0@13"},
        {"Down onto a letter and its accent: after the accent, not between them", &accents, 2, 0, 2,
         {{Qt::Key_Down}}, "10+0@10"},
        {"Up onto them likewise", &accents, 16, 0, 16, {{Qt::Key_Up}}, "10+0@10"},
    };
    // Each case loads its text afresh, so no selection or edit carries over from the case before.
    for (const Case& c : cases) {
        load(*c.text);
        select(c.start, c.length, c.caret);
        for (const Press& p : c.keys)
            key(p.k, p.modifiers);
        EXPECT_EQ(selection(), c.expected) << c.what;
    }
}

TEST_F(CodeEditorCaretMovesTest, VerticalMovesStepOverFoldedLinesAndKeepOutOfALineEnding)
{
    editor->setEnableLineFoldings(true);
    // Offsets: "top" 0-2, "{" 4, "  a" 6-8, "}" 10, "tail" 12-15.
    loadHighlighted(lines({U"top", U"{", U"  a", U"}", U"tail"}));
    editor->ToggleLineFold(1);
    ASSERT_FALSE(editor->private_lines()->getLine(2)->visible());

    select(4, 0, 4);
    key(Qt::Key_Down);
    EXPECT_EQ(editor->CaretLine(), 4);
    key(Qt::Key_Up);
    EXPECT_EQ(editor->CaretLine(), 1);

    editor->setEnableLineFoldings(false);
    load(U"abcdef\r\nab\r\ncd");
    select(5, 0, 5);
    key(Qt::Key_Down);
    EXPECT_EQ(selection(), "10+0@10");
}

// Keys come in bursts (key repeat, input methods, a busy moment): a move right after a typed key
// measures the line by its new text, not by what it held when it was last coloured.
TEST_F(CodeEditorCaretMovesTest, AMoveRightAfterATypedKeyMeasuresTheLineByItsNewText)
{
    // The cases hold no expected offsets, because with letters of different widths the target
    // depends on the font. In the first one "ab" has become "abc" when Down comes, so a move
    // measured by the old text would aim one letter too far left.
    const struct {
        const char* what;
        std::u32string text;
        int caret;
        const char* typed;
        Press move;
    } cases[] = {
        {"Down from a short line", U"ab\nxxxxxx", 2, "c", {Qt::Key_Down}},
        {"Up from a short line", U"xxxxxx\nab", 9, "c", {Qt::Key_Up}},
        {"Command-Down from the last line", U"ab", 2, "c", {Qt::Key_Down, command}},
        {"Down from a line of mixed widths", U"iWi\nWiWiWiWiWi", 3, "W", {Qt::Key_Down}},
        {"Up to a line of mixed widths", U"WiWiWiWiWi\nWWi", 14, "i", {Qt::Key_Up}},
        {"Down after a deletion", U"abcd\nxxxxxx", 4, "\b", {Qt::Key_Down}},
    };
    for (const auto& c : cases) {
        // Once with the highlighter done before the move, then in one burst.
        std::string settled;
        // The settled run has to come first: its result is what the burst run of the same case is
        // compared with.
        for (const bool burst : {false, true}) {
            loadHighlighted(c.text);
            select(c.caret, 0, c.caret);
            // "\b" only marks the deletion case in the table; it is sent as a real Backspace key,
            // not as text.
            if (std::string(c.typed) == "\b")
                key(Qt::Key_Backspace);
            else
                type(c.typed);
            if (!burst) {
                ASSERT_TRUE(waitForHighlighting()) << c.what;
            }
            key(c.move.k, c.move.modifiers);
            if (!burst)
                settled = selection();
            else
                EXPECT_EQ(selection(), settled) << c.what;
        }
    }
}

TEST_F(CodeEditorCaretMovesTest, PagesAndFarMovesGoByTheView)
{
    // The view's line range is the last paint's: each key is followed by one, as on a screen.
    const auto pressPainted = [this](Qt::Key k, Qt::KeyboardModifiers modifiers) {
        key(k, modifiers);
        grab();
    };
    load(numberedLines(100));
    grab();
    const int page = editor->MaxVisibleLines() - 1;
    ASSERT_GT(page, 5);

    select(editor->CharPosAtLineNum(5) + 2, 0, editor->CharPosAtLineNum(5) + 2);
    pressPainted(Qt::Key_Up, option);
    EXPECT_EQ(selection(), "0+0@0");

    select(editor->CharPosAtLineNum(50), 0, editor->CharPosAtLineNum(50));
    pressPainted(Qt::Key_Up, option);
    EXPECT_EQ(editor->CaretLine(), 50 - page);
    pressPainted(Qt::Key_Down, option);
    // The first press comes back from 50 - page to 50, the second goes a page beyond it.
    pressPainted(Qt::Key_Down, option);
    EXPECT_EQ(editor->CaretLine(), 50 + page);
    // The target line is the second-to-last line shown.
    EXPECT_EQ(editor->ScrollPosition(), 50 + page - editor->VisibleLineRange().Length() + 2);

    pressPainted(Qt::Key_Down, command);
    EXPECT_EQ(editor->CaretLine(), 99);

    // With the caret below the view, Command-Up still reaches the first line.
    editor->setScrollPosition(0);
    select(editor->CharPosAtLineNum(80), 0, editor->CharPosAtLineNum(80));
    editor->setScrollPosition(0);
    grab();
    pressPainted(Qt::Key_Up, command);
    EXPECT_EQ(editor->CaretLine(), 0);
    // Together with the next check this says that the caret's line is within the view.
    EXPECT_LE(editor->ScrollPosition(), editor->CaretLine());
    EXPECT_LT(editor->CaretLine(), editor->ScrollPosition() + editor->MaxVisibleLines());
}

TEST_F(CodeEditorCaretMovesTest, PassingABracketShowsItsPartner)
{
    std::vector<std::string> matched;
    editor->events.BlockCharsMatched = [&](CodeEditor&, const std::u32string&, int openPos, const std::u32string&,
                                           int closePos) {
        // Records each report as "open-close", so both directions of passing a pair can be
        // compared with the same text.
        matched.push_back(std::to_string(openPos) + "-" + std::to_string(closePos));
    };
    load(sideways);
    select(8, 0, 8);
    key(Qt::Key_Right);
    EXPECT_EQ(matched, std::vector<std::string>{"8-12"});
    select(13, 0, 13);
    // Cleared after select, so that only what the key itself reports is counted.
    matched.clear();
    key(Qt::Key_Left);
    EXPECT_EQ(matched, std::vector<std::string>{"8-12"});
    // Moving past other characters shows nothing.
    matched.clear();
    // From 12 to 11 the caret passes the "z". Option-Right then goes to the end of "baz" at 12 and
    // stops before the bracket without passing it.
    key(Qt::Key_Left);
    key(Qt::Key_Right, option);
    EXPECT_TRUE(matched.empty());
}

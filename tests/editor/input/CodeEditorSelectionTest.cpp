#include "../EditorFixture.h"
#include "MouseFixture.h"

#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/TextLine.h"

#include <QTest>

#include <string>
#include <vector>

namespace {
class CodeEditorSelectionTest : public EditorFixture {
protected:
    // A text whose first line holds the five-character placeholder "<#a#>" at offsets 10 to 15.
    void loadWithPlaceholder()
    {
        load(U"0123456789<#a#>xyz\nnext");
        auto context = std::make_shared<HighlightContext>(false, false);
        context->isPlaceholder = true;
        context->setEntryRegEx(U"<#[a-z]+#>");
        definition.setPlaceholderContextDef(context);
        definition.addContext(context);
        const auto line = editor->private_lines()->getLine(0);
        line->Highlight(&definition, *editor->TextStorage(), nullptr, 0);
        ASSERT_EQ(line->placeholderList().size(), 1u);
        ASSERT_EQ(line->placeholderList()[0]->Offset(), 10);
        ASSERT_EQ(line->placeholderList()[0]->Length(), 5);
    }

    HighlightDefinition definition;
};
} // namespace

TEST_F(CodeEditorSelectionTest, RequestsAreBroughtIntoTheText)
{
    struct Case {
        int offset;
        int length;
        int selStart;
        int selLength;
    };
    const Case cases[] = {
        {5, -3, 2, 3}, {-4, 2, 0, 2}, {8, 10, 8, 2}, {20, 0, 10, 0}, {-3, -4, 0, 4}, {12, -5, 7, 3},
    };
    for (const Case& c : cases) {
        load(U"0123456789");
        editor->changeSelection(c.offset, c.length, false);
        EXPECT_EQ(editor->SelStart(), c.selStart) << c.offset << "," << c.length;
        EXPECT_EQ(editor->SelLength(), c.selLength) << c.offset << "," << c.length;
        EXPECT_GE(editor->CaretPos(), 0);
        EXPECT_LE(editor->CaretPos(), 10);
    }
}

TEST_F(CodeEditorSelectionTest, OnlyARequestForTheVerySameSelectionIsSilent)
{
    load(U"abcdefghij");
    log.bindTo(*editor);
    editor->changeSelection(5, 2, false);
    editor->changeSelection(5, 2, false);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"SelChanged 1 5 2"}));
    editor->changeSelection(7, -2, false); // the same range, asked differently
    EXPECT_EQ(log.entries, (std::vector<std::string>{"SelChanged 1 5 2", "SelChanged 1 5 2"}));

    load(U"ab\ncd\n\nx");
    log.bindTo(*editor);
    editor->changeSelection(6, 0, false);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"SelChanged 3 0 0"}));
    EXPECT_EQ(editor->CaretLine(), 2);
    EXPECT_EQ(editor->CaretColumn(), 0);
}

TEST_F(CodeEditorSelectionTest, TheCaretNeverStandsBetweenCRAndLF)
{
    load(U"ab\r\ncd");
    editor->changeSelection(3, 0, false); // coming from 0
    EXPECT_EQ(editor->CaretPos(), 4);
    EXPECT_EQ(editor->CaretLine(), 1);
    editor->changeSelection(6, 0, false);
    editor->changeSelection(3, 0, false); // coming from 6
    EXPECT_EQ(editor->CaretPos(), 2);
    EXPECT_EQ(editor->CaretLine(), 0);
}

TEST_F(CodeEditorSelectionTest, TheCaretStaysTheAnchorOfASelectionMadeFromIt)
{
    load(U"0123456789");
    editor->changeSelection(2, 0, false);
    editor->changeSelection(2, 3, false); // extended to the right
    EXPECT_EQ(editor->CaretPos(), 2);
    editor->changeSelection(5, 0, false);
    editor->changeSelection(3, 2, false); // extended to the left
    EXPECT_EQ(editor->CaretPos(), 5);
    editor->changeSelection(6, 2, false); // away from the caret: it goes to the start
    EXPECT_EQ(editor->CaretPos(), 6);
}

TEST_F(CodeEditorSelectionTest, APlaceholderIsSelectedWhole)
{
    loadWithPlaceholder();
    editor->changeSelection(9, 0, false);
    log.bindTo(*editor);
    editor->changeSelection(10, 0, false); // its first position is not inside
    EXPECT_EQ(editor->CaretPos(), 10);
    EXPECT_EQ(editor->SelLength(), 0);
    editor->changeSelection(11, 0, true);
    EXPECT_EQ(editor->SelStart(), 10);
    EXPECT_EQ(editor->SelLength(), 5);
    EXPECT_EQ(editor->CaretPos(), 10);
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[1], "SelChanged 1 10 5");
    EXPECT_EQ(log.entries[2], "PlaceholderSelected \"<#a#>\" 0 double");

    // Extending one character at a time steps over it.
    editor->changeSelection(9, 0, false);
    editor->changeSelection(9, 1, false);
    EXPECT_EQ(editor->SelLength(), 1);
    editor->changeSelection(9, 2, false);
    EXPECT_EQ(editor->SelLength(), 6);
    editor->changeSelection(9, 5, false);
    EXPECT_EQ(editor->SelLength(), 1);
}

TEST_F(CodeEditorSelectionTest, AStartThatJumpsOverAPlaceholderNeverLeavesANegativeLength)
{
    loadWithPlaceholder();
    editor->changeSelection(9, 0, false);
    // The start lands inside the placeholder with two characters selected: it jumps to the
    // placeholder's end, past the end it asked for.
    editor->changeSelection(12, 2, false);
    EXPECT_EQ(editor->SelStart(), 15);
    EXPECT_EQ(editor->SelLength(), 0);
    EXPECT_EQ(editor->SelText(), U"");
    EXPECT_EQ(editor->CaretPos(), 15);
}

// A move with Shift takes its moving end past a placeholder it lands in, the way it moved, and leaves
// the anchor and the caret where they are, from either side and back.
TEST_F(CodeEditorSelectionTest, AMoveWithShiftStepsOverAPlaceholderWholeAndKeepsTheAnchor)
{
    loadWithPlaceholder();
    const auto shiftKey = [this](Qt::Key key) {
        QTest::keyClick(editor.get(), key, Qt::ShiftModifier);
        return std::to_string(editor->SelStart()) + "+" + std::to_string(editor->SelLength()) + "@"
            + std::to_string(editor->CaretPos());
    };
    editor->changeSelection(9, 0, false);
    EXPECT_EQ(shiftKey(Qt::Key_Right), "9+1@9");
    EXPECT_EQ(shiftKey(Qt::Key_Right), "9+6@9");
    EXPECT_EQ(shiftKey(Qt::Key_Left), "9+1@9");
    editor->changeSelection(16, 0, false);
    EXPECT_EQ(shiftKey(Qt::Key_Left), "15+1@16");
    EXPECT_EQ(shiftKey(Qt::Key_Left), "10+6@16");
    EXPECT_EQ(shiftKey(Qt::Key_Right), "15+1@16");
}

TEST_F(CodeEditorSelectionTest, SelectLineSelectsTheTextOfAnExistingLine)
{
    load(U"first\r\n\r\nthird");
    log.bindTo(*editor);
    editor->SelectLine(-1, true);
    editor->SelectLine(3, true);
    EXPECT_TRUE(log.entries.empty());

    editor->SelectLine(0, false);
    EXPECT_EQ(editor->SelText(), U"first");
    editor->SelectLine(1, false);
    EXPECT_EQ(editor->SelStart(), 7);
    EXPECT_EQ(editor->SelLength(), 0);
    editor->SelectLine(2, true);
    EXPECT_EQ(editor->SelText(), U"third");
}

TEST_F(CodeEditorSelectionTest, TheDesiredColumnFollowsTheCaret)
{
    load(U"abc\ndef");
    editor->setSelStart(5);
    editor->updateDesiredColumn(-1);
    EXPECT_EQ(editor->desiredColumnCharPos, 5);
    editor->updateDesiredColumn(2);
    EXPECT_EQ(editor->desiredColumnCharPos, 2);
}

namespace {
// Selections made with the keyboard and the mouse, on a shown control whose blocks fold.
class SelectionGesturesTest : public MouseFixture {
protected:
    int offsetOf(int line, int column) { return editor->CharPosAtLineNum(line) + column; }

    // Two clicks at a column of a line, or a little right of the end of its text.
    void doubleClickAt(int line, int column)
    {
        const auto shown = editor->private_lines()->getLine(line);
        const int end = shown->Length() - shown->delimiterLength;
        const QPoint point = column < 0 ? at(line, end) + QPoint(30, 0) : at(line, column);
        now += 1000;
        click(point);
        now += 5;
        click(point);
    }
};
} // namespace

TEST_F(SelectionGesturesTest, ShiftOptionJumpsOverAFoldAndDoubleClicksBesideABracketSelectExactlyTheirRange)
{
    // Lines 0-11 and 17 on are plain; "begin {" on line 12 folds lines 13 to 16.
    constexpr int foldLine = 12;
    constexpr int firstBelow = 17;
    std::u32string foldText;
    for (int i = 0; i < 40; ++i) {
        if (i > 0)
            foldText += U'\n';
        foldText += i == foldLine                    ? U"begin {"
                    : i == firstBelow - 1            ? U"}"
                    : i > foldLine && i < firstBelow ? U"  body"
                                                     : U"line x";
    }
    // How far Option-Up and Option-Down jump: a view of rows less one, the folded block one row of
    // them, so that a page up from line page + 14 lands on line 10 and a page down from 14 - page on
    // line 18. Every anchor and target the rows name lies on a shown line.
    editor->setEnableLineFoldings(true);
    loadHighlighted(foldText);
    const int page = editor->MaxVisibleLines() - 1;
    ASSERT_GE(14 - page, 1);
    ASSERT_GT(page + 13, firstBelow);
    ASSERT_LT(page + 14, 30);

    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers shiftOption = Qt::ShiftModifier | Qt::AltModifier;
    constexpr int pastTheEnd = -1;
    struct Press {
        Qt::Key k;
        Qt::KeyboardModifiers modifiers;
    };
    struct Case {
        const char* what;
        std::u32string text;
        // The caret at a line and column; the selection from it to the same column of another line.
        int caretLine, column, selectedToLine;
        // Keys, or else a double-click at the caret's place.
        std::vector<Press> keys;
        // The selection expected, from a line and column to a line and column.
        int fromLine, fromColumn, toLine, toColumn;
    };
    const Case cases[] = {
        // Jumps over the folded block count it as the one row it shows as.
        {"Shift-Down, then Shift-Option-Up from below the fold, past the anchor", foldText, page + 13, 1, page + 13,
         {{Qt::Key_Down, shift}, {Qt::Key_Up, shiftOption}}, 10, 1, page + 13, 1},
        {"Shift-Option-Up from below the fold", foldText, page + 14, 1, page + 14, {{Qt::Key_Up, shiftOption}}, 10,
         1, page + 14, 1},
        {"Shift-Option-Up from a selection below the anchor above the fold", foldText, 4, 1, page + 14,
         {{Qt::Key_Up, shiftOption}}, 4, 1, 10, 1},
        {"Shift-Option-Down from above the fold", foldText, 14 - page, 1, 14 - page, {{Qt::Key_Down, shiftOption}},
         14 - page, 1, 18, 1},
        {"Shift-Up, then Shift-Option-Down from above the fold", foldText, 15 - page, 1, 15 - page,
         {{Qt::Key_Up, shift}, {Qt::Key_Down, shiftOption}}, 15 - page, 1, 18, 1},
        {"Shift-Option-Down from a selection above the anchor below the fold", foldText, 30, 1, 14 - page,
         {{Qt::Key_Down, shiftOption}}, 18, 1, 30, 1},
        // A click past a line's end takes the bracket before it, and the text up to its partner.
        {"past the end of Main()", U"Dim a As Integer\nSub Main()\n  x = 1\nEnd Sub", 1, pastTheEnd, 1, {}, 1, 9,
         1, 9},
        {"past the end of Main(x)", U"Dim a As Integer\nSub Main(x)\n  x = 1", 1, pastTheEnd, 1, {}, 1, 9, 1, 10},
        {"past the end of [x]", U"a = 1\nb = [x]\nc = 2", 1, pastTheEnd, 1, {}, 1, 5, 1, 6},
        {"past the end of {x}", U"a = 1\nb = {x}\nc = 2", 1, pastTheEnd, 1, {}, 1, 5, 1, 6},
        {"past the end of a ) whose partner is lines above", U"f(\n  x\n)\ny", 2, pastTheEnd, 2, {}, 0, 2, 2, 0},
        {"past the end of a ( whose partner is lines below", U"f(\n  x\n)\ny", 0, pastTheEnd, 0, {}, 0, 2, 2, 0},
        {"past the end of a ) without partner: nothing", U"Dim a\nSub Main)\n  x = 1", 1, pastTheEnd, 1, {}, 1, 9,
         1, 9},
        {"past the end of a ] without partner: nothing", U"Dim a\nb = x]\nc", 1, pastTheEnd, 1, {}, 1, 6, 1, 6},
        {"past the end of a } without partner: nothing", U"Dim a\nb = x}\nc", 1, pastTheEnd, 1, {}, 1, 6, 1, 6},
        {"past the end of a ( without partner: nothing", U"Dim a\nSub Main(\nc", 1, pastTheEnd, 1, {}, 1, 9, 1, 9},
        {"on the ) itself", U"Dim a\nSub Main(x)\nc", 1, 10, 1, {}, 1, 9, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadHighlighted(c.text);
        grab();
        if (c.text == foldText) {
            editor->ToggleLineFold(foldLine);
            ASSERT_FALSE(editor->private_lines()->getLine(foldLine + 1)->visible());
            ASSERT_EQ(editor->MaxVisibleLines() - 1, page);
        }
        if (c.keys.empty()) {
            doubleClickAt(c.caretLine, c.column);
        } else {
            const int caret = offsetOf(c.caretLine, c.column);
            editor->changeSelection(caret, 0, false);
            editor->changeSelection(caret, offsetOf(c.selectedToLine, c.column) - caret, false);
            editor->updateDesiredColumn(-1);
            for (const Press& p : c.keys)
                QTest::keyClick(editor.get(), p.k, p.modifiers);
        }
        const int from = offsetOf(c.fromLine, c.fromColumn);
        const int to = offsetOf(c.toLine, c.toColumn);
        EXPECT_EQ(editor->SelStart(), from);
        EXPECT_EQ(editor->SelLength(), to - from);

        // Delete takes the selection, or the one character after an empty one, and nothing else.
        std::u32string expected = c.text;
        expected.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(std::max(to - from, 1)));
        QTest::keyClick(editor.get(), Qt::Key_Delete);
        EXPECT_EQ(editor->Text(), expected);
    }
}

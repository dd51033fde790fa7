#include "HighlightFixture.h"
#include "tests/editor/view/GutterFoldingMarks.h"
#include "tests/textmodel/FoldCoverage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {
class CodeEditorFoldingTest : public HighlightFixture {
protected:
    void SetUp() override
    {
        HighlightFixture::SetUp();
        editor->SetScrollbars(nullptr, &vertical);
        editor->setEnableLineFoldings(true);
    }

    // Loads the text with its block marks, coloured, the caret on a line; forgets the events.
    void loadWithCaret(const std::vector<std::u32string>& text, int caretLine)
    {
        loadHighlighted(lines(text));
        editor->setSelStart(editor->CharPosAtLineNum(caretLine) + 1);
        counts.clear();
        editor->events.LineCountChanged = [this](CodeEditor&, int count) { counts.push_back(count); };
    }

    // "v" for a shown line, "-" for a hidden one, "+" for a shown line folded behind.
    std::string shape()
    {
        std::string result;
        const auto table = editor->private_lines();
        for (int i = 0; i < table->Count(); ++i) {
            const auto line = table->getLine(i);
            result += !line->visible() ? '-' : line->folded ? '+' : 'v';
        }
        return result;
    }

    QScrollBar vertical{Qt::Vertical};
    std::vector<int> counts;
};

// A top-level block with a nested one, and a block nested in a block that opens on line 0.
const std::vector<std::u32string> blocks = {
    U"top",    // 0
    U"{",      // 1
    U"  a",    // 2
    U"  {",    // 3  nested in a block opening on line 1
    U"    b",  // 4
    U"  }",    // 5
    U"}",      // 6
    U"tail",   // 7
};
const std::vector<std::u32string> fromLineZero = {
    U"{",      // 0
    U"  {",    // 1  nested in a block opening on line 0
    U"    a",  // 2
    U"  }",    // 3
    U"}",      // 4
};
} // namespace

TEST_F(CodeEditorFoldingTest, FoldingTheBlockAtTheCaretDependsOnWhereTheCaretIs)
{
    const struct {
        const char* where;
        const std::vector<std::u32string>* text;
        int caretLine;
        std::string shape;
        int caretLineAfter;
    } cases[] = {
        {"inside a block: the caret goes to its first line", &blocks, 2, "v+-----v", 1},
        {"on a nested block whose enclosing block opens on line 1: the enclosing one", &blocks, 3, "v+-----v", 1},
        {"on a top-level block start: that block", &blocks, 1, "v+-----v", 1},
        {"on the last line of a nested block: the nested block", &blocks, 5, "vvv+--vv", 3},
        {"above every block: nothing", &blocks, 0, "vvvvvvvv", 0},
        {"below every block: nothing", &blocks, 7, "vvvvvvvv", 7},
        {"on a nested block whose enclosing block opens on line 0: itself", &fromLineZero, 1, "v+--v", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        loadWithCaret(*c.text, c.caretLine);
        editor->FoldBlockAtCaretPos();
        EXPECT_EQ(shape(), c.shape);
        EXPECT_EQ(editor->CaretLine(), c.caretLineAfter);
        EXPECT_EQ(editor->SelLength(), 0);
        const int hidden = static_cast<int>(std::count(c.shape.begin(), c.shape.end(), '-'));
        EXPECT_EQ(counts.size(), hidden ? 1u : 0u);
        EXPECT_EQ(vertical.maximum(), std::max(static_cast<int>(c.text->size()) - hidden - editor->MaxVisibleLines(), 0));
    }
}

TEST_F(CodeEditorFoldingTest, ToggleLineFoldFoldsFromAnEndLineAndKeepsAVisibleCaret)
{
    loadWithCaret(blocks, 7);
    editor->ToggleLineFold(6);
    EXPECT_EQ(shape(), "v+-----v");
    EXPECT_EQ(editor->CaretLine(), 7) << "a caret outside the block stays";
    EXPECT_TRUE(editor->fullRefresh);

    editor->ToggleLineFold(1);
    EXPECT_EQ(shape(), "vvvvvvvv");
    EXPECT_EQ(counts, (std::vector<int>{8, 8}));

    // Caret on the block's first line: it stays.
    editor->setSelStart(editor->CharPosAtLineNum(1) + 1);
    editor->ToggleLineFold(1);
    EXPECT_EQ(editor->CaretPos(), editor->CharPosAtLineNum(1) + 1);
}

TEST_F(CodeEditorFoldingTest, ABlockStartWithoutAnEndLosesItsMarkAndOnlyItsLineIsRepainted)
{
    loadWithCaret({U"x", U"{", U"a"}, 0);
    editor->invalidLines().clear();
    editor->fullRefresh = false;
    editor->ToggleLineFold(1);
    EXPECT_EQ(shape(), "vvv");
    EXPECT_FALSE(editor->private_lines()->getLine(1)->isBlockStart());
    EXPECT_EQ(editor->invalidLines(), std::set<int>{1});
    EXPECT_FALSE(editor->fullRefresh);
}

TEST_F(CodeEditorFoldingTest, FoldAllHidesEveryBlockLeavingTheCaretAndUnfoldAllShowsThemAgain)
{
    loadWithCaret(blocks, 4);
    const int caret = editor->CaretPos();
    editor->FoldAllLines();
    EXPECT_EQ(shape(), "v+-----v");
    EXPECT_TRUE(editor->private_lines()->getLine(3)->folded) << "the nested block is folded too";
    EXPECT_EQ(editor->CaretPos(), caret) << "the caret stays on its hidden line";
    EXPECT_FALSE(counts.empty());
    EXPECT_EQ(vertical.maximum(), 0);

    counts.clear();
    editor->UnfoldAllLines();
    EXPECT_EQ(shape(), "vvvvvvvv");
    EXPECT_EQ(counts, std::vector<int>{8});
}

TEST_F(CodeEditorFoldingTest, AKeyOrCommandAtAHiddenCaretOrSelectionEndShowsItsLineBeforeItChangesIt)
{
    const auto offsetIn = [this](int line, int column) { return editor->CharPosAtLineNum(line) + column; };
    const struct {
        const char* change;
        int from; // the selection from (line, column) "from" to "to", each line * 10 + column
        int to;
        std::function<void()> make;
        std::vector<std::u32string> text;
    } cases[] = {
        {"Tab", 22, 22, [&] { QTest::keyClick(editor.get(), Qt::Key_Tab); },
         {U"top", U"{", U"  \ta", U"  {", U"    b", U"  }", U"}", U"tail"}},
        {"Delete", 22, 22, [&] { QTest::keyClick(editor.get(), Qt::Key_Delete); },
         {U"top", U"{", U"  ", U"  {", U"    b", U"  }", U"}", U"tail"}},
        {"Paste into a nested fold",
         44, 44,
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("x"));
             editor->_EditPaste_Action();
         },
         {U"top", U"{", U"  a", U"  {", U"    xb", U"  }", U"}", U"tail"}},
        {"Cut", 22, 23, [&] { editor->_EditCut_Action(); },
         {U"top", U"{", U"  ", U"  {", U"    b", U"  }", U"}", U"tail"}},
        {"Backspace at the start of the line below the fold, which joins it to the fold's last line", 70, 70,
         [&] { QTest::keyClick(editor.get(), Qt::Key_Backspace); },
         {U"top", U"{", U"  a", U"  {", U"    b", U"  }", U"}tail"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        loadWithCaret(blocks, 0);
        const int from = offsetIn(c.from / 10, c.from % 10);
        editor->changeSelection(from, offsetIn(c.to / 10, c.to % 10) - from, false);
        editor->FoldAllLines();
        ASSERT_EQ(shape(), "v+-----v");
        c.make();
        EXPECT_EQ(editor->Text(), lines(c.text));
        EXPECT_EQ(foldCoverageFaults(*editor->private_lines()), "");
        EXPECT_TRUE(editor->private_lines()->getLine(editor->CaretLine())->visible()) << "the caret's line is shown";
    }
}

TEST_F(CodeEditorFoldingTest, WithFoldingOffTheCommandsDoNothing)
{
    loadWithCaret(blocks, 2);
    editor->ToggleLineFold(1);
    editor->setEnableLineFoldings(false);
    EXPECT_EQ(shape(), "vvvvvvvv");
    EXPECT_EQ(counts.size(), 2u) << "folded, then unfolded by switching off";

    counts.clear();
    editor->ToggleLineFold(1);
    editor->FoldBlockAtCaretPos();
    editor->FoldAllLines();
    EXPECT_EQ(shape(), "vvvvvvvv");
    editor->setEnableLineFoldings(true);
    editor->FoldAllLines();
    editor->setEnableLineFoldings(false);
    counts.clear();
    editor->UnfoldAllLines();
    EXPECT_TRUE(counts.empty());
}

TEST_F(CodeEditorFoldingTest, TheOpeningLineOfALine)
{
    loadWithCaret(blocks, 0);
    const std::pair<int, int> cases[] = {{0, -1}, {1, 1}, {2, 1}, {3, 1}, {4, 3}, {6, 1}, {7, -1}};
    for (const auto& [line, opening] : cases)
        EXPECT_EQ(editor->OpeningBlockLineForLine(line), opening) << line;
    loadWithCaret(fromLineZero, 0);
    EXPECT_EQ(editor->OpeningBlockLineForLine(0), 0);
    EXPECT_EQ(editor->OpeningBlockLineForLine(1), 1) << "the bound is line 1";
    EXPECT_EQ(editor->OpeningBlockLineForLine(2), 1);
}

TEST_F(CodeEditorFoldingTest, AfterAChangeAndItsUndoAndRedoALineIsHiddenExactlyWhenAFoldCoversIt)
{
    // The loop's block is folded: its body and its last line "} next i" are hidden.
    const std::vector<std::u32string> function = {
        U"sub total() {", U"dim total", U"total = 0", U"for i {", U"total = total + i", U"} next i",
        U"return total", U"}"};
    const auto offsetIn = [this](int line, int column) { return editor->CharPosAtLineNum(line) + column; };
    const std::string folded = "vvv+--vv";
    const struct {
        const char* change;
        std::function<void()> make;
        std::string shape;  // after the change, as shape() gives it
        std::string undone; // after its undo
        std::string redone; // after its redo, which opens the fold over a caret it leaves hidden
    } cases[] = {
        // A key would show the block first; a change made elsewhere (a replacement) joins out of sight.
        {"The line break at the end of the block's last line removed joins the line below into it",
         [&] { editor->Replace(offsetIn(5, 8), 1, U"", true); }, "vvv+--v", folded, "vvvvvvv"},
        {"Return at the end of the block's last line", [&] { editor->Insert(offsetIn(5, 8), U"\r"); }, "vvv+--vvv",
         folded, "vvv+--vvv"},
        {"Return in the middle of the block's last line, behind its brace",
         [&] { editor->Insert(offsetIn(5, 4), U"\r"); }, "vvv+--vvv", folded, "vvv+--vvv"},
        {"Return in the block's last line, in front of its brace: the block ends a line lower",
         [&] { editor->Insert(offsetIn(5, 0), U"\r"); }, "vvv+---vv", folded, "vvvvvvvvv"},
        {"Return in a hidden line of the body", [&] { editor->Insert(offsetIn(4, 5), U"\r"); }, "vvv+---vv", folded,
         "vvvvvvvvv"},
    };
    // Hidden exactly where a fold covers, and the gutter drawing the marks folding goes by.
    const auto expectSettled = [this](const std::string& shown, const char* when) {
        EXPECT_EQ(foldCoverageFaults(*editor->private_lines()), "") << when;
        EXPECT_EQ(shape(), shown) << when;
        SCOPED_TRACE(when);
        expectGutterShowsTheFoldingMarks(*editor->private_lines());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        loadWithCaret(function, 0);
        editor->ToggleLineFold(3);
        ASSERT_EQ(shape(), folded);
        const std::u32string before = editor->Text();
        c.make();
        const std::u32string after = editor->Text();
        ASSERT_TRUE(waitForHighlighting());
        expectSettled(c.shape, "after the change");

        editor->Undo();
        ASSERT_TRUE(waitForHighlighting());
        ASSERT_EQ(editor->Text(), before);
        expectSettled(c.undone, "after the undo");

        editor->Redo();
        ASSERT_TRUE(waitForHighlighting());
        ASSERT_EQ(editor->Text(), after);
        expectSettled(c.redone, "after the redo");
    }
}

// A change inside the selection moves its end with its text; an end that a fold hides stays in its line
// rather than being moved out of the fold, onto other text, as a move of the end would be.
TEST_F(CodeEditorFoldingTest, ASelectionMovedWithItsTextKeepsAnEndThatAFoldHides)
{
    loadWithCaret(blocks, 0);
    editor->ToggleLineFold(1);
    ASSERT_EQ(shape(), "v+-----v");
    const int start = editor->CharPosAtLineNum(1);
    editor->selectKeepingHiddenEnds(start, editor->CharPosAtLineNum(4) + 2 - start);
    const std::u32string selected = editor->SelText();

    // A re-indentation keeps the selection so, and so would any change made with it kept.
    editor->private_replace(start + 1, 0, U"x", true, -1, true, false);
    EXPECT_EQ(editor->SelStart(), start);
    EXPECT_EQ(editor->SelText(), U"{x" + selected.substr(1));
    EXPECT_EQ(shape(), "v+-----v");
}

// An undo replays a change inside blocks folded since: its records put the caret in the hidden line
// they change, and every fold over that line opens, the nested one too.
TEST_F(CodeEditorFoldingTest, AnUndoInsideFoldsOpensTheFoldsOverTheCaretsLine)
{
    loadWithCaret(blocks, 4);
    const std::u32string before = editor->Text();
    const int caretBefore = editor->CaretPos();
    editor->Insert(editor->CharPosAtLineNum(4) + 4, U"x");
    editor->FoldAllLines();
    ASSERT_EQ(shape(), "v+-----v");
    std::vector<std::string> selections;
    editor->events.SelChanged = [&selections](CodeEditor&, int line, int column, int length) {
        selections.push_back(std::to_string(line) + ":" + std::to_string(column) + " " + std::to_string(length));
    };

    editor->Undo();
    EXPECT_EQ(editor->Text(), before);
    EXPECT_EQ(foldCoverageFaults(*editor->private_lines()), "");
    EXPECT_EQ(shape(), "vvvvvvvv");
    EXPECT_EQ(editor->CaretPos(), caretBefore);
    EXPECT_EQ(editor->CaretLine(), 4);
    // Told once, where the caret stands.
    EXPECT_EQ(selections, std::vector<std::string>{"5:1 0"});
}

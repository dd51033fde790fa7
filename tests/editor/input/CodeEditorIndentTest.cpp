// Automatic indentation through the control: whole texts re-indented in real and visual mode, one
// line re-indented as the key handling does after Return or a key on a block end, and the lines
// awaiting re-indentation handled before a paint.
#include "editor/input/UndoManager.h"
#include "editor/view/CodeEditor.h"
#include "highlight/BlockMarker.h"
#include "highlight/HighlightDefinition.h"
#include "highlight/LineContinuationMarker.h"
#include "platform/CoopThread.h"
#include "platform/TextConvert.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/TextLine.h"

#include "tests/editor/input/SelectWithCases.h"
#include "tests/platform/WaitInEventLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class IndentingEditor : public CodeEditor {
public:
    using CodeEditor::CurrentEventID;
    using CodeEditor::indentStr;
    using CodeEditor::internalReplace;
    using CodeEditor::LTrimLines;
    using CodeEditor::private_indentline;
    using CodeEditor::updateIndentation;

    int indentOf(int lineIndex) { return private_lines()->getLine(lineIndex)->indent(); }
    // What the key handling does after a typed key: the caret line, the typed text kept.
    bool reindentCaretLine()
    {
        std::optional<std::u32string> state;
        return private_indentline(CaretLine(), false, state);
    }
};

// "{" opens a block of one level and "begin2" one of two, "}" at a line's start closes one, and a
// line that ends with " _" goes on in the next, one level deeper.
std::shared_ptr<HighlightDefinition> blocksAndContinuations()
{
    auto definition = std::make_shared<HighlightDefinition>();
    BlockMarker brace;
    brace.pattern.setPattern(U"\\{");
    brace.indent = 1;
    BlockMarker begin2;
    begin2.pattern.setPattern(U"^begin2\\b");
    begin2.indent = 2;
    definition->blockStartDef().set(U"", {brace, begin2});
    BlockMarker end;
    end.pattern.setPattern(U"^\\}");
    definition->blockEndDef().set(U"", {end});
    LineContinuationMarker continued;
    continued.pattern.setPattern(U"[ ]_$");
    continued.indent = 1;
    definition->lineContinuationDef().push_back(continued);
    return definition;
}

std::u32string joined(const std::vector<std::u32string>& lines)
{
    std::u32string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? U"\n" : U"") + lines[i];
    return text;
}

// Each line as written, the indentation a reader expects in levels, and the text without it.
struct Row {
    std::u32string written;
    int levels;
    std::u32string words;
};

const std::vector<Row> rows = {
    {U"f {", 0, U"f {"},
    {U"a", 1, U"a"},
    {U"  b {", 1, U"b {"},
    {U"c", 2, U"c"},
    {U"   }", 1, U"}"}, // back to the line that opened its block
    {U"}", 0, U"}"},
    {U"begin2", 0, U"begin2"},
    {U"d", 2, U"d"}, // a block of two levels
    {U"}", 0, U"}"},
    {U"x = 1 _", 0, U"x = 1 _"},
    {U"\t\t\ty _", 1, U"y _"}, // the first continued line goes one level in ...
    {U"z", 1, U"z"},           // ... and the further ones line up with it
    {U"w", 0, U"w"},           // the statement's first line opened no block
    {U"h { _", 0, U"h { _"},   // a block header continued over several lines
    {U"b _", 1, U"b _"},
    {U"c", 1, U"c"},
    {U"body", 1, U"body"}, // one level in from the header's first line
    {U"\t}", 0, U"}"},
    {U"\t\t}", 0, U"}"}, // a block end without an opener
};

std::u32string writtenText()
{
    std::vector<std::u32string> lines;
    for (const Row& row : rows)
        lines.push_back(row.written);
    return joined(lines);
}

std::u32string expectedText(bool visually)
{
    std::vector<std::u32string> lines;
    for (const Row& row : rows)
        lines.push_back((visually ? U"" : std::u32string(static_cast<std::size_t>(row.levels), U'\t')) + row.words);
    return joined(lines);
}

class CodeEditorIndent : public ::testing::Test {
protected:
    void SetUp() override { MessageCenter::resetForTests(); }
    void TearDown() override
    {
        editor.reset();
        UndoManager::setMenuRefresh(nullptr);
        MessageCenter::resetForTests();
    }

    void load(const std::u32string& text, bool withDefinition = true)
    {
        if (withDefinition)
            editor->setSyntaxDefinition(definition);
        editor->setText(text);
        editor->ResetUndo();
        editor->CurrentEventID = 0;
    }

    // Every line of the editor has the block marks and states of the same text opened afresh.
    void expectMarksOfItsTextOpened()
    {
        IndentingEditor opened;
        opened.setSyntaxDefinition(definition);
        opened.setText(editor->Text());
        opened.ComputeIndentation();
        ASSERT_TRUE(waitInEventLoop([&] { return !opened.IndentationPending(); }, 60000));
        const std::shared_ptr<LineManager> changed = editor->private_lines();
        const std::shared_ptr<LineManager> expected = opened.private_lines();
        ASSERT_EQ(changed->Count(), expected->Count());
        for (int i = 0; i < expected->Count(); ++i) {
            const LineIndentation& line = *changed->indentationAt(i);
            const LineIndentation& fresh = *expected->indentationAt(i);
            ASSERT_EQ(line.isBlockStart(), fresh.isBlockStart()) << "line " << i;
            ASSERT_EQ(line.isBlockEnd(), fresh.isBlockEnd()) << "line " << i;
            ASSERT_EQ(line.blockIndentation(), fresh.blockIndentation()) << "line " << i;
            ASSERT_EQ(line.stateIn(), fresh.stateIn()) << "line " << i;
            ASSERT_EQ(line.stateOut(), fresh.stateOut()) << "line " << i;
        }
    }

    std::shared_ptr<HighlightDefinition> definition = blocksAndContinuations();
    std::unique_ptr<IndentingEditor> editor = std::make_unique<IndentingEditor>();
};

} // namespace

TEST_F(CodeEditorIndent, ReindentingInRealModeWritesOneTabPerLevelAsOneUndoStep)
{
    load(writtenText());
    editor->ReindentText();
    EXPECT_EQ(TextConvert::toUtf8(editor->Text()), TextConvert::toUtf8(expectedText(false)));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(editor->indentOf(static_cast<int>(i)), rows[i].levels) << "line " << i;

    editor->Undo();
    EXPECT_EQ(editor->Text(), writtenText());
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(CodeEditorIndent, AnIndentedTextIsLeftAloneWithoutAnUndoRecord)
{
    load(expectedText(false));
    int changes = 0;
    editor->events.TextChanged = [&](CodeEditor&) { ++changes; };
    editor->ReindentText();
    EXPECT_EQ(editor->Text(), expectedText(false));
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(CodeEditorIndent, ReindentingVisuallyStripsTheTextAndIndentsInPixels)
{
    load(writtenText());
    editor->IndentPixels = 10;
    editor->setIndentVisually(true);
    EXPECT_EQ(TextConvert::toUtf8(editor->Text()), TextConvert::toUtf8(expectedText(true)));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(editor->indentOf(static_cast<int>(i)), rows[i].levels * 10) << "line " << i;

    // Back to real indentation: every line gets its tabs again.
    editor->setIndentVisually(false);
    EXPECT_EQ(TextConvert::toUtf8(editor->Text()), TextConvert::toUtf8(expectedText(false)));
}

TEST_F(CodeEditorIndent, ReindentingARangeTouchesOnlyThoseLines)
{
    load(U"f {\na\nb\nc");
    editor->ReindentText(0, 2);
    EXPECT_EQ(editor->Text(), U"f {\n\ta\n\tb\nc");
}

TEST_F(CodeEditorIndent, WithoutADefinitionEveryLineGetsZeroAndNoTextChanges)
{
    load(U"  a {\n\tb", false);
    editor->private_lines()->getLine(1)->setIndent(3);
    editor->ReindentText();
    EXPECT_EQ(editor->Text(), U"  a {\n\tb");
    EXPECT_EQ(editor->indentOf(0), 0);
    EXPECT_EQ(editor->indentOf(1), 0);
    std::optional<std::u32string> state;
    EXPECT_FALSE(editor->private_indentline(0, true, state));
    EXPECT_TRUE(editor->private_indentline(5, true, state)); // no such line
}

TEST_F(CodeEditorIndent, TheReplaceFlagSaysWhetherLeadingBlanksAreIndentationOrText)
{
    for (const bool replace : {true, false}) {
        load(U"{\n  x");
        std::optional<std::u32string> state;
        editor->private_indentline(0, true, state);
        EXPECT_TRUE(editor->private_indentline(1, replace, state));
        EXPECT_EQ(editor->Text(), replace ? U"{\n\tx" : U"{\n\t  x");
        EXPECT_EQ(state, std::optional<std::u32string>(U""));
    }
}

TEST_F(CodeEditorIndent, ReturnIndentsTheNewLineFromTheLineItWasTypedIn)
{
    // As the key handling does: the line ending typed, then the new caret line re-indented.
    const struct {
        const char* what;
        std::u32string text;
        int caret;
        std::u32string expected;
    } cases[] = {
        {"in a block's body", U"f {\n\tx", 6, U"f {\n\tx\n\t"},
        {"after a block header", U"f {\n}", 3, U"f {\n\t\n}"},
        {"before the rest of the line", U"f {\n\tx y", 6, U"f {\n\tx\n\t y"},
        {"after a continued line", U"f {\n\tx _", 8, U"f {\n\tx _\n\t\t"},
    };
    for (const auto& c : cases) {
        load(c.text);
        editor->ReindentText();
        ASSERT_EQ(editor->Text(), c.text) << c.what;
        editor->Insert(c.caret, U"\r");
        editor->reindentCaretLine();
        EXPECT_EQ(TextConvert::toUtf8(editor->Text()), TextConvert::toUtf8(c.expected)) << c.what;
    }
}

TEST_F(CodeEditorIndent, ReturnAfterAHeaderTypedSinceTheLastReindentationIndentsTheBody)
{
    load(U"\tx");
    editor->ReindentText(); // "x" on its own: no indentation
    editor->Insert(1, U" {");
    editor->Insert(3, U"\r");
    editor->reindentCaretLine();
    EXPECT_EQ(editor->Text(), U"x {\n\t"); // a text without line endings ends its lines with LF
}

TEST_F(CodeEditorIndent, AKeyTypedOnAnIndentedBlockEndKeepsItAtItsOpenersLevel)
{
    load(U"{\n\t{\n\t\tx\n\t}\n}");
    editor->ReindentText();
    ASSERT_TRUE(editor->private_lines()->getLine(3)->isBlockEnd());
    editor->Insert(11, U"!");
    ASSERT_EQ(editor->CaretLine(), 3);
    editor->reindentCaretLine();
    EXPECT_EQ(editor->Text(), U"{\n\t{\n\t\tx\n\t}!\n}");

    // A block end typed deeper than its opener goes back to it.
    editor->Insert(9, U"\t\t");
    editor->reindentCaretLine();
    EXPECT_EQ(editor->Text(), U"{\n\t{\n\t\tx\n\t}!\n}");
}

TEST_F(CodeEditorIndent, APaintReindentsTheLinesAwaitingItAndStopsWhereNothingChanges)
{
    editor->resize(300, 200);
    load(U"a\nb\n}\nc\nfar");
    editor->setKeepEntireTextIndented(true);
    ASSERT_EQ(editor->Text(), U"a\nb\n}\nc\nfar");
    // A line made wrong without marking it: only a change that spreads down to it would mend it.
    editor->internalReplace(8, 0, U"\t\t");
    editor->Insert(1, U" {");
    editor->grab();
    EXPECT_EQ(editor->Text(), U"a {\n\tb\n}\nc\n\t\tfar");
    EXPECT_EQ(editor->private_lines()->FirstLineForIndentation(), editor->LineCount());
    EXPECT_EQ(editor->private_lines()->LastLineForIndentation(), -1);
}

TEST_F(CodeEditorIndent, APaintIndentsVisuallyWithoutTouchingTheText)
{
    editor->resize(300, 200);
    load(U"f\nx\ny");
    editor->setIndentVisually(true);
    editor->setKeepEntireTextIndented(true);
    editor->Insert(1, U" {");
    editor->Insert(3, U"\r");
    editor->grab();
    EXPECT_EQ(editor->Text(), U"f {\n\nx\ny");
    EXPECT_EQ(editor->indentOf(1), editor->IndentPixels);
    EXPECT_EQ(editor->indentOf(2), editor->IndentPixels);
    EXPECT_EQ(editor->indentOf(3), editor->IndentPixels);
}

TEST_F(CodeEditorIndent, AnEditedLineKeepsItsVisualIndentationThoughTheTextIsNotKeptIndented)
{
    editor->resize(300, 200);
    load(U"f {\nx\ny\n}");
    editor->setIndentVisually(true);
    ASSERT_FALSE(editor->KeepEntireTextIndented());
    ASSERT_EQ(editor->indentOf(1), editor->IndentPixels);
    editor->Insert(4, U"z");
    editor->grab();
    EXPECT_EQ(editor->Text(), U"f {\nzx\ny\n}");
    EXPECT_EQ(editor->indentOf(1), editor->IndentPixels);
    EXPECT_EQ(editor->indentOf(2), editor->IndentPixels);
    EXPECT_EQ(editor->indentOf(3), 0);
}

TEST_F(CodeEditorIndent, APaintLeavesTheTextAloneWhileItIsNotKeptIndented)
{
    editor->resize(300, 200);
    load(U"a\nb");
    editor->Insert(1, U" {");
    editor->grab();
    EXPECT_EQ(editor->Text(), U"a {\nb");
}

TEST(CodeEditorIndentText, IndentationIsTabsAndPastedLinesLoseTheirLeadingBlanks)
{
    MessageCenter::resetForTests();
    {
        IndentingEditor editor;
        editor.setTabWidth(8);
        EXPECT_EQ(editor.indentStr(0), U"");
        EXPECT_EQ(editor.indentStr(-2), U"");
        EXPECT_EQ(editor.indentStr(1), U"\t");
        EXPECT_EQ(editor.indentStr(3), U"\t\t\t");
        EXPECT_EQ(editor.indentStr(300), std::u32string(256, U'\t'));
    }
    MessageCenter::resetForTests();

    EXPECT_EQ(IndentingEditor::LTrimLines(U"a\r  b c\n\td\r\n"), U"a\nb c\nd\n");
    EXPECT_EQ(IndentingEditor::LTrimLines(U"a\r  b c\n\td"), U"a\nb c\nd");
    EXPECT_EQ(IndentingEditor::LTrimLines(U" \t\n\r\n  x"), U"\n\nx");
    EXPECT_EQ(IndentingEditor::LTrimLines(U""), U"");
}

TEST_F(CodeEditorIndent, ComputingTheIndentationOfALoadedTextChangesNothingButTheLines)
{
    for (const bool visually : {false, true}) {
        SCOPED_TRACE(visually ? "visual" : "real");
        editor = std::make_unique<IndentingEditor>();
        editor->setIndentVisually(visually);
        editor->setEnableLineFoldings(true);
        const std::u32string written = U"f {\n      a\n b {\nc\n   }\n}\nafter";
        load(written);
        editor->ComputeIndentation();
        EXPECT_EQ(editor->Text(), written);
        EXPECT_FALSE(editor->IsDirty());
        EXPECT_FALSE(editor->CanUndo());
        const int unit = visually ? editor->IndentPixels : 1;
        const std::vector<int> levels = {0, 1, 1, 2, 1, 0, 0};
        for (int i = 0; i < static_cast<int>(levels.size()); ++i)
            EXPECT_EQ(editor->indentOf(i), levels[static_cast<std::size_t>(i)] * unit) << "line " << i;
        EXPECT_TRUE(editor->private_lines()->getLine(0)->isBlockStart());
        EXPECT_TRUE(editor->private_lines()->getLine(5)->isBlockEnd());

        // The blocks fold.
        editor->FoldAllLines();
        EXPECT_FALSE(editor->private_lines()->getLine(1)->visible());
        EXPECT_FALSE(editor->private_lines()->getLine(3)->visible());
        EXPECT_TRUE(editor->private_lines()->getLine(6)->visible());
        editor->UnfoldAllLines();
    }
}

TEST_F(CodeEditorIndent, ALongTextIsMarkedInSlicesAndWhatReadsAheadOfThePassHasItCatchUp)
{
    // Too long to fold: after its first lines the pass goes on in the event loop's slices.
    const std::vector<std::u32string> block = {U"f {", U" a _", U"  b", U"}"};
    const std::vector<int> levels = {0, 1, 2, 0};
    std::vector<std::u32string> rows;
    while (rows.size() < 3 * static_cast<std::size_t>(CodeEditor::maxLinesForFolding))
        rows.insert(rows.end(), block.begin(), block.end());
    load(joined(rows));
    editor->ComputeIndentation();
    ASSERT_TRUE(editor->IndentationPending());

    // Return after a header far ahead of the pass: the new line is indented by the header's block.
    const std::shared_ptr<LineManager> table = editor->private_lines();
    const int header = static_cast<int>(rows.size()) - 4;
    editor->Insert(table->lineStart(header) + 3, U"\r");
    editor->reindentCaretLine();
    EXPECT_EQ(editor->GetLine(header + 1), U"\t\n");

    // The pass then finishes and gives the lines what it gives a text it was not interrupted in.
    ASSERT_TRUE(waitInEventLoop([&] { return !editor->IndentationPending(); }, 60000));
    rows.insert(rows.begin() + header + 1, U"\t");
    IndentingEditor fresh;
    fresh.setSyntaxDefinition(definition);
    fresh.setText(joined(rows));
    fresh.ComputeIndentation();
    ASSERT_TRUE(waitInEventLoop([&] { return !fresh.IndentationPending(); }, 60000));
    ASSERT_EQ(editor->LineCount(), fresh.LineCount());
    for (int i = 0; i < fresh.LineCount(); ++i) {
        const int expected = i == header + 1 ? 1 : levels[static_cast<std::size_t>(i > header ? i - 1 : i) % 4];
        ASSERT_EQ(fresh.indentOf(i), expected) << "line " << i;
        ASSERT_EQ(editor->indentOf(i), expected) << "line " << i;
        ASSERT_EQ(editor->private_lines()->getLine(i)->isBlockStart(), fresh.private_lines()->getLine(i)->isBlockStart())
            << "line " << i;
    }
}

TEST_F(CodeEditorIndent, ALongTextsPassAndAWorkerAlwaysWaitingForTheBatonTakeTurnsAndBothGoOn)
{
    // The pass pauses between slices while another thread waits for the baton: neither may starve
    // the other, and the pass still ends.
    std::vector<std::u32string> rows;
    while (rows.size() < 3 * static_cast<std::size_t>(CodeEditor::maxLinesForFolding))
        rows.insert(rows.end(), {U"f {", U" a", U"}"});
    load(joined(rows));
    int cycles = 0; // only the thread holding the baton touches it
    bool stop = false;
    CoopThread busy([&] {
        while (!stop) {
            ++cycles;
            CoopThread::yield();
        }
    });
    busy.start();
    editor->ComputeIndentation();
    ASSERT_TRUE(editor->IndentationPending());
    const int cyclesBefore = cycles;
    ASSERT_TRUE(waitInEventLoop([&] { return !editor->IndentationPending(); }, 60000));
    EXPECT_GT(cycles, cyclesBefore);
    EXPECT_EQ(editor->indentOf(static_cast<int>(rows.size()) - 2), 1);
    stop = true;
    EXPECT_TRUE(waitInEventLoop([&] { return !busy.isRunning(); }));
}

TEST_F(CodeEditorIndent, MarkingALoadedTextsBlocksMakesNoLineObjectsAndItsBlocksStillFold)
{
    // A large file must cost its line table's entries only: the marks wait there for the lines.
    editor->setEnableLineFoldings(true);
    load(U"f {\n a\n b {\n  c\n }\n}\nafter");
    editor->ComputeIndentation();
    const std::shared_ptr<LineManager> table = editor->private_lines();
    // The control measures its longest line; nothing else is made.
    for (int i = 0; i < table->Count(); ++i) {
        if (i != table->LongestLineIdx()) {
            EXPECT_EQ(table->madeLine(i), nullptr) << "line " << i;
        }
    }
    EXPECT_EQ(table->nextBlockEndLine(0, false), 5);
    EXPECT_EQ(table->previousBlockStartLine(4, false), 2);

    editor->FoldAllLines();
    const std::vector<bool> shown = {true, false, false, false, false, false, true};
    for (int i = 0; i < table->Count(); ++i)
        EXPECT_EQ(table->getLine(i)->visible(), shown[static_cast<std::size_t>(i)]) << "line " << i;
    // A line made after the pass has the marks and indentation the pass gave it.
    EXPECT_TRUE(table->getLine(2)->isBlockStart());
    EXPECT_EQ(editor->indentOf(3), 2);
}

TEST_F(CodeEditorIndent, ThePassOverALoadedTextGivesEachLineWhatReindentingItGives)
{
    // States spelled in several letter cases, markers that start lines and one that does not, line
    // ends of every kind, blank and empty lines, a line beginning outside ASCII, continued lines and
    // a long line whose head opens a block.
    definition = std::make_shared<HighlightDefinition>();
    definition->blockStartDef().set(U"", {stateMarker(U"^Select\\b", 1, U"Sel"), stateMarker(U"^Sub\\b", 1, std::nullopt),
                                          stateMarker(U"\\{", 1, std::nullopt)});
    definition->blockStartDef().set(U"SEL", {stateMarker(U"^Case\\b", 1, std::nullopt)});
    definition->blockEndDef().set(U"", {stateMarker(U"^End\\b", 0, std::nullopt), stateMarker(U"^\\}", 0, std::nullopt)});
    definition->blockEndDef().set(U"sel", {stateMarker(U"^End Select\\b", 0, U""), stateMarker(U"^Case\\b", 0, std::nullopt)});
    LineContinuationMarker continued;
    continued.pattern.setPattern(U"^(?:[^\"!\\r\\n]|\"[^\"\\r\\n]*\")*[ \\t]_[ \\t]*$");
    continued.indent = 1;
    definition->lineContinuationDef().push_back(continued);
    const std::u32string text = U"Sub f\r\nSelect x\r\nCase 1\nx = 1 _\ny\n\n \t\nCase 2\r\u00e9t\u00e9 {\r\n}\r\n"
                                U"End Select\nSub g {" + std::u32string(TextLine::longLineHead, U'x') +
                                U"\nEnd\nEnd\n!a _\n\"_\" _\nz\nEnd";
    for (const bool visually : {false, true}) {
        SCOPED_TRACE(visually ? "visual" : "real");
        editor = std::make_unique<IndentingEditor>();
        editor->setIndentVisually(visually);
        load(text);
        editor->ComputeIndentation();
        // Re-indented visually, only the blank line loses its blanks, which no marker sees.
        IndentingEditor reindented;
        reindented.setIndentVisually(true);
        reindented.setSyntaxDefinition(definition);
        reindented.setText(text);
        reindented.ReindentText();
        ASSERT_EQ(editor->LineCount(), reindented.LineCount());
        const int unit = visually ? 1 : editor->IndentPixels;
        for (int i = 0; i < editor->LineCount(); ++i) {
            const std::shared_ptr<TextLine> passed = editor->private_lines()->getLine(i);
            const std::shared_ptr<TextLine> expected = reindented.private_lines()->getLine(i);
            EXPECT_EQ(passed->indent() * unit, expected->indent()) << "line " << i;
            EXPECT_EQ(passed->IndentationStateIn(), expected->IndentationStateIn()) << "line " << i;
            EXPECT_EQ(passed->IndentationStateOut(), expected->IndentationStateOut()) << "line " << i;
            EXPECT_EQ(passed->isBlockStart(), expected->isBlockStart()) << "line " << i;
            EXPECT_EQ(passed->blockIndentation(), expected->blockIndentation()) << "line " << i;
            EXPECT_EQ(passed->isBlockEnd(), expected->isBlockEnd()) << "line " << i;
            EXPECT_EQ(passed->continuedFromLine(), expected->continuedFromLine()) << "line " << i;
        }
        // The text holds what the markers are for.
        EXPECT_EQ(editor->private_lines()->getLine(2)->IndentationStateOut(), U"Sel");
        EXPECT_TRUE(editor->private_lines()->getLine(10)->isBlockEnd());
        EXPECT_EQ(editor->private_lines()->getLine(10)->IndentationStateOut(), U"");
        EXPECT_TRUE(editor->private_lines()->getLine(11)->isBlockStart());
        EXPECT_EQ(editor->private_lines()->getLine(4)->continuedFromLine(), 3);
        EXPECT_EQ(editor->private_lines()->getLine(15)->continuedFromLine(), -1);
        EXPECT_EQ(editor->private_lines()->getLine(16)->continuedFromLine(), 15);
    }
}

TEST_F(CodeEditorIndent, AChangedStateGoesDownToTheLinesThatStartInIt)
{
    definition = selectWithCases();
    load(U"Sub f\n\tSelect x\n\tCase 1\n\t\ty\n\tCase 2\n\tEnd Select\nEnd");
    editor->ComputeIndentation();
    ASSERT_TRUE(editor->private_lines()->getLine(4)->isBlockStart());
    // Keys typed and deleted in the header, and a replacement of it: the cases below follow.
    const struct {
        const char* what;
        std::function<void(IndentingEditor&)> change;
    } steps[] = {
        {"the header's first letter deleted", [](IndentingEditor& e) { e.private_remove(7, 1, false); }},
        {"typed back", [](IndentingEditor& e) { e.Insert(7, U"S"); }},
        {"the header replaced", [](IndentingEditor& e) { e.Replace(7, 8, U"Print x", true); }},
        {"the replacement undone", [](IndentingEditor& e) { e.Undo(); }},
        {"the select's end made a plain end", [](IndentingEditor& e) { e.Replace(37, 10, U"End", true); }},
    };
    int group = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        editor->CurrentEventID = ++group;
        step.change(*editor);
        EXPECT_FALSE(editor->IndentationPending());
        expectMarksOfItsTextOpened();
    }
}

TEST_F(CodeEditorIndent, APasteLongerThanAFoldingTextIsMarkedInSlicesAndAFoldHasItCatchUp)
{
    editor->setEnableLineFoldings(true);
    std::vector<std::u32string> rows;
    while (rows.size() < static_cast<std::size_t>(CodeEditor::maxLinesForFolding) + 3000)
        rows.insert(rows.end(), {U"f {", U" a _", U"  b", U"}"});
    const std::u32string pasted = joined(rows) + U"\n";
    load(U"g {\n}\n");
    editor->ComputeIndentation();

    // Its first lines are marked at once, the rest in the event loop's slices.
    editor->Insert(editor->CharPosAtLineNum(1), pasted);
    const std::shared_ptr<LineManager> table = editor->private_lines();
    EXPECT_TRUE(table->indentationAt(1)->isBlockStart());
    ASSERT_TRUE(editor->IndentationPending());
    ASSERT_TRUE(waitInEventLoop([&] { return !editor->IndentationPending(); }, 60000));
    expectMarksOfItsTextOpened();

    // Pasted again at the start: folding all reads every line's marks and has the marking end first.
    editor->Insert(0, pasted);
    ASSERT_TRUE(editor->IndentationPending());
    editor->FoldAllLines();
    EXPECT_FALSE(editor->IndentationPending());
    const int lastBlock = static_cast<int>(rows.size()) - 4;
    EXPECT_TRUE(table->getLine(lastBlock)->folded);
    EXPECT_FALSE(table->getLine(lastBlock + 3)->visible());
    editor->UnfoldAllLines();
    expectMarksOfItsTextOpened();
}

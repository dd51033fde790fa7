#include "HighlightFixture.h"

#include "highlight/ModifiedLineRangeManager.h"
#include "platform/CoopThread.h"

#include <QScrollBar>

namespace {
class CodeEditorMessagesTest : public ViewFixture {};
} // namespace

TEST_F(CodeEditorMessagesTest, TheLongestLineIsMeasuredAgainOnlyWhenItsLengthMovesByTwo)
{
    std::vector<float> widths;
    editor->events.MaxLineLengthChanged = [&](CodeEditor&, float width) { widths.push_back(width); };
    load(U"short\n" + std::u32string(40, U'w'));
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_FLOAT_EQ(editor->lastLongestLinePixels, widths.back());
    EXPECT_GT(widths.back(), 0);

    editor->Insert(editor->TextLength(), U"w"); // one character longer: not measured
    EXPECT_EQ(widths.size(), 1u);
    editor->Insert(editor->TextLength(), U"\n" + std::u32string(50, U'w')); // a new longest line
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_GT(widths[1], widths[0]);

    // A new size measures the longest line again.
    editor->setTextSize(20);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GT(widths[2], widths[1]);
}

// ---------------------------------------------------------------- the highlighter's messages

namespace {
class CodeEditorHighlighterMessagesTest : public HighlightFixture {};
} // namespace

TEST_F(CodeEditorHighlighterMessagesTest, LinesAreRecordedOnTheHighlighterThreadAndDoneArrivesOnTheMainThread)
{
    editor->setSyntaxDefinition(definition);
    load(lines({U"sub a", U"x", U"dim b"}));
    HighlighterSpy spy(*editor);
    std::vector<bool> invalidatedOnMain;
    spy.onMessage = [&](int kind, int entry) {
        if (kind == 1)
            invalidatedOnMain.push_back(editor->invalidLines().contains(entry) && MainThread::isCurrent());
    };
    ASSERT_TRUE(waitForHighlighting());
    ASSERT_FALSE(spy.trace.empty());
    for (std::size_t i = 0; i + 1 < spy.trace.size(); ++i)
        EXPECT_FALSE(spy.onMainThread[i]) << "entry " << i;
    EXPECT_TRUE(spy.onMainThread.back());
    EXPECT_EQ(completionOnMainThread, std::vector<bool>{true});
    // The control's reaction (before the spy's, registered later) marked each line on that thread.
    EXPECT_EQ(invalidatedOnMain, std::vector<bool>(3, false));
    EXPECT_EQ(editor->SymbolCount(), 2);
}

// A folded line that no longer opens a block is unfolded by the highlighter's fold upkeep on its
// own thread; the line table's line count comes back through the queue to the main thread, where
// the owner hears it and the scroll range follows.
TEST_F(CodeEditorHighlighterMessagesTest, AFoldChangedByTheHighlighterReachesTheOwnerOnTheMainThread)
{
    QScrollBar vertical(Qt::Vertical);
    editor->SetScrollbars(nullptr, &vertical);
    editor->setEnableLineFoldings(true);
    std::vector<std::u32string> text(40, U"x");
    text[0] = U"{";
    text[30] = U"}";
    loadHighlighted(lines(text));
    editor->ToggleLineFold(0);
    const int foldedMaximum = vertical.maximum();
    std::vector<std::pair<int, bool>> counts;
    editor->events.LineCountChanged = [&](CodeEditor&, int count) { counts.emplace_back(count, MainThread::isCurrent()); };

    // What an edit leaves behind when line 0 loses its brace: no block start, still folded.
    editor->private_lines()->getLine(0)->UpdateIndentationState(*definition, U"", U"x");
    editor->ReHighlight();
    ASSERT_TRUE(waitForHighlighting());

    EXPECT_FALSE(editor->private_lines()->getLine(0)->folded);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0], std::make_pair(40, true));
    EXPECT_GT(vertical.maximum(), foldedMaximum);
    EXPECT_EQ(vertical.maximum(), 40 - editor->MaxVisibleLines());
}

TEST_F(CodeEditorHighlighterMessagesTest, TheCaretLineIsColouredBeforeAnEditReturnsWhileARunIsUnderWay)
{
    withoutPaints();
    // Indenting visually, the run lets the main thread edit between two of its lines.
    editor->setIndentVisually(true);
    editor->setSyntaxDefinition(definition);
    load(std::u32string(3000, U'\n'));
    ASSERT_TRUE(waitForHighlighting());
    editor->setSelStart(editor->CharPosAtLineNum(2500));

    // Idle: the edit colours the line as it ends, before the highlighter it starts gets a turn.
    editor->Insert(editor->CaretPos(), U"sub idle");
    EXPECT_NE(editor->private_lines()->getLine(2500)->LineSymbols, nullptr);
    EXPECT_TRUE(editor->HighLighterTaskBusy());
    ASSERT_TRUE(waitForHighlighting());
    EXPECT_NE(editor->private_lines()->getLine(2500)->LineSymbols, nullptr);

    // Busy with the whole document: the caret line is done at once, on the main thread.
    editor->ReHighlight();
    HighlighterSpy spy(*editor);
    bool edited = false;
    bool mainIn = false;
    spy.onMessage = [&](int kind, int entry) {
        if (kind != 1 || entry != 100 || edited || MainThread::isCurrent())
            return;
        edited = true;
        MainThread::post([&] {
            mainIn = true;
            ASSERT_TRUE(editor->HighLighterTaskBusy());
            const int line = editor->CaretLine();
            editor->Insert(editor->CharPosAtLineNum(line), U"dim busy ");
            ASSERT_NE(editor->private_lines()->getLine(line)->LineSymbols, nullptr);
            EXPECT_EQ(editor->private_lines()->getLine(line)->LineSymbols->count(), 2);
        });
        while (!mainIn)
            CoopThread::yield();
    };
    ASSERT_TRUE(waitForHighlighting());
    ASSERT_TRUE(edited);
    const auto atOnce = std::find(spy.onMainThread.begin(), spy.onMainThread.end(), true);
    ASSERT_NE(atOnce, spy.onMainThread.end());
    EXPECT_EQ(spy.trace[static_cast<std::size_t>(atOnce - spy.onMainThread.begin())], 2500);
}

TEST_F(CodeEditorHighlighterMessagesTest, RemovedSymbolLinesLeaveTheSetAtOnceOrWhenTheQueueDelivers)
{
    loadHighlighted(lines({U"sub a", U"sub b", U"x", U"sub c", U"sub d", U"x", U"x", U"x", U"sub e", U"x"}));
    ASSERT_EQ(editor->SymbolCount(), 5);
    const auto table = editor->private_lines();
    const auto inSet = [&](const std::shared_ptr<TextLine>& line) { return editor->CurrentDocumentSymbols->contains(line.get()); };

    // Lines 0 and 1 go: at most three lines, so they leave the set before the change returns.
    const auto a = table->getLine(0);
    const auto b = table->getLine(1);
    editor->Replace(0, editor->CharPosAtLineNum(2), U"", true);
    EXPECT_FALSE(inSet(a));
    EXPECT_FALSE(inSet(b));
    ASSERT_TRUE(waitForHighlighting());

    // "sub c" to the "x" before "sub e" go: the lines below the edited one span more than three
    // lines, so their removal is queued.
    const auto d = table->getLine(2);
    ASSERT_TRUE(inSet(d));
    editor->Replace(editor->CharPosAtLineNum(1), editor->CharPosAtLineNum(6) - editor->CharPosAtLineNum(1), U"", true);
    EXPECT_TRUE(inSet(d));
    ASSERT_TRUE(waitInEventLoop([&] { return !inSet(d); }));
    ASSERT_TRUE(waitForHighlighting());
    const auto symbols = editor->DocumentSymbols();
    ASSERT_TRUE(symbols);
    ASSERT_EQ(symbols->size(), 1u);
    EXPECT_EQ(symbols->front()->Name, U"e");
    EXPECT_EQ(symbols->front()->Offset, editor->CharPosAtLineNum(1) + 4);
}

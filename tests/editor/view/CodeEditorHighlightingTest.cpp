/*
 * Follows highlighting runs, which work on a cooperative thread beside the main thread, from their
 * start through completion, restart or kill. A test changes the definition or the text, pumps the
 * event loop until the run has ended, and compares the trace of a HighlighterSpy with the lines it
 * expects. The spy is attached before the change under test, since it records only what happens
 * afterwards. To interrupt a run at a known line, the spy's callback posts work to the main thread
 * and then yields, so the point of interruption does not depend on timing.
 */
#include "HighlightFixture.h"

#include "highlight/LineHighlighter.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "platform/CoopThread.h"
#include "platform/CriticalSection.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>

using ::testing::ElementsAreArray;

namespace {
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CodeEditorHighlightingTest : public HighlightFixture {
protected:
    // The line end goes before every line but the first, so count lines give exactly count table
    // entries and no empty last one: symbolLines(2) is "sub f0", a line end, "sub f1". The prefix
    // is widened char by char and must therefore be ASCII.
    static std::u32string symbolLines(int count, const char* prefix = "sub f")
    {
        std::u32string text;
        for (int i = 0; i < count; ++i) {
            std::string line = prefix;
            line += std::to_string(i);
            if (i > 0)
                text += U'\n';
            text.append(line.begin(), line.end());
        }
        return text;
    }

    // Looks at the lines' own flags and not at the trace, so it also notices a line that a run
    // skipped. An empty table counts as highlighted.
    bool allHighlighted()
    {
        const auto table = editor->private_lines();
        for (int i = 0; i < table->Count(); ++i) {
            if (!table->getLine(i)->isHighlighted())
                return false;
        }
        return true;
    }

    // The line indexes of a trace, sorted.
    static std::vector<int> linesIn(std::vector<int> trace)
    {
        // The spy's markers, such as Done, are negative and drop out here. Duplicates stay, so a
        // line coloured twice makes the comparison with range() fail.
        trace.erase(std::remove_if(trace.begin(), trace.end(), [](int e) { return e < 0; }), trace.end());
        std::sort(trace.begin(), trace.end());
        return trace;
    }

    static std::vector<int> range(int first, int last)
    {
        // Both ends are included: range(0, 3) holds four values. last must not be less than first
        // - 1, or the size turns negative and becomes a huge unsigned number.
        std::vector<int> result(static_cast<std::size_t>(last - first + 1));
        std::iota(result.begin(), result.end(), first);
        return result;
    }
};
} // namespace

TEST_F(CodeEditorHighlightingTest, ADefinitionGivenBeforeAnyHighlighterIsOnlyStoredAndTheFirstRunTakesIt)
{
    editor->setSyntaxDefinition(definition);
    // With false the call only asks for the thread and does not create it. That is why null is the
    // expected answer until a text is loaded.
    EXPECT_EQ(editor->highLighterTask(false), nullptr);
    EXPECT_FALSE(editor->HighLighterTaskBusy());
    EXPECT_EQ(completions, 0);

    load(symbolLines(5));
    ASSERT_NE(editor->highLighterTask(false), nullptr);
    EXPECT_EQ(editor->highLighterTask(false)->definition, definition);
    ASSERT_TRUE(waitForHighlighting());
    EXPECT_TRUE(allHighlighted());
    EXPECT_EQ(editor->SymbolCount(), 5);
    EXPECT_EQ(completionOnMainThread, std::vector<bool>{true});
}

TEST_F(CodeEditorHighlightingTest, TheDefinitionInUseChangesNothing)
{
    editor->setEnableLineFoldings(true);
    loadHighlighted(lines({U"sub a {", U"x", U"}"}));
    editor->ToggleLineFold(0);
    const int before = completions;

    editor->setSyntaxDefinition(definition);
    EXPECT_TRUE(editor->private_lines()->getLine(0)->folded);
    EXPECT_FALSE(editor->HighLighterTaskBusy());
    EXPECT_EQ(editor->SymbolCount(), 1);
    // A run would report its end through the event loop, so the loop is given 100 ms in which
    // nothing may arrive. Checking the counter straight after the call would miss a late
    // completion.
    EXPECT_FALSE(waitInEventLoop([&] { return completions > before; }, 100));
}

TEST_F(CodeEditorHighlightingTest, ANewDefinitionUnfoldsForgetsTheSymbolsAndColoursEveryLineAgain)
{
    editor->setEnableLineFoldings(true);
    loadHighlighted(lines({U"sub a {", U"x", U"}", U"dim b"}));
    editor->ToggleLineFold(0);
    ASSERT_EQ(editor->SymbolCount(), 2);
    const auto withoutSymbols = std::make_shared<HighlightDefinition>();
    HighlighterSpy spy(*editor);

    editor->setSyntaxDefinition(withoutSymbols);
    // The checks up to the wait run before the event loop gets a turn, so unfolding and dropping
    // the symbols must happen inside the setter itself; only the colouring is left to the run.
    EXPECT_FALSE(editor->private_lines()->getLine(0)->folded);
    EXPECT_TRUE(editor->private_lines()->getLine(1)->visible());
    EXPECT_EQ(editor->SymbolCount(), 0);
    EXPECT_EQ(editor->highLighterTask(false)->definition, withoutSymbols);
    EXPECT_TRUE(editor->HighLighterTaskBusy());
    ASSERT_TRUE(waitForHighlighting());
    EXPECT_EQ(linesIn(spy.trace), range(0, 3));
    EXPECT_EQ(spy.trace.back(), HighlighterSpy::Done);
    EXPECT_EQ(editor->SymbolCount(), 0);

    // And back: the symbols return with the lines that hold them.
    editor->setSyntaxDefinition(definition);
    ASSERT_TRUE(waitForHighlighting());
    EXPECT_EQ(editor->SymbolCount(), 2);
}

TEST_F(CodeEditorHighlightingTest, NilCompletesAtOnceAndAgainWhenTheRunThatSplitsTheLinesEnds)
{
    loadHighlighted(lines({U"sub a", U"<< b"}));
    const int before = completions;
    editor->setSyntaxDefinition(nullptr);
    // The first completion comes from within the call, before any waiting, and the second from the
    // run that follows. A listener must therefore cope with two for one change.
    EXPECT_EQ(completions, before + 1);
    ASSERT_TRUE(waitForHighlighting());
    EXPECT_EQ(completions, before + 2);
    EXPECT_EQ(editor->private_lines()->getLine(0)->LineSymbols, nullptr);
    EXPECT_EQ(editor->SymbolCount(), 0);
    EXPECT_TRUE(editor->DocumentSymbols()->empty());
}

TEST_F(CodeEditorHighlightingTest, ReHighlightColoursEveryLineOnceMoreAndBusyFollowsTheRun)
{
    loadHighlighted(symbolLines(30));
    HighlighterSpy spy(*editor);
    EXPECT_FALSE(editor->HighLighterTaskBusy());
    // Kept to compare the address after the run: a restart has to reuse this object and not build
    // another.
    const LineHighlighter* const thread = editor->highLighterTask(false);

    editor->ReHighlight();
    EXPECT_TRUE(editor->HighLighterTaskBusy());
    ASSERT_TRUE(waitForHighlighting());
    EXPECT_FALSE(editor->HighLighterTaskBusy());
    EXPECT_EQ(editor->highLighterTask(false), thread) << "one thread object for the control's life";
    EXPECT_EQ(linesIn(spy.trace), range(0, 29));
    EXPECT_EQ(spy.trace.back(), HighlighterSpy::Done);
}

TEST_F(CodeEditorHighlightingTest, ASecondChangeDuringARunLeavesItToTheRunningThread)
{
    withoutPaints();
    editor->setIndentVisually(true); // the main thread edits between two lines of the run
    editor->setSyntaxDefinition(definition);
    load(symbolLines(400, "x"));
    HighlighterSpy spy(*editor);
    bool edited = false;
    bool mainIn = false;
    spy.onMessage = [&](int kind, int entry) {
        if (kind != 1 || entry != 100 || edited || MainThread::isCurrent())
            return;
        edited = true;
        MainThread::post([&] {
            mainIn = true;
            EXPECT_TRUE(editor->HighLighterTaskBusy());
            editor->Insert(editor->CharPosAtLineNum(50), U"sub late ");
        });
        // The run goes on only once the main thread is there to edit.
        while (!mainIn)
            CoopThread::yield();
    };
    ASSERT_TRUE(waitForHighlighting());
    ASSERT_TRUE(edited);
    EXPECT_EQ(std::count(spy.trace.begin(), spy.trace.end(), HighlighterSpy::Done), 1) << "one run took up the change";
    EXPECT_EQ(editor->SymbolCount(), 1);
}

// Assigning a text while a run is under way kills the run at one of its lines: the killed run
// does nothing more (no line, no lock, no "done") and the run for the new text colours it all.
TEST_F(CodeEditorHighlightingTest, ATextAssignedDuringARunStopsItAndARestartColoursTheNewText)
{
    withoutPaints();
    // 40 is in the middle of the run and 99 is the last of the 100 lines, where only the end of
    // the run is still to come. Both lie above 29, so the new text's 30 lines cannot be mistaken
    // for the kill point in the trace.
    for (const int killAt : {40, 99}) {
        SCOPED_TRACE(killAt);
        editor->setSyntaxDefinition(definition);
        load(symbolLines(100));
        ASSERT_TRUE(waitForHighlighting());
        HighlighterSpy spy(*editor);
        std::shared_ptr<CriticalSection> oldLock;
        bool replaced = false;
        spy.onMessage = [&](int kind, int entry) {
            if (kind != 1 || entry != killAt || replaced || MainThread::isCurrent())
                return;
            replaced = true;
            // Holding the old lock keeps it alive, so the new one cannot be allocated at the same
            // address and the inequality checked later is meaningful.
            oldLock = editor->private_lines()->linesLock;
            MainThread::post([&] { editor->setText(symbolLines(30, "dim v")); });
            // Holds this line's yield until the main thread has killed the run.
            for (;;)
                CoopThread::yield();
        };
        editor->ReHighlight();
        ASSERT_TRUE(waitForHighlighting());

        ASSERT_TRUE(replaced);
        const auto killed = std::find(spy.trace.begin(), spy.trace.end(), killAt);
        // Needs killAt to be in the trace, otherwise killed + 1 would step past the end; replaced
        // is asserted first for that reason.
        const std::vector<int> afterKill(killed + 1, spy.trace.end());
        std::vector<int> restart = afterKill;
        restart.erase(std::remove(restart.begin(), restart.end(), HighlighterSpy::ScreenDone), restart.end());
        EXPECT_THAT(restart, ElementsAreArray(range(0, 29) + std::vector<int>{HighlighterSpy::Done}));
        EXPECT_NE(editor->private_lines()->linesLock, oldLock);
        EXPECT_TRUE(allHighlighted());
        EXPECT_EQ(editor->SymbolCount(), 30);
        ASSERT_TRUE(editor->DocumentSymbols());
        EXPECT_EQ(editor->DocumentSymbols()->front()->Type, U"variable");
    }
}

TEST_F(CodeEditorHighlightingTest, CloseStopsARunBeforeTheLineTableGoes)
{
    withoutPaints();
    editor->setSyntaxDefinition(definition);
    load(symbolLines(200));
    HighlighterSpy spy(*editor);
    bool closed = false;
    spy.onMessage = [&](int kind, int entry) {
        if (kind != 1 || entry != 100 || closed || MainThread::isCurrent())
            return;
        closed = true;
        MainThread::post([&] { editor->Event_Close(); });
        for (;;)
            CoopThread::yield();
    };
    // Waits for the thread object to disappear and not for a completion, since a killed run
    // reports none. The closed flag is set before the close is posted, so both conditions are
    // needed.
    ASSERT_TRUE(waitInEventLoop([&] { return closed && editor->highLighterTask(false) == nullptr; }));
    EXPECT_FALSE(editor->HighLighterTaskBusy());
    // The killed run queued no "done", and nothing posted reaches the closed control.
    EXPECT_FALSE(waitInEventLoop([&] { return completions > 0; }, 100));
    EXPECT_EQ(std::count(spy.trace.begin(), spy.trace.end(), HighlighterSpy::Done), 0);
}

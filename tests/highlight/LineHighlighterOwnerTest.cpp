// The highlighter's runs under its real owner, the editor control. The tests that drive one line
// at a time, or need an owner that goes away under a run, stay with the stand-in (TestEditor.h).
#include "tests/editor/view/HighlightFixture.h"

#include "highlight/LinesLock.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "platform/Baton.h"
#include "platform/CoopThread.h"
#include "textmodel/MessageQueue.h"

#include <algorithm>

namespace {
class LineHighlighterOwnerTest : public HighlightFixture {
protected:
    LineHighlighter& highlighter() { return *editor->highLighterTask(true); }
    // Waits for the thread without letting the event loop deliver queued messages.
    void waitForRunEnd()
    {
        Baton::waitUntil([this] { return !highlighter().isRunning(); });
    }
    int queuedDone() { return MessageCenter::isMessageInQueue(Variant::reference(&highlighter()), 1, 0) ? 1 : 0; }
    static int count(const std::vector<int>& trace, int entry)
    {
        return static_cast<int>(std::count(trace.begin(), trace.end(), entry));
    }
};
} // namespace

TEST_F(LineHighlighterOwnerTest, RunWithNothingPendingOnlySaysDone)
{
    loadHighlighted(lines(std::vector<std::u32string>(100, U"a = 1")));
    HighlighterSpy spy(*editor);
    editor->Highlight();
    ASSERT_TRUE(waitForHighlighting());
    EXPECT_EQ(spy.trace, std::vector<int>{HighlighterSpy::Done});
}

TEST_F(LineHighlighterOwnerTest, RunCarriesAnOpenContextAcrossLines)
{
    loadHighlighted(lines({U"a", U"b <<", U"c", U"d", U"e >>", U"f"}));
    const auto table = editor->private_lines();
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(table->getLine(i)->Context, nullptr) << i;
    EXPECT_EQ(table->getLine(4)->Context, nullptr);
    EXPECT_EQ(table->getLine(3)->segments().front()->TextColor, 0x00AA00u);
    EXPECT_NE(table->getLine(5)->segments().front()->TextColor, 0x00AA00u);
}

TEST_F(LineHighlighterOwnerTest, SecondRunWhileDoneStillWaitsQueuesNoSecondDone)
{
    editor->setSyntaxDefinition(definition);
    load(lines(std::vector<std::u32string>(10, U"a = 1")));
    HighlighterSpy spy(*editor);
    waitForRunEnd();
    ASSERT_EQ(queuedDone(), 1);

    editor->Insert(editor->CharPosAtLineNum(3), U"b + ");
    ASSERT_TRUE(editor->HighLighterTaskBusy());
    waitForRunEnd();
    EXPECT_EQ(MessageCenter::queue()->count(), 1);

    ASSERT_TRUE(waitForHighlighting());
    EXPECT_EQ(MessageCenter::queue()->count(), 0);
    EXPECT_EQ(count(spy.trace, HighlighterSpy::Done), 1);
    EXPECT_EQ(count(spy.trace, 3), 2) << "line 3 in both runs";
    EXPECT_EQ(completions, 1);
}

// Unless every edit re-indents the whole text, the run releases the lines lock between two
// lines, whether lines are indented visually or with characters (the default): the main thread,
// asking for the lock while line 50 is highlighted, gets it with lines still pending, so that
// paints and keystrokes get in while a large document is coloured.
TEST_F(LineHighlighterOwnerTest, TheMainThreadGetsInBetweenTwoLines)
{
    withoutPaints();
    for (const bool indentVisually : {true, false}) {
        editor->setIndentVisually(indentVisually);
        editor->setSyntaxDefinition(definition);
        HighlighterSpy spy(*editor);
        int pendingWhenMainGotIn = -1;
        bool mainAsked = false;
        spy.onMessage = [&](int kind, int entry) {
            if (kind != 1 || entry != 50 || mainAsked || MainThread::isCurrent())
                return;
            MainThread::post([&] {
                mainAsked = true;
                const LinesLock lock(*editor);
                pendingWhenMainGotIn = editor->modifiedLines()->RangeCount();
            });
            // Lets the main thread ask for the lock before this line's work goes on.
            while (!mainAsked)
                CoopThread::yield();
        };
        load(lines(std::vector<std::u32string>(200, U"a = 1")));
        ASSERT_TRUE(waitInEventLoop([&] { return pendingWhenMainGotIn >= 0; })) << indentVisually;
        EXPECT_GT(pendingWhenMainGotIn, 0) << "indent visually: " << indentVisually;
        ASSERT_TRUE(waitForHighlighting());
        spy.onMessage = nullptr;
    }
}

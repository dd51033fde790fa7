// The highlighter's runs under its real owner, the editor control. The tests that drive one line
// at a time, or need an owner that goes away under a run, stay with the stand-in (TestEditor.h).
#include "tests/editor/view/HighlightFixture.h"

#include "highlight/LinesLock.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "platform/Baton.h"
#include "platform/CoopThread.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/MessageQueue.h"

#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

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

namespace {
// Each line's segments (offset, length, colour) and whether it ends inside a context.
std::vector<std::string> colours(LineManager& table, int first, int count)
{
    std::vector<std::string> result;
    for (int i = first; i < first + count && i < table.Count(); ++i) {
        const auto line = table.getLine(i);
        std::string text;
        for (const auto& segment : line->segments())
            text += std::to_string(segment->Offset()) + "+" + std::to_string(segment->Length()) + ":" +
                    std::to_string(segment->TextColor) + " ";
        result.push_back(text + (line->Context ? "| open" : "| closed"));
    }
    return result;
}
} // namespace

// Ctrl+End right after a large text is loaded: the lines in view are coloured before the lines
// above them, in the colours a highlighting from the top gives, though a comment opened above the
// view stays open through it; the pass then colours the rest and leaves the view as it is.
TEST_F(LineHighlighterOwnerTest, CtrlEndColoursTheLastLinesFirstInTheirFinalColours)
{
    std::vector<std::u32string> text(3000, U"a = 1 << b >> c");
    text[2980] = U"x << y";
    const std::u32string joined = lines(text);
    editor->setSyntaxDefinition(definition);
    HighlighterSpy spy(*editor);
    int viewFirst = -1;
    int viewCount = 0;
    std::vector<std::string> atScreenDone;
    bool aboveColouredAtScreenDone = true;
    spy.onMessage = [&](int kind, int) {
        if (kind != 2 || MainThread::isCurrent() || editor->VisibleLineRange().Offset() != viewFirst)
            return;
        const auto table = editor->private_lines();
        atScreenDone = colours(*table, viewFirst, viewCount);
        aboveColouredAtScreenDone = table->madeLine(viewFirst - 1) && table->madeLine(viewFirst - 1)->isHighlighted();
    };
    load(joined);
    grab();
    QTest::keyClick(editor.get(), Qt::Key_End, Qt::ControlModifier);
    grab(); // the paint after the key, which sets the lines in view
    viewFirst = editor->VisibleLineRange().Offset();
    viewCount = std::min(editor->VisibleLineRange().Length(), 3000 - viewFirst);
    ASSERT_GT(viewFirst, 2980);
    ASSERT_TRUE(waitForHighlighting());

    GapBuffer buffer;
    buffer.setText(joined);
    LineManager fresh(buffer, 4);
    fresh.setText(buffer.Length());
    std::shared_ptr<HighlightContext> open;
    for (int i = 0; i < fresh.Count(); ++i)
        open = fresh.getLine(i)->Highlight(definition.get(), buffer, open, 0);
    const std::vector<std::string> fromTheTop = colours(fresh, viewFirst, viewCount);
    EXPECT_EQ(atScreenDone, fromTheTop);
    EXPECT_FALSE(aboveColouredAtScreenDone);
    EXPECT_EQ(colours(*editor->private_lines(), 0, 3000), colours(fresh, 0, 3000));
    // Each line in view was coloured once.
    for (int i = viewFirst; i < viewFirst + viewCount; ++i)
        EXPECT_EQ(count(spy.trace, i), 1) << i;
}

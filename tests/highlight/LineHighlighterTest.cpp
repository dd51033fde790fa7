// The highlighter against the stand-in owner (TestEditor.h): one line at a time with nothing else
// running, fold upkeep on prepared marks, an owner that goes away under a run, a kill that must
// not touch the owner, the whole-run lock, the order of a run's lines over a view range set by
// hand, and edits checked against a highlighting from the top. Runs under the real control are in
// LineHighlighterOwnerTest.cpp.
#include "highlight/LineHighlighter.h"

#include "TestEditor.h"
#include "platform/Baton.h"
#include "platform/CoopThread.h"
#include "platform/CriticalSection.h"
#include "platform/MainThread.h"
#include "textmodel/MessageQueue.h"
#include "textmodel/TextLine.h"
#include "tests/platform/WaitInEventLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using ::testing::ElementsAreArray;
using Lines = std::vector<std::u32string>;
using Indexes = std::vector<int>;

namespace {

constexpr Color kCommentColor = 0x00AA00;
constexpr int kDone = TestEditor::kDone;
constexpr int kScreenDone = TestEditor::kScreenDone;

// A comment "<< ... >>" that may run over several lines, and blocks "{" ... "}".
std::shared_ptr<HighlightDefinition> commentsAndBraces()
{
    auto definition = std::make_shared<HighlightDefinition>();
    definition->setDefaultColor(0x111111);
    auto comment = std::make_shared<HighlightContext>(false, true);
    comment->setName(U"comment");
    comment->setHighlightColor(kCommentColor);
    comment->setStartRegEx(U"<<");
    comment->setEndRegEx(U">>");
    definition->addContext(comment);
    BlockMarker start;
    start.pattern.setPattern(U"\\{");
    start.indent = 1;
    definition->blockStartDef().set(U"", {start});
    BlockMarker end;
    end.pattern.setPattern(U"\\}");
    definition->blockEndDef().set(U"", {end});
    return definition;
}

std::u32string joined(const Lines& lines)
{
    std::u32string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? U"\n" : U"") + lines[i];
    return text;
}

std::u32string plainLines(int count)
{
    return joined(Lines(static_cast<std::size_t>(count), U"a = 1"));
}

Indexes range(int first, int last)
{
    Indexes result(static_cast<std::size_t>(last - first + 1));
    std::iota(result.begin(), result.end(), first);
    return result;
}

Indexes operator+(Indexes a, const Indexes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class LineHighlighterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Baton::install();
        MessageCenter::resetForTests();
        editor = std::make_unique<TestEditor>();
        editor->syntax = commentsAndBraces();
    }

    void TearDown() override
    {
        editor.reset();
        MessageCenter::resetForTests();
    }

    LineHighlighter& highlighter() { return *editor->highLighterTask(true); }
    std::shared_ptr<LineManager> lines() { return editor->private_lines(); }

    // Waits for the thread without letting the event loop deliver queued messages.
    void waitForRunEnd()
    {
        Baton::waitUntil([this] { return !highlighter().isRunning(); });
    }

    bool waitForDone()
    {
        return waitInEventLoop([this] { return std::count(editor->trace.begin(), editor->trace.end(), kDone) > 0; });
    }

    int queuedDone() { return MessageCenter::isMessageInQueue(Variant::reference(&highlighter()), 1, 0) ? 1 : 0; }

    // Loads the text and highlights every line on this thread, top down, so that the stored end
    // contexts are what the text makes them; the records start empty.
    void loadHighlighted(const Lines& text)
    {
        editor->load(joined(text));
        for (int i = 0; i < lines()->Count(); ++i)
            highlighter().HighlightLine(i);
        editor->modifiedLines()->Clear();
        editor->clearRecords();
    }

    // The block marks the editor's re-indentation pass would give.
    void markBlocks()
    {
        for (int i = 0; i < lines()->Count(); ++i)
            lines()->getLine(i)->UpdateIndentationState(*editor->syntax, U"", editor->lineText(i));
    }

    std::vector<bool> visibility()
    {
        std::vector<bool> result;
        for (int i = 0; i < lines()->Count(); ++i)
            result.push_back(lines()->getLine(i)->visible());
        return result;
    }

    std::unique_ptr<TestEditor> editor;
};

} // namespace

// ---------------------------------------------------------------- one line and what it affects

struct CarryCase {
    const char* name;
    Lines before;
    int editLine;
    std::u32string newText;
    Indexes highlighted; // kind 1, in order
    Indexes queued;      // work list afterwards, also invalidated
    int commentedLine;   // a line that must now start in the comment, or -1
};

inline void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.name; }

class LineHighlighterCarryTest : public LineHighlighterTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(LineHighlighterCarryTest, CarriesTheEndContextDown)
{
    const CarryCase& c = GetParam();
    loadHighlighted(c.before);
    const auto line = lines()->getLine(c.editLine);
    editor->edit(line->Offset(), line->Length() - line->delimiterLength, c.newText);
    editor->modifiedLines()->Clear();
    editor->clearRecords();

    highlighter().HighlightLine(c.editLine);

    EXPECT_THAT(editor->trace, ElementsAreArray(c.highlighted));
    EXPECT_THAT(editor->pendingLines(), ElementsAreArray(c.queued));
    EXPECT_THAT(editor->invalidated, ElementsAreArray(c.queued));
    if (c.commentedLine >= 0) {
        const auto& segments = lines()->getLine(c.commentedLine)->segments();
        ASSERT_FALSE(segments.empty());
        EXPECT_EQ(segments.front()->TextColor, kCommentColor);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LineHighlighter, LineHighlighterCarryTest,
    ::testing::Values(
        CarryCase{"OpeningColoursTheLinesBelowUpToTheClosingLine",
                  {U"top", U"a", U"b", U"c", U"d >> e", U"f", U"g"}, 1, U"a <<", {1, 2, 3, 4}, {5}, 3},
        CarryCase{"ClosingRedoesTheLinesThatEndedInsideAndQueuesTheNext",
                  {U"top", U"a <<", U"b", U"c", U"d >> e", U"f"}, 1, U"a", {1, 2, 3}, {4}, -1},
        CarryCase{"LineBelowAChangedEndIsRedoneThoughItEndsInTheContextAlready",
                  {U"top", U"a", U"x << y", U"m", U">> q", U"z"}, 1, U"a <<", {1, 2, 4}, {5}, 2},
        CarryCase{"SameWithinTheCarryingLoop",
                  {U"top", U"a", U"b", U"x << y", U">>", U"z"}, 1, U"a <<", {1, 2, 3, 4}, {5}, 3},
        CarryCase{"AnEditInsideTheContextPassesOverTheLinesInside",
                  {U"top", U"<<", U"m", U"m", U"m", U"m", U">>", U"z"}, 3, U"mm", {3, 6}, {7}, -1},
        CarryCase{"AContextLeftOpenRunsToTheEnd",
                  {U"top", U"a", U"b", U"c"}, 1, U"a <<", {1, 2, 3}, {}, 3}),
    [](const ::testing::TestParamInfo<CarryCase>& info) { return std::string(info.param.name); });

TEST_F(LineHighlighterTest, IndexWithoutALineDoesNothing)
{
    loadHighlighted({U"a", U"b"});
    highlighter().HighlightLine(7);
    highlighter().HighlightLine(-1);
    EXPECT_TRUE(editor->trace.empty());
    EXPECT_TRUE(editor->pendingLines().empty());
}

// ---------------------------------------------------------------- fold upkeep

struct FoldCase {
    const char* name;
    Lines text;
    bool foldFirst;
    std::function<void(LineManager&, const HighlightDefinition&)> change; // what an edit left behind
    bool foldings;
    std::vector<bool> visible;
    bool folded;
    int lineCountMessages;
};

inline void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }

class LineHighlighterFoldTest : public LineHighlighterTest, public ::testing::WithParamInterface<FoldCase> {};

TEST_P(LineHighlighterFoldTest, KeepsTheFoldInStepWithTheBlock)
{
    const FoldCase& c = GetParam();
    editor->foldings = c.foldings;
    loadHighlighted(c.text);
    markBlocks();
    if (c.foldFirst)
        lines()->toggleLineFolding(0);
    if (c.change)
        c.change(*lines(), *editor->syntax);
    editor->clearRecords();

    highlighter().HighlightLine(0);

    EXPECT_EQ(visibility(), c.visible);
    EXPECT_EQ(lines()->getLine(0)->folded, c.folded);
    EXPECT_EQ(editor->lineCountMessages, c.lineCountMessages);
}

INSTANTIATE_TEST_SUITE_P(
    LineHighlighter, LineHighlighterFoldTest,
    ::testing::Values(
        FoldCase{"FoldedBlockWhoseEndShowsAgainIsUnfolded", {U"{", U"a", U"}", U"b", U"}"}, true,
                 [](LineManager& t, const HighlightDefinition&) { t.getLine(2)->setIsBlockEnd(false); }, true,
                 {true, true, true, true, true}, false, 1},
        FoldCase{"FoldedLineThatOpensNoBlockIsOpened", {U"{", U"a", U"}", U"b"}, true,
                 [](LineManager& t, const HighlightDefinition& d) { t.getLine(0)->UpdateIndentationState(d, U"", U"x"); },
                 true, {true, true, true, true}, false, 1},
        FoldCase{"ConsistentFoldIsLeftAlone", {U"{", U"a", U"}", U"b"}, true, nullptr, true,
                 {true, false, false, true}, true, 0},
        FoldCase{"NothingWithFoldingDisabled", {U"{", U"a", U"}", U"b"}, false,
                 [](LineManager& t, const HighlightDefinition&) { t.getLine(2)->setVisible(false); }, false,
                 {true, true, false, true}, false, 0}),
    [](const ::testing::TestParamInfo<FoldCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- runs of the thread

TEST_F(LineHighlighterTest, RunDoesTheLinesInViewFirstThenTheRestInOrder)
{
    editor->maxVisibleLines = 40;
    editor->visibleRange = DataRange(50, 40);
    editor->setText(plainLines(100));
    ASSERT_TRUE(waitForDone());

    const Indexes expected = range(50, 91) + Indexes{kScreenDone} + range(0, 49) + range(92, 99) + Indexes{kDone};
    EXPECT_THAT(editor->trace, ElementsAreArray(expected));
    // Only "done" comes through the queue to the main thread.
    std::vector<bool> onMain(expected.size(), false);
    onMain.back() = true;
    EXPECT_EQ(editor->traceOnMainThread, onMain);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(lines()->getLine(i)->isHighlighted()) << i;
}

TEST_F(LineHighlighterTest, WithoutItsEditorARunDoesNothing)
{
    auto owner = std::make_unique<TestEditor>();
    owner->syntax = editor->syntax;
    owner->load(plainLines(5));
    const auto workList = owner->modifiedLines();
    LineHighlighter orphan(*owner, owner->syntax, workList, owner->buffer(), owner->private_lines());
    owner.reset();

    orphan.start();
    Baton::waitUntil([&] { return !orphan.isRunning(); });
    EXPECT_EQ(workList->RangeCount(), 1);
    EXPECT_FALSE(MessageCenter::isMessageInQueue(Variant::reference(&orphan), 1, 0));
}

// Replacing the text kills the run under way at a line of the pass over the lines in view. The
// killed run must do nothing more - no line, no lock, no "done" - and the restart right after the
// kill must highlight the new text.
struct KillCase {
    const char* name;
    int killAtLine;
};

inline void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class LineHighlighterKillTest : public LineHighlighterTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(LineHighlighterKillTest, KilledRunDoesNoMoreWorkAndARestartRuns)
{
    const int killAt = GetParam().killAtLine;
    editor->maxVisibleLines = 100;
    editor->visibleRange = DataRange(0, 100);
    std::shared_ptr<CriticalSection> oldLock;
    bool replaced = false;
    editor->onHighlighterMessage = [&](int kind, int line) {
        if (kind != 1 || line != killAt || replaced || MainThread::isCurrent())
            return;
        replaced = true;
        oldLock = lines()->linesLock;
        MainThread::post([&] { editor->setText(plainLines(30)); });
        // Holds this line's yield until the main thread has killed the run.
        for (;;)
            CoopThread::yield();
    };
    editor->setText(plainLines(100));
    ASSERT_TRUE(waitForDone());

    EXPECT_EQ(editor->callsWhileKilling, 0);
    EXPECT_FALSE(editor->doneQueuedAfterKill);
    EXPECT_THAT(editor->trace, ElementsAreArray(range(0, killAt) + range(0, 29) + Indexes{kScreenDone, kDone}));
    ASSERT_NE(oldLock, nullptr);
    EXPECT_NE(lines()->linesLock, oldLock);
    EXPECT_EQ(lines()->Count(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(lines()->getLine(i)->isHighlighted()) << i;
}

INSTANTIATE_TEST_SUITE_P(LineHighlighter, LineHighlighterKillTest,
                         ::testing::Values(KillCase{"WithLinesStillPending", 40}, KillCase{"AtTheLastPendingLine", 99}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

// When the editor indents with characters, the run holds the lines lock from start to end: an
// edit or paint asked for in the middle of the run waits until every line is done.
// The lines still pending when the main thread, asking for the lines lock while line 50 is
// being highlighted, gets it.
namespace {
int pendingWhenTheMainThreadGetsTheLock(TestEditor& editor, bool indentVisually, bool keepEntireTextIndented)
{
    editor.indentVisually = indentVisually;
    editor.keepEntireTextIndented = keepEntireTextIndented;
    int pendingWhenMainGotIn = -1;
    bool asked = false;
    bool mainAsked = false;
    editor.onHighlighterMessage = [&](int kind, int line) {
        if (kind != 1 || line != 50 || asked)
            return;
        asked = true;
        MainThread::post([&] {
            mainAsked = true;
            const LinesLock lock(editor);
            pendingWhenMainGotIn = editor.modifiedLines()->RangeCount();
        });
        // Lets the main thread ask for the lock before this line's work goes on.
        while (!mainAsked)
            CoopThread::yield();
    };
    editor.setText(plainLines(200));
    EXPECT_TRUE(waitInEventLoop([&] { return pendingWhenMainGotIn >= 0; }));
    editor.onHighlighterMessage = nullptr;
    return pendingWhenMainGotIn;
}
}

TEST_F(LineHighlighterTest, RunHoldsTheLinesLockThroughoutOnlyWhileEveryEditReindentsTheWholeText)
{
    // Re-indenting with characters after every edit acts on the block structure the run settles,
    // so the run keeps the lock; otherwise (the default) paints and keys get in between lines.
    EXPECT_EQ(pendingWhenTheMainThreadGetsTheLock(*editor, false, true), 0);
    EXPECT_TRUE(waitForDone());
    EXPECT_GT(pendingWhenTheMainThreadGetsTheLock(*editor, false, false), 0);
    EXPECT_TRUE(waitForDone());
}

// ---------------------------------------------------------------- after an edit, as from the top

namespace {

// A block comment "/* ... */" that may run over several lines.
std::shared_ptr<HighlightDefinition> blockComments()
{
    auto definition = std::make_shared<HighlightDefinition>();
    definition->setDefaultColor(0x111111);
    auto comment = std::make_shared<HighlightContext>(false, true);
    comment->setName(U"comment");
    comment->setHighlightColor(kCommentColor);
    comment->setStartRegEx(U"/\\*");
    comment->setEndRegEx(U"\\*/");
    definition->addContext(comment);
    return definition;
}

// One line's segments (offset, length, kind, colour) and the context it ends in.
std::string lineColouring(const LineManager& lines, int index)
{
    const auto line = lines.getLine(index);
    std::string text;
    for (const auto& s : line->segments())
        text += std::to_string(s->Offset()) + "+" + std::to_string(s->Length()) + ":" + std::to_string(s->Type) + ":" +
                std::to_string(s->TextColor) + " ";
    text += "| ends in ";
    for (const char32_t c : line->Context ? line->Context->Name() : U"nothing")
        text += static_cast<char>(c);
    return text;
}

// One line per entry, as lineColouring gives it.
std::vector<std::string> colouring(const LineManager& lines)
{
    std::vector<std::string> result;
    for (int i = 0; i < lines.Count(); ++i)
        result.push_back(lineColouring(lines, i));
    return result;
}

// What a highlighting of the whole text from the top gives, line by line.
std::vector<std::string> colouringFromTheTop(const std::u32string& text, const HighlightDefinition& definition)
{
    GapBuffer buffer;
    buffer.setText(text);
    LineManager fresh(buffer, 4);
    fresh.setText(buffer.Length());
    std::shared_ptr<HighlightContext> open;
    for (int i = 0; i < fresh.Count(); ++i)
        open = fresh.getLine(i)->Highlight(&definition, buffer, open, 0);
    return colouring(fresh);
}

struct TextEdit {
    int offset;
    int removed;
    std::u32string inserted; // "\n" stands for the document's line ending
};

} // namespace

class LineHighlighterAfterEditTest : public LineHighlighterTest {
protected:
    void SetUp() override
    {
        LineHighlighterTest::SetUp();
        editor->syntax = blockComments();
    }

    std::u32string text() { return editor->buffer()->getText(0, editor->buffer()->Length()); }

    // Highlights the whole text in a run of the thread, as loading a document does.
    void loadAndHighlight(const std::u32string& text)
    {
        editor->setText(text);
        ASSERT_TRUE(waitForDone());
        editor->clearRecords();
    }

    // Seeded random edits: a test seeds the generator and names the characters of its texts.
    std::mt19937 random;
    std::u32string alphabet;
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    std::u32string randomText(int length)
    {
        std::u32string text;
        for (int i = 0; i < length; ++i)
            text += alphabet[static_cast<std::size_t>(pick(0, static_cast<int>(alphabet.size()) - 1))];
        return text;
    }

    void editAndHighlight(const TextEdit& e, const std::u32string& ending)
    {
        std::u32string inserted;
        for (const char32_t c : e.inserted)
            inserted += c == U'\n' ? ending : std::u32string(1, c);
        editor->edit(e.offset, e.removed, inserted);
        editor->Highlight();
        ASSERT_TRUE(waitForDone());
        editor->clearRecords();
    }
};

TEST_F(LineHighlighterAfterEditTest, EditsThatReSplitALineLeaveTheColouringOfAHighlightingFromTheTop)
{
    struct Case {
        const char* what;
        std::vector<TextEdit> edits;
    };
    // On "a /* b", "c", "d", "e": the comment opened in line 0 is closed or cut in two.
    const Case cases[] = {
        {"\"*/\" pasted at the end of the first line", {{6, 0, U"*/"}}},
        {"\"/*\" replaced by x, a line break and y", {{2, 2, U"x\ny"}}},
        {"Return typed between the slash and the star", {{3, 0, U"\n"}}},
        {"\"*/\", a line break and z pasted at the end", {{6, 0, U"*/\nz"}}},
        {"\"*\" and \"/\" typed one at a time", {{6, 0, U"*"}, {7, 0, U"/"}}},
        {"the opening line joined with the next", {{6, 1, U""}}},
        {"the comment re-opened after it was closed", {{6, 0, U"*/"}, {6, 2, U""}}},
    };
    for (const std::u32string ending : {U"\n", U"\r", U"\r\n"}) {
        for (const Case& c : cases) {
            const std::u32string start = U"a /* b" + ending + U"c" + ending + U"d" + ending + U"e";
            loadAndHighlight(start);
            for (const TextEdit& e : c.edits)
                editAndHighlight(e, ending);
            EXPECT_EQ(colouring(*lines()), colouringFromTheTop(text(), *editor->syntax))
                << c.what << ", line ending " << ending.size() << " " << static_cast<int>(ending[0]);
        }
    }
}

// Seeded random edits of every shape, with the lines in view somewhere in the text so that they
// are highlighted before the lines above them.
TEST_F(LineHighlighterAfterEditTest, RandomEditsLeaveTheColouringOfAHighlightingFromTheTop)
{
    random.seed(20240917);
    alphabet = U"a //**\r\n\n";

    editor->maxVisibleLines = 3;
    loadAndHighlight(randomText(40));
    for (int step = 0; step < 400; ++step) {
        const int length = editor->buffer()->Length();
        const int offset = pick(0, length);
        const int shape = pick(0, 5);
        int removed = 0;
        std::u32string inserted;
        if (shape < 2) {
            inserted = randomText(1);
        } else if (shape < 3) {
            removed = 1;
        } else {
            removed = pick(0, 6);
            inserted = randomText(pick(0, 4));
        }
        removed = std::min(removed, length - offset);
        if (removed == 0 && inserted.empty())
            continue;
        editor->visibleRange = DataRange(pick(0, std::max(0, lines()->Count() - 1)), 3);
        editAndHighlight({offset, removed, inserted}, U"\n");
        ASSERT_EQ(colouring(*lines()), colouringFromTheTop(text(), *editor->syntax)) << "step " << step;
        if (editor->buffer()->Length() > 200)
            loadAndHighlight(randomText(40));
    }
}

// Several edits before the thread runs leave lines pending while lines come and go above them.
TEST_F(LineHighlighterAfterEditTest, EditsWhileLinesArePendingLeaveTheColouringOfAHighlightingFromTheTop)
{
    random.seed(20261212);
    alphabet = U"a /**/\n\n";

    editor->maxVisibleLines = 2;
    loadAndHighlight(randomText(30));
    for (int step = 0; step < 300; ++step) {
        for (int e = pick(1, 4); e > 0; --e) {
            const int length = editor->buffer()->Length();
            const int offset = pick(0, length);
            const int removed = std::min(pick(0, 3), length - offset);
            const std::u32string inserted = randomText(pick(0, 3));
            if (removed > 0 || !inserted.empty())
                editor->edit(offset, removed, inserted);
        }
        editor->visibleRange = DataRange(pick(0, std::max(0, lines()->Count() - 1)), 2);
        editor->Highlight();
        ASSERT_TRUE(waitForDone());
        editor->clearRecords();
        ASSERT_EQ(colouring(*lines()), colouringFromTheTop(text(), *editor->syntax)) << "step " << step;
        if (editor->buffer()->Length() > 150)
            loadAndHighlight(randomText(30));
    }
}

// The run colours copies of its next lines while the main thread goes on: edits and a change of
// style made meanwhile must leave none of the colours made of the old text or style behind.
TEST_F(LineHighlighterAfterEditTest, EditsAndAStyleChangeWhileTheRunColoursCopiesLeaveTheColouringOfAHighlightingFromTheTop)
{
    random.seed(20261213);
    alphabet = U"ab /**/\n\n\n";
    const std::shared_ptr<HighlightDefinition> definition = blockComments();
    editor->syntax = definition;
    editor->maxVisibleLines = 2;
    editor->setText(randomText(150000));
    int steps = 0;
    for (; highlighter().isRunning() && steps < 300; ++steps) {
        // The run takes the baton here and gives it back as it goes off to colour copies.
        CoopThread::yield();
        if (steps == 3) {
            definition->Contexts().front()->setHighlightColor(0x0000CC);
            lines()->MarkAllLinesAsChanged(); // as the editor's re-highlighting does
        }
        const int length = editor->buffer()->Length();
        const int offset = pick(0, length);
        editor->edit(offset, std::min(pick(0, 3), length - offset), randomText(pick(0, 3)));
    }
    EXPECT_GT(steps, 3);
    editor->Highlight();
    ASSERT_TRUE(waitForDone());
    ASSERT_EQ(colouring(*lines()), colouringFromTheTop(text(), *editor->syntax));
}

// A comment opened and closed again at the top of a long text: each step carries it down at most
// its share of lines and leaves the next line to the work list, and the run that takes the list
// up ends where a highlighting from the top does.
TEST_F(LineHighlighterAfterEditTest, AContextOpenedOrClosedAboveALongTextIsCarriedDownInShares)
{
    const int lineCount = 3 * LineHighlighter::CarryLineLimit;
    std::u32string start = U"a";
    for (int i = 1; i < lineCount; ++i)
        start += U"\nb";
    loadAndHighlight(start);

    for (const TextEdit& e : {TextEdit{1, 0, U" /*"}, TextEdit{1, 3, U""}}) {
        editor->edit(e.offset, e.removed, e.inserted);
        editor->modifiedLines()->Clear();
        editor->clearRecords();

        // As the control does for the caret line, on this thread.
        highlighter().HighlightLine(0);
        ASSERT_FALSE(editor->trace.empty());
        EXPECT_LE(editor->trace.size(), std::size_t{LineHighlighter::CarryLineLimit + 1}) << e.inserted.size();
        EXPECT_THAT(editor->pendingLines(), ElementsAreArray(Indexes{editor->trace.back() + 1}));

        editor->Highlight();
        ASSERT_TRUE(waitForDone());
        EXPECT_EQ(colouring(*lines()), colouringFromTheTop(text(), *editor->syntax)) << e.inserted.size();
    }
}

// ---------------------------------------------------------------- a jump far below the pass

namespace {

// A line comment "! ..." and nothing that outlasts a line.
std::shared_ptr<HighlightDefinition> lineComments()
{
    auto definition = std::make_shared<HighlightDefinition>();
    definition->setDefaultColor(0x111111);
    auto comment = std::make_shared<HighlightContext>(false, true);
    comment->setName(U"comment");
    comment->setHighlightColor(kCommentColor);
    comment->addRegEx(U"![^\\r\\n]*");
    definition->addContext(comment);
    return definition;
}

// Plain lines, with some replaced by the given texts.
std::u32string textWith(int lineCount, const std::vector<std::pair<int, std::u32string>>& special)
{
    Lines text(static_cast<std::size_t>(lineCount), U"a = 1 ! b");
    for (const auto& [index, line] : special)
        text[static_cast<std::size_t>(index)] = line;
    return joined(text);
}

} // namespace

// The view jumps far below the pass while the pass is at line jumpAt. Where the lines above the
// view settle the context the view starts in, the view is coloured at once, in the colours a
// highlighting from the top gives; where the walk up to settle it is too long, the pass reaches
// the view in turn. Either way no line shows colours that a later line changes, and the view is
// reported done (kind 2) once it is coloured.
struct JumpCase {
    const char* name;
    bool blockComments; // "<<" ... ">>" over lines; else a line comment only
    int lineCount;
    std::vector<std::pair<int, std::u32string>> special;
    int viewFirst;
    bool colouredAtJump;
};

inline void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class LineHighlighterJumpTest : public LineHighlighterTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(LineHighlighterJumpTest, LinesInViewShowTheColoursOfAHighlightingFromTheTop)
{
    const JumpCase& c = GetParam();
    constexpr int jumpAt = 100;
    constexpr int rows = 10;
    editor->syntax = c.blockComments ? commentsAndBraces() : lineComments();
    editor->maxVisibleLines = rows;
    editor->visibleRange = DataRange(0, rows);
    const int viewLast = c.viewFirst + rows + 1;

    bool jumped = false;
    std::vector<std::string> atJump;
    Indexes pendingAtJump;
    editor->onHighlighterMessage = [&](int kind, int line) {
        if (MainThread::isCurrent())
            return;
        if (kind == 1 && line == jumpAt && !jumped) {
            jumped = true;
            editor->visibleRange = DataRange(c.viewFirst, rows); // as the paint after Ctrl+End sets it
        } else if (kind == 2 && jumped && atJump.empty()) {
            for (int i = c.viewFirst; i <= viewLast; ++i)
                atJump.push_back(lineColouring(*lines(), i));
            pendingAtJump = editor->pendingLines();
        }
    };
    const std::u32string text = textWith(c.lineCount, c.special);
    editor->setText(text);
    ASSERT_TRUE(waitForDone());
    ASSERT_TRUE(jumped);

    const std::vector<std::string> fromTheTop = colouringFromTheTop(text, *editor->syntax);
    const std::vector<std::string> inView(fromTheTop.begin() + c.viewFirst, fromTheTop.begin() + viewLast + 1);
    if (c.colouredAtJump) {
        EXPECT_EQ(atJump, inView);
        // The pass had not got there: the line above the view was still pending.
        EXPECT_THAT(pendingAtJump, ::testing::Contains(c.viewFirst - 1));
    } else {
        // The pass coloured the view in its turn, after every line above it, and asked for it to be
        // shown only then.
        EXPECT_FALSE(atJump.empty());
        EXPECT_THAT(pendingAtJump, ::testing::Each(::testing::Ge(c.viewFirst)));
        const auto firstInView = std::find(editor->trace.begin(), editor->trace.end(), c.viewFirst);
        const auto aboveView = std::find(editor->trace.begin(), editor->trace.end(), c.viewFirst - 1);
        EXPECT_LT(aboveView - editor->trace.begin(), firstInView - editor->trace.begin());
    }
    EXPECT_EQ(colouring(*lines()), fromTheTop);
}

INSTANTIATE_TEST_SUITE_P(
    LineHighlighter, LineHighlighterJumpTest,
    ::testing::Values(
        JumpCase{"NoContextOutlastsALine", false, 9000, {}, 8900, true},
        JumpCase{"AfterALineThatClosesTheComment", true, 3000, {{30, U"x << y"}, {2900, U"m >> n"}}, 2950, true},
        JumpCase{"InACommentOpenedJustAbove", true, 3000,
                 {{30, U"x << y"}, {40, U">>"}, {2940, U"p << q"}, {2955, U"r >> s << t"}, {2958, U">>"}}, 2950,
                 true},
        JumpCase{"InACommentOpenedAboveThePass", true, 1500, {{30, U"x << y"}}, 1450, true},
        JumpCase{"OutsideACommentClosedAboveThePass", true, 1500, {{30, U"x << y"}, {60, U">> z"}}, 1450, true},
        JumpCase{"TooFarBelowThePassToSettleItsStart", true, LineHighlighter::StartSearchLineLimit + 2000,
                 {{30, U"x << y"}}, LineHighlighter::StartSearchLineLimit + 1900, false}),
    [](const ::testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.name); });

// A run ends once every line is coloured and none is pending, each line coloured once; a run with
// nothing pending colours nothing. Lines coloured at a jump ahead are not coloured again by the
// pass when it gets there.
TEST_F(LineHighlighterTest, RunColoursEachLineOnceAndEndsWhenNothingIsPending)
{
    editor->syntax = lineComments();
    editor->maxVisibleLines = 10;
    editor->visibleRange = DataRange(0, 10);
    editor->onHighlighterMessage = [&](int kind, int line) {
        if (kind == 1 && line == 100 && !MainThread::isCurrent())
            editor->visibleRange = DataRange(2000, 10);
    };
    editor->setText(textWith(3000, {}));
    ASSERT_TRUE(waitForDone());
    waitForRunEnd();
    EXPECT_FALSE(highlighter().isRunning());
    EXPECT_TRUE(editor->pendingLines().empty());
    Indexes coloured;
    std::copy_if(editor->trace.begin(), editor->trace.end(), std::back_inserter(coloured),
                 [](int entry) { return entry >= 0; });
    std::sort(coloured.begin(), coloured.end());
    EXPECT_THAT(coloured, ElementsAreArray(range(0, 2999)));

    editor->onHighlighterMessage = nullptr;
    editor->clearRecords();
    editor->Highlight();
    ASSERT_TRUE(waitForDone());
    waitForRunEnd();
    EXPECT_THAT(editor->trace, ElementsAreArray(Indexes{kDone}));
}

// A main thread that asks for the baton during a carry gets it at the walk's next yield: the
// carry leaves the rest to the work list at once instead of after its share of lines or time.
TEST_F(LineHighlighterAfterEditTest, ACarryEndsAtOnceWhenTheMainThreadAsksForTheBaton)
{
    const int lineCount = 3 * LineHighlighter::CarryLineLimit;
    std::u32string start = U"a";
    for (int i = 1; i < lineCount; ++i)
        start += U"\nb";
    loadAndHighlight(start);
    editor->edit(1, 0, U" /*");
    editor->clearRecords();

    // The main thread asks while the carry is at line 2; the run, holding the baton, waits there
    // until it has lined up.
    std::atomic<bool> carryAtLine2{false};
    editor->onHighlighterMessage = [&](int kind, int lineIndex) {
        if (kind == 1 && lineIndex == 2 && !MainThread::isCurrent()) {
            carryAtLine2 = true;
            while (!Baton::mainThreadWaits())
                std::this_thread::yield();
        }
    };
    editor->Highlight();
    Baton::release(); // to the run
    while (!carryAtLine2)
        std::this_thread::yield();
    Baton::acquire();
    EXPECT_EQ(editor->trace, (Indexes{0, 1, 2}));
    EXPECT_THAT(editor->pendingLines(), ElementsAreArray(Indexes{3}));

    editor->onHighlighterMessage = nullptr;
    ASSERT_TRUE(waitForDone());
    EXPECT_EQ(colouring(*lines()), colouringFromTheTop(text(), *editor->syntax));
}

// ---------------------------------------------------------------- the pass's batches

namespace {

// Lines of "a" that a definition searches for "(?:a|aa)+b" in: every start tries every split of
// the rest, milliseconds per line.
std::shared_ptr<HighlightDefinition> slowSearches(Color defaultColor)
{
    auto definition = std::make_shared<HighlightDefinition>();
    definition->setDefaultColor(defaultColor);
    auto slow = std::make_shared<HighlightContext>(false, true);
    slow->setName(U"slow");
    slow->setHighlightColor(kCommentColor);
    slow->setEntryRegEx(U"(?:a|aa)+b");
    definition->addContext(slow);
    return definition;
}

} // namespace

// The pass colours copies of its next lines away from the baton; whatever ends a loop of the pass
// before it has taken them all, what it colours there is kept in the end, but for the last batch.
TEST_F(LineHighlighterAfterEditTest, ThePassColoursNoMoreLinesAwayFromTheBatonThanItKeepsAndOneBatch)
{
    struct Case {
        const char* what;
        bool comments; // a two-line block comment every 20 lines
        bool keepEntireTextIndented;
        // Every this many lines the editor asks for the lines lock, and the run goes on once it
        // waits; 0: never.
        int lockEvery;
    };
    const Case cases[] = {
        // The run holds the lock throughout: the editor waits for it from line 50 to the end.
        {"every edit re-indents the whole text, the editor waiting for the lines", false, true, 50},
        // Each comment carries its context one line down and leaves the line below it to the pass.
        {"a two-line block comment every 20 lines", true, false, 0},
        {"the editor takes the lines lock every 100 lines", false, false, 100},
    };
    constexpr int lineCount = 4000;
    for (const Case& c : cases) {
        Lines shape(lineCount, U"a = 1");
        for (int i = 0; c.comments && i + 1 < lineCount; i += 20) {
            shape[static_cast<std::size_t>(i)] = U"x /* y";
            shape[static_cast<std::size_t>(i + 1)] = U"z */ w";
        }
        editor = std::make_unique<TestEditor>();
        editor->syntax = blockComments();
        editor->keepEntireTextIndented = c.keepEntireTextIndented;
        bool waiting = false;
        bool mainAsked = false;
        editor->onHighlighterMessage = [&](int kind, int line) {
            if (kind != 1 || MainThread::isCurrent() || waiting || c.lockEvery == 0 || line == 0 ||
                line % c.lockEvery != 0)
                return;
            waiting = true;
            mainAsked = false;
            MainThread::post([&] {
                mainAsked = true;
                const LinesLock lock(*editor);
                waiting = false;
            });
            while (!mainAsked)
                CoopThread::yield();
        };
        editor->setText(joined(shape));
        ASSERT_TRUE(waitForDone()) << c.what;
        waitForRunEnd();
        ASSERT_TRUE(waitInEventLoop([&] { return !waiting; })) << c.what;
        const ColouringBatch& batch = highlighter().batch();
        EXPECT_GT(batch.linesHandedOut(), unsigned{lineCount / 2}) << c.what;
        EXPECT_LE(batch.linesColoured(), batch.linesHandedOut() + ColouringBatch::LineLimit) << c.what;
        EXPECT_EQ(colouring(*lines()), colouringFromTheTop(text(), *editor->syntax)) << c.what;
    }
}

// Replacing the text, the definition or closing the editor kills the run: one that colours copies
// away from the baton stops after the line under way, however slow its lines. The colours it made
// are no use to a run with another definition.
TEST_F(LineHighlighterTest, AKillWhileThePassColoursCopiesWaitsForTheLineUnderWayAlone)
{
    const std::shared_ptr<HighlightDefinition> slow = slowSearches(0x111111);
    const std::shared_ptr<HighlightDefinition> other = slowSearches(0x222222);
    editor->syntax = slow;
    // Few enough lines for one batch: before the kill, the pass has coloured a few of them.
    const std::u32string text = joined(Lines(60, std::u32string(26, U'a')));
    editor->setText(text);
    const ColouringBatch& batch = highlighter().batch();

    // Without the baton, this thread sees the count go up as the copies are coloured.
    Baton::release();
    while (batch.linesColoured() < 2)
        std::this_thread::yield();
    const unsigned seen = batch.linesColoured();
    while (batch.linesColoured() == seen)
        std::this_thread::yield();
    const unsigned atKill = batch.linesColoured();
    highlighter().kill();
    Baton::acquire();
    EXPECT_LE(batch.linesColoured(), atKill + 1);

    highlighter().definition = other;
    editor->syntax = other;
    lines()->MarkAllLinesAsChanged();
    editor->Highlight();
    ASSERT_TRUE(waitForDone());
    EXPECT_EQ(colouring(*lines()), colouringFromTheTop(text, *other));
}

// Commenting, indenting and unindenting the selected lines, and tabs turned into spaces.

#include "tests/docwindow/EditorWinFixture.h"
#include "tests/docwindow/NestedBlocksProgram.h"

#include "tests/textmodel/FoldCoverage.h"

#include "app/PreferClass.h"
#include "platform/Ticks.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

// Gives each test a clock that stands still and preferences of its own, both of which are global
// and must be put back. The clock's source captures this object, so it has to be reset before the
// object goes away.
class EditorWinLineEditTest : public EditorWinFixture {
protected:
    void SetUp() override
    {
        EditorWinFixture::SetUp();
        // Changes within one tick are undone together: the clock stands still unless a test moves it.
        Ticks::setSource([this] { return clock; });
        // The shared pointer keeps the previous preferences alive while a fresh object stands in
        // for them, so a test may change TabWidth without touching theirs.
        mSavedPref = QuorvelModule::mPref;
        QuorvelModule::mPref = std::make_shared<PreferClass>();
    }
    void TearDown() override
    {
        QuorvelModule::mPref = mSavedPref;
        Ticks::resetSource();
        EditorWinFixture::TearDown();
    }

    // Selects as the user does, so that the window hears of it.
    void select(int start, int length)
    {
        field().setSelStart(start);
        field().setSelLength(length);
    }

    // Read anew at each request for the time, so a test that changes it moves the time at once.
    std::int64_t clock = 1000;

private:
    std::shared_ptr<PreferClass> mSavedPref;
};

const std::vector<std::u32string> commentMark = {U"!"};
// Removing takes whichever of these marks a line starts with, but adding puts in the first one
// only: indenting inserts a Tab, not a space.
const std::vector<std::u32string> indentMarks = {U"\t", U" "};

// Puts line ends between the lines and none after the last, so the last line of the text has no
// delimiter.
std::u32string joinLines(const std::vector<std::u32string>& lines)
{
    std::u32string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? U"" : U"\n") + lines[i];
    return text;
}

TEST_F(EditorWinLineEditTest, MarksAreAddedAndRemovedAtTheStartOfEachSelectedLine)
{
    // The start and length before the command are offsets in the old text, selStart and selLength
    // offsets in the result. Three lines or more end up selected, while one or two leave just a
    // caret. For instance, "a\nb\nc\nd" with three lines indented becomes 3 + 3 + 2 = 8 selected
    // characters, the last line end left out; with CR LF it is 4 + 4 + 2 = 10.
    const struct {
        const char* what;
        std::u32string text;
        int start;
        int length;
        bool remove;
        const std::vector<std::u32string>& marks;
        bool atLineStart;
        std::u32string result;
        int selStart; // afterwards
        int selLength;
    } cases[] = {
        {"commenting goes after the leading blanks, the caret after the mark", U"  x = 1\n", 3, 0, false, commentMark,
         false, U"  !x = 1\n", 3, 0},
        {"uncommenting takes the first character that is not blank", U" \t!x = 1", 0, 0, true, commentMark, false,
         U" \tx = 1", 2, 0},
        {"a \"!\" in a string is text, not a mark", U"Print \"Hi!\"", 4, 0, true, commentMark, false,
         U"Print \"Hi!\"", 4, 0},
        {"a \"!\" after other text is not a mark either", U"x = 1 ! note", 0, 0, true, commentMark, false,
         U"x = 1 ! note", 0, 0},
        {"empty and blank lines get no comment; three lines stay selected", U"a\n\n \t\nb", 0, 6, false, commentMark,
         false, U"!a\n\n \t\n!b", 0, 9},
        {"unindenting takes one leading Tab", U"\t\tx", 0, 0, true, indentMarks, true, U"\tx", 0, 0},
        {"or one leading space", U"    x", 1, 0, true, indentMarks, true, U"   x", 0, 0},
        {"and nothing else", U"x\t", 0, 0, true, indentMarks, true, U"x\t", 0, 0},
        {"indenting skips empty lines", U"\n", 0, 0, false, indentMarks, true, U"\n", 0, 0},
        {"two lines: the caret ends after the second Tab", U"a\nb\nc", 0, 3, false, indentMarks, true,
         U"\ta\n\tb\nc", 4, 0},
        {"a selection ending at a line's start takes that line", U"a\nb\nc", 0, 2, false, indentMarks, true,
         U"\ta\n\tb\nc", 4, 0},
        {"three lines end selected without the last line end", U"a\nb\nc\nd", 1, 4, false, indentMarks, true,
         U"\ta\n\tb\n\tc\nd", 0, 8},
        {"a range ending on the last line is selected to the end of the text", U"a\nb\nc", 0, 5, false,
         indentMarks, true, U"\ta\n\tb\n\tc", 0, 8},
        {"with CR LF endings the last line's CR stays unselected", U"a\r\nb\r\nc\r\nd", 0, 7, false, indentMarks,
         true, U"\ta\r\n\tb\r\n\tc\r\nd", 0, 10},
    };
    for (const auto& c : cases) {
        load(c.text);
        select(c.start, c.length);
        win->AddDelString(c.remove, c.marks, c.atLineStart);
        EXPECT_EQ(TextConvert::toQString(field().Text()), TextConvert::toQString(c.result)) << c.what;
        EXPECT_EQ(field().SelStart(), c.selStart) << c.what;
        EXPECT_EQ(field().SelLength(), c.selLength) << c.what;
    }
}

TEST_F(EditorWinLineEditTest, BeforeAnySelectionWasReportedTheSelectionsOwnLineIsEdited)
{
    load(U"a\nb\nc");
    field().setSelStart(2);
    win->lastLine = 0;
    win->AddDelString(false, indentMarks, true);
    EXPECT_EQ(field().Text(), U"a\n\tb\nc");
}

TEST_F(EditorWinLineEditTest, TheIndentButtonsAndSelectAllWithCommandBracketIndentEveryLineWithText)
{
    load(U"a = 1\nb = 2\n\nc = 3\n");
    field()._EditSelectAll_Action();
    // The first argument tells the buttons apart: 1 indents and 0 unindents. Neither the empty
    // line in the middle nor the one after the final line end gets a Tab.
    win->indBtn_MouseDown(1, 0, 0);
    EXPECT_EQ(field().Text(), U"\ta = 1\n\tb = 2\n\n\tc = 3\n");
    EXPECT_EQ(field().SelStart(), 0);
    EXPECT_EQ(field().SelLength(), field().TextLength());

    // One line for each case of unindenting: it loses a single space of four, its only Tab, or
    // nothing.
    load(U"    x\n\ty\nz");
    field()._EditSelectAll_Action();
    win->indBtn_MouseDown(0, 0, 0);
    EXPECT_EQ(field().Text(), U"   x\ny\nz");
}

// However many ticks a line command runs, it is one step to undo and one to redo.
TEST_F(EditorWinLineEditTest, OneUndoAndOneRedoTakeALineCommandBackAndForthWhileTheClockMovesAtEveryRead)
{
    // Replaces the still clock of SetUp with one where no two reads give the same time. Changes
    // grouped by tick alone would then fall apart into several undo steps.
    Ticks::setSource([this] { return clock++; });
    constexpr int lineCount = 300;
    const auto eachLine = [](const std::u32string& head) {
        std::u32string text;
        for (int i = 0; i < lineCount; ++i)
            text += head + U"x = " + TextConvert::toU32(QString::number(i)) + U"\n";
        return text;
    };
    // The texts before and after differ by exactly one mark on each line. Unindent starts with two
    // Tabs so that taking both would show.
    const struct {
        const char* what;
        bool remove;
        const std::vector<std::u32string>& marks;
        bool atLineStart;
        std::u32string before;
        std::u32string after;
    } commands[] = {
        {"Comment", false, commentMark, false, eachLine(U"  "), eachLine(U"  !")},
        {"Uncomment", true, commentMark, false, eachLine(U"  !"), eachLine(U"  ")},
        {"Indent", false, indentMarks, true, eachLine(U""), eachLine(U"\t")},
        {"Unindent", true, indentMarks, true, eachLine(U"\t\t"), eachLine(U"\t")},
    };
    for (const auto& c : commands) {
        load(c.before);
        field()._EditSelectAll_Action();
        win->AddDelString(c.remove, c.marks, c.atLineStart);
        ASSERT_EQ(TextConvert::toUtf8(field().Text()), TextConvert::toUtf8(c.after)) << c.what;

        win->MenuItemAction(QStringLiteral("EditUndo"));
        EXPECT_EQ(TextConvert::toUtf8(field().Text()), TextConvert::toUtf8(c.before)) << c.what << ": one Undo";
        // Shows both that the command was one step and that loading the text left no step of its
        // own below it.
        EXPECT_FALSE(field().CanUndo()) << c.what << ": nothing left to undo";
        win->MenuItemAction(QStringLiteral("EditRedo"));
        EXPECT_EQ(TextConvert::toUtf8(field().Text()), TextConvert::toUtf8(c.after)) << c.what << ": one Redo";
        EXPECT_FALSE(field().CanRedo()) << c.what << ": nothing left to redo";
    }
}

TEST_F(EditorWinLineEditTest, TabsBecomeSpacesInOneUndoableChangeKeepingTheViewAndTheModifiedMark)
{
    // A Tab becomes a fixed number of spaces, not a jump to the next tab stop: with width 4,
    // "a\tb" gets four spaces and b lands in column 5, not 4. Widths below 1 count as 1.
    const struct {
        int tabWidth;
        std::u32string result;
    } cases[] = {
        {4, U"a    b\n        c"},
        {2, U"a  b\n    c"},
        // A Tab never vanishes.
        {0, U"a b\n  c"},
        {-3, U"a b\n  c"},
    };
    for (const auto& c : cases) {
        QuorvelModule::mPref->TabWidth = c.tabWidth;
        load(U"a\tb\n\t\tc");
        // Covers the line end and the first Tab after it. The Tab at offset 1 lies outside and is
        // replaced all the same, as the command works on the whole text; afterwards the selection
        // is an empty one at the start.
        select(3, 2);
        EXPECT_TRUE(win->MenuItemAction(QStringLiteral("EditTab2Space")));
        EXPECT_EQ(TextConvert::toQString(field().Text()), TextConvert::toQString(c.result)) << c.tabWidth;
        EXPECT_EQ(field().SelStart(), 0);
        EXPECT_EQ(field().SelLength(), 0);
        EXPECT_TRUE(win->isWindowModified());
        win->MenuItemAction(QStringLiteral("EditUndo"));
        EXPECT_EQ(field().Text(), U"a\tb\n\t\tc") << "one step undoes it all";
    }

    // The view keeps its first line.
    QuorvelModule::mPref->TabWidth = 4;
    std::u32string text;
    for (int i = 0; i < 200; ++i)
        text += U"\tline\n";
    load(text);
    field().setScrollPosition(40);
    win->MenuItemAction(QStringLiteral("EditTab2Space"));
    EXPECT_EQ(field().ScrollPosition(), 40);
    // Lines count from 0, so this is the last of the 200 that has text, and GetLine returns it
    // with its line end.
    EXPECT_EQ(field().GetLine(199), U"    line\n");

    // Without a Tab nothing is recorded.
    load(U"plain");
    win->MenuItemAction(QStringLiteral("EditTab2Space"));
    EXPECT_FALSE(field().CanUndo());
    EXPECT_EQ(field().Text(), U"plain");
}

TEST_F(EditorWinLineEditTest, EveryLineOfASelectionWithAFoldedBlockGetsOrLosesOneMarkAndTheFoldStaysWhileItsBlockDoesUnlessItHidesAnEnd)
{
    field().setEnableLineFoldings(true);
    const std::vector<std::u32string> original = {
        U"Dim n",       // 0
        U"!x = 1",      // 1
        U"While n > 0", // 2 folded
        U"\tn = n - 1", // 3 hidden
        U"\t!Print n",  // 4 hidden
        U"Wend",        // 5 hidden
        U"y = 2",       // 6
        U"End",         // 7
    };
    constexpr int foldedLine = 2;
    const struct {
        const char* what;
        bool remove;
        const std::vector<std::u32string>& marks;
        bool atLineStart;
        // Written for all eight lines, though a selection covers only some of them; the loop below
        // takes just the lines it needs.
        std::vector<std::u32string> edited; // each line as the command leaves it
        bool blockStays;
    } commands[] = {
        // Commented out, the block is no more: its fold opens rather than hide lines under a line
        // with no fold mark to open them again.
        {"comment", false, commentMark, false,
         {U"!Dim n", U"!!x = 1", U"!While n > 0", U"\t!n = n - 1", U"\t!!Print n", U"!Wend", U"!y = 2", U"!End"}, false},
        {"uncomment", true, commentMark, false,
         {U"Dim n", U"x = 1", U"While n > 0", U"\tn = n - 1", U"\tPrint n", U"Wend", U"y = 2", U"End"}, true},
        {"indent", false, indentMarks, true,
         {U"\tDim n", U"\t!x = 1", U"\tWhile n > 0", U"\t\tn = n - 1", U"\t\t!Print n", U"\tWend", U"\ty = 2",
          U"\tEnd"}, true},
        {"unindent", true, indentMarks, true,
         {U"Dim n", U"!x = 1", U"While n > 0", U"n = n - 1", U"!Print n", U"Wend", U"y = 2", U"End"}, true},
    };
    const struct {
        const char* what;
        int firstLine;
        int lastLine;
        bool foldAfterSelecting; // a selection made first may end inside the block it folds
        bool foldStays;          // a fold that hides an end of the selection opens before the change
    } selections[] = {
        {"inside", 1, 6, false, true},
        {"at the start", 2, 6, false, true},
        {"at the end", 1, 5, true, false},
    };

    const auto shape = [this] {
        std::string result;
        const auto table = field().private_lines();
        for (int i = 0; i < table->Count(); ++i) {
            const auto line = table->getLine(i);
            result += !line->visible() ? '-' : line->folded ? '+' : 'v';
        }
        return result;
    };
    const std::string folded = "vv+---vv";
    const std::string unfolded = "vvvvvvvv";
    // The highlighter keeps folds in step with the blocks it finds.
    const auto highlighted = [this] { return waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }); };

    for (const auto& command : commands) {
        for (const auto& selection : selections) {
            const std::string what = std::string(command.what) + ", the fold " + selection.what;
            load(joinLines(original));
            field().ComputeIndentation(); // the block marks an opened file gets
            const int start = field().CharPosAtLineNum(selection.firstLine);
            // One character into the last line.
            const int end = field().CharPosAtLineNum(selection.lastLine) + 1;
            if (!selection.foldAfterSelecting)
                field().ToggleLineFold(foldedLine);
            select(start, end - start);
            if (selection.foldAfterSelecting)
                field().ToggleLineFold(foldedLine);
            ASSERT_EQ(shape(), folded) << what;
            // Folding after selecting must not have moved the selection's end out of the hidden
            // line, or the case would no longer test what it is for.
            ASSERT_EQ(field().SelStart() + field().SelLength(), end) << what;

            win->AddDelString(command.remove, command.marks, command.atLineStart);

            // Lines outside the selection must come through unchanged, so they keep their original
            // text here.
            std::vector<std::u32string> expected = original;
            for (int i = selection.firstLine; i <= selection.lastLine; ++i)
                expected[i] = command.edited[i];
            EXPECT_EQ(TextConvert::toUtf8(field().Text()), TextConvert::toUtf8(joinLines(expected))) << what;
            ASSERT_TRUE(highlighted()) << what;
            // The fold survives only if both hold: the command leaves the block in being, and
            // neither end of the selection was hidden. Commenting therefore opens it in all three
            // selections.
            const std::string kept = command.blockStays && selection.foldStays ? folded : unfolded;
            EXPECT_EQ(shape(), kept) << what;
            // Fetched after the command, since the marks have moved the offsets. The selection
            // runs to the end of this line's text, without its line end.
            const auto last = field().private_lines()->getLine(selection.lastLine);
            EXPECT_EQ(field().SelStart(), field().CharPosAtLineNum(selection.firstLine)) << what;
            EXPECT_EQ(field().SelStart() + field().SelLength(), last->Offset() + last->Length() - last->delimiterLength)
                << what << ": the edited lines stay selected";

            win->MenuItemAction(QStringLiteral("EditUndo"));
            EXPECT_EQ(TextConvert::toUtf8(field().Text()), TextConvert::toUtf8(joinLines(original))) << what;
            ASSERT_TRUE(highlighted()) << what;
            // Undo brings back the text but does not fold again: a fold that the command opened
            // stays open, and one it kept stays closed.
            EXPECT_EQ(shape(), kept) << what;
        }
    }
}

TEST_F(EditorWinLineEditTest, ALineCommandOverAFoldedBlockToTheEndLeavesTheCaretAtTheStartOfItsFirstLineShown)
{
    field().setEnableLineFoldings(true);
    const std::u32string program = TextConvert::toU32(QString::fromUtf8(nestedBlocksProgram));
    // Everything above the last sub, which every case leaves alone.
    const std::u32string head = program.substr(0, program.rfind(U"Sub Tail()"));
    const std::u32string tail = program.substr(head.size());
    // Each case supplies its own last sub. To unindent, only the two lines under the heading start
    // with a Tab, so the only visible line of the fold has nothing to lose, and the result is the
    // plain tail again.
    const struct {
        const char* what;
        std::u32string tail; // the last sub before the command
        bool remove;
        const std::vector<std::u32string>& marks;
        bool atLineStart;
        std::u32string changedTail; // and after it
    } cases[] = {
        {"indent", tail, false, indentMarks, true, U"\tSub Tail()\n\tPrint \"t\"\n\tEnd Sub\n"},
        // Indented here, so that unindenting changes lines, all of them hidden.
        {"unindent", U"Sub Tail()\n\tPrint \"t\"\n\tEnd Sub\n", true, indentMarks, true, tail},
        {"comment", tail, false, commentMark, false, U"!Sub Tail()\n!Print \"t\"\n!End Sub\n"},
    };
    for (const auto& c : cases) {
        load(head + c.tail);
        field().ComputeIndentation(); // the block marks an opened file gets
        // The blocks have to be known before Fold All can fold them, hence the wait.
        ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); })) << c.what;
        field().FoldAllLines();
        const auto table = field().private_lines();
        ASSERT_TRUE(table->getLine(tailSubLine)->folded) << c.what;
        // From the start of the folded sub to the end of the text, below its last line's end.
        const int first = field().CharPosAtLineNum(tailSubLine);
        // The text ends with a line end, so the selection reaches the empty line after the folded
        // sub and neither of its ends is hidden. That is why the fold need not open before the
        // change.
        select(first, field().TextLength() - first);

        win->AddDelString(c.remove, c.marks, c.atLineStart);

        EXPECT_EQ(TextConvert::toUtf8(field().Text()), TextConvert::toUtf8(head + c.changedTail)) << c.what;
        EXPECT_EQ(field().SelStart(), first) << c.what;
        EXPECT_EQ(field().SelStart() + field().SelLength(), field().TextLength()) << c.what;
        // The caret has to be at the front end of the selection. A caret on one of the sub's later
        // lines could be in a row that a fold hides.
        EXPECT_EQ(field().CaretPos(), first) << c.what << ": the caret at the start of the first line";
        EXPECT_EQ(field().CaretLine(), tailSubLine) << c.what;
        EXPECT_TRUE(table->getLine(field().CaretLine())->visible()) << c.what << ": the caret's line is shown";
    }
}

// Select All takes the whole text where the text ends in a folded block: the fold over its end
// opens, as it does for a key that reaches there, and what acts on the selection acts on all of it.
TEST_F(EditorWinLineEditTest, SelectAllTakesTheWholeTextWhenItEndsInAFold)
{
    field().setEnableLineFoldings(true);
    // No line end after the last End Sub: the text's end lies in the last sub's hidden lines.
    std::u32string program = TextConvert::toU32(QString::fromUtf8(nestedBlocksProgram));
    program.pop_back();
    // Puts the mark at the start of the text and after each line end. This equals what Comment and
    // Indent do only while the program has no empty lines, which both skip, and no leading blanks,
    // which Comment would put its mark after.
    const auto eachLine = [&program](const std::u32string& mark) {
        std::u32string text = mark;
        for (const char32_t c : program)
            text += c == U'\n' ? U"\n" + mark : std::u32string(1, c);
        return text;
    };
    // All folds each block, Last only the final sub, and None is the control case that must give
    // the same text without a fold.
    enum class Folds { All, Last, None };
    enum class Command { Copy, Delete, Key, Comment, Indent };
    const struct {
        Command command;
        const char* what;
        std::u32string text; // afterwards
    } commands[] = {
        {Command::Copy, "Copy", program},
        {Command::Delete, "Delete", U""},
        {Command::Key, "a typed key", U"k"},
        {Command::Comment, "Comment", eachLine(U"!")},
        {Command::Indent, "Indent", eachLine(U"\t")},
    };
    // Taken once and used through all the rounds, so the checks rely on the editor keeping this
    // same table when it loads another text.
    const std::shared_ptr<LineManager> table = field().private_lines();
    for (const Folds folds : {Folds::All, Folds::Last, Folds::None}) {
        for (const auto& c : commands) {
            const std::string what = std::string(c.what) + (folds == Folds::All    ? ", Fold All"
                                                            : folds == Folds::Last ? ", the last sub folded"
                                                                                   : ", nothing folded");
            load(program);
            field().ComputeIndentation();
            ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); })) << what;
            if (folds == Folds::All)
                field().FoldAllLines();
            else if (folds == Folds::Last)
                field().ToggleLineFold(tailSubLine);
            // Makes sure that the round starts from the fold state it is named after; otherwise a
            // fold that failed to close would let the checks below pass for nothing.
            ASSERT_EQ(table->invisibleLines() > 0, folds != Folds::None) << what;
            // The three Copy rounds expect the same text, so what an earlier one left here could
            // pass for the result of a copy that did nothing.
            QGuiApplication::clipboard()->clear();
            // The caret on the last row, where it stays inside the selection as its anchor.
            field().setSelStart(field().CharPosAtLineNum(tailSubLine) + 3);

            field()._EditSelectAll_Action();
            EXPECT_EQ(field().SelStart(), 0) << what;
            EXPECT_EQ(field().SelLength(), field().TextLength()) << what;
            EXPECT_TRUE(table->getLine(table->Count() - 1)->visible()) << what << ": the fold over the end opened";
            switch (c.command) {
            case Command::Copy:
                field()._EditCopy_Action();
                EXPECT_EQ(TextConvert::toU32(QGuiApplication::clipboard()->text()), program) << what;
                break;
            case Command::Delete:
                field()._EditClear_Action();
                break;
            case Command::Key:
                // Typing replaces the selection, so a single "k" remains only if the selection
                // held the whole text, hidden lines included.
                QTest::keyClicks(&field(), "k");
                break;
            case Command::Comment:
                win->AddDelString(false, commentMark, false);
                break;
            case Command::Indent:
                win->AddDelString(false, indentMarks, true);
                break;
            }
            EXPECT_EQ(TextConvert::toQString(field().Text()), TextConvert::toQString(c.text)) << what;
            // An empty string means that the hidden lines are exactly those that a fold covers.
            // After Delete or a typed key this also catches folds left over from lines that are
            // gone.
            EXPECT_EQ(foldCoverageFaults(*table), "") << what;
            EXPECT_TRUE(table->getLine(field().CaretLine())->visible()) << what << ": the caret's line is shown";
            // Copy changes no text and so has no step to take back. For the others a single Undo
            // must restore the program, with hidden lines and folds still in agreement.
            if (c.command != Command::Copy) {
                win->MenuItemAction(QStringLiteral("EditUndo"));
                EXPECT_EQ(TextConvert::toQString(field().Text()), TextConvert::toQString(program))
                    << what << ": one Undo";
                EXPECT_EQ(foldCoverageFaults(*table), "") << what << ": one Undo";
            }
        }
    }
}

} // namespace

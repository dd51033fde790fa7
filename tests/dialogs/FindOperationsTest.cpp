/*
 * Runs the find and replace operations of FindWindow on a focused editor and checks the text,
 * selection, beeps, result label and term histories they leave. An operation takes its terms and
 * options from the static last... values while no find window is open, and from the boxes of the
 * window once openWindow has made one. These values, the window and the histories are shared by
 * the whole process, so the fixture resets them before and after a test. The table tests load the
 * text anew for each row and, where they replace, also check that one undo brings it back.
 */
#include "tests/dialogs/FindStateFixture.h"
#include "tests/editor/EditorFixture.h"

#include "app/MenuBar1.h"
#include "platform/TextConvert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

// A control that got the focus, so that the operations act on it; the find state of a new run.
class FindOperationsTest : public EditorFixture {
protected:
    // The find state is reset before the editor takes the focus, so a test starts with no window,
    // term or history from an earlier one. Event_GotFocus comes last because it needs the editor
    // of the base fixture.
    void SetUp() override
    {
        EditorFixture::SetUp();
        resetFindState();
        editor->Event_GotFocus();
    }

    // Goes the other way round from SetUp: the find state is cleared before the base fixture takes
    // down its part, and the menu bar is released last.
    void TearDown() override
    {
        resetFindState();
        EditorFixture::TearDown();
        MenuBar1::Release();
    }

    // The find window, open, with the given options.
    FindWindow& openWindow(bool ignoreCase = true, bool wrapAround = true)
    {
        // The options go into the check boxes and not into the static values, because with the
        // window open a search reads the boxes and overwrites the static values with them.
        FindWindow* const window = FindWindow::instance();
        window->ignoreCase()->setChecked(ignoreCase);
        window->wrapAround()->setChecked(wrapAround);
        return *window;
    }

    // A length of 0 only places the caret.
    void select(int start, int length) { editor->changeSelection(start, length, false); }
    std::u32string selection() { return editor->SelText(); }
};

// The rows are filled by position, so a new field has to be added to every row in the same place.
// Positions count code points of the UTF-32 text: in the last row the second "größe" starts at 5 +
// 1 + 6 + 1 = 13.
struct FindCase {
    const char* what;
    std::u32string text;
    QString term;
    bool ignoreCase;
    bool wrapAround;
    int caret;
    bool found;
    int selStart; // the selection afterwards (the caret when nothing was found)
    int selLength;
    // Wrapping past the end gives one beep and a miss gives one, so an absent term with wrapping
    // on gives 2.
    int beeps;
};

TEST_F(FindOperationsTest, FindNextSearchesLiterallyWithTheOptionsAndBeepsOnWrapAndMiss)
{
    // The texts hold decoys for a search that would read the term as a pattern: "a.b" would then
    // hit "axb" at 0 instead of 4. In the row with every special character the same characters
    // without the backslash stand at 2, and the search must pass them to reach 16.
    const FindCase cases[]{
        {"a full stop matches only a full stop", U"axb a.b", "a.b", true, false, 0, true, 4, 3, 0},
        {"a bracket", U"a1 [a1]", "[a1]", true, false, 0, true, 3, 4, 0},
        {"a backslash", U"ab a\\b", "a\\b", true, false, 0, true, 3, 3, 0},
        {"an asterisk", U"aaa a*", "a*", true, false, 0, true, 4, 2, 0},
        {"every special character", U"x ()[]{}?*+|^$. \\()[]{}?*+|^$.", "\\()[]{}?*+|^$.", true, false, 0, true,
         16, 14, 0},
        {"letter case kept: lower case misses capitals", U"WORD word", "word", false, false, 0, true, 5, 4, 0},
        {"letter case ignored: capitals found", U"WORD word", "word", true, false, 0, true, 0, 4, 0},
        {"letter case kept, only capitals", U"WORD", "word", false, false, 0, false, 0, 0, 1},
        {"after the last hit, wrapping: one beep, the first hit", U"ab ab xx", "ab", true, true, 8, true, 0, 2, 1},
        {"after the last hit, no wrapping: one beep", U"ab ab xx", "ab", true, false, 8, false, 8, 0, 1},
        {"absent, wrapping: two beeps", U"abc", "z", true, true, 1, false, 1, 0, 2},
        {"a term beyond ASCII, letter case kept", U"größe GRÖSSE größe", "größe", false, false, 1, true, 13, 5, 0},
    };
    for (const FindCase& c : cases) {
        load(c.text);
        select(c.caret, 0);
        // No window is open in this test, so these three values are what findNext works with.
        FindWindow::lastSearchTerm = c.term;
        FindWindow::lastIgnoreCaseValue = c.ignoreCase;
        FindWindow::lastWrapAroundValue = c.wrapAround;
        // Created after loading and selecting, so that the count covers the search alone.
        const BeepCounter beeps;
        EXPECT_EQ(FindWindow::findNext(), c.found) << c.what;
        EXPECT_EQ(editor->SelStart(), c.selStart) << c.what;
        EXPECT_EQ(editor->SelLength(), c.selLength) << c.what;
        EXPECT_EQ(beeps.count(), c.beeps) << c.what;
    }
}

// Each search has to go on behind the hit that the last one selected, or it would find the same
// "x" again. The hits are at 4, 10 and 18, and the fourth search wraps to 4. Nothing here sets
// wrapping, so the test also relies on the reset state having it on.
TEST_F(FindOperationsTest, RepeatedFindNextWalksThroughTheHits)
{
    load(U"one x two x three x");
    FindWindow::lastSearchTerm = "x";
    std::vector<int> starts;
    for (int i = 0; i < 4; ++i) {
        FindWindow::findNext();
        starts.push_back(editor->SelStart());
    }
    EXPECT_EQ(starts, (std::vector<int>{4, 10, 18, 4}));
}

// With letter case kept, "alpha" skips the capital at 0 and hits at 6. The second search starts
// behind that hit and, without wrapping, misses with a single beep.
TEST_F(FindOperationsTest, TheOpenWindowGivesTheOptionsAndShowsNotFound)
{
    load(U"Alpha alpha");
    FindWindow& window = openWindow(false, false);
    window.txtToFind()->setEditText("alpha");
    window.results()->setText("old");

    EXPECT_TRUE(FindWindow::findNext());
    EXPECT_EQ(editor->SelStart(), 6);
    EXPECT_FALSE(FindWindow::lastIgnoreCaseValue);
    EXPECT_FALSE(FindWindow::lastWrapAroundValue);
    // A search wipes the previous message even when it succeeds; text appears here only after a
    // miss.
    EXPECT_EQ(window.results()->text(), "");

    const BeepCounter beeps;
    EXPECT_FALSE(FindWindow::findNext());
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(window.results()->text(), "Not Found");
    // The term went into the list at once, and only once.
    ASSERT_EQ(window.txtToFind()->count(), 1);
    EXPECT_EQ(window.txtToFind()->itemText(0), "alpha");
    EXPECT_EQ(window.txtToFind()->currentText(), "alpha");
}

// An empty box ends the search early: the selection stays as it was and no term is recorded. This
// differs from an empty term with the window closed, which does enter the history.
TEST_F(FindOperationsTest, AnEmptyFindBoxBeepsAndSearchesNothing)
{
    load(U"abc");
    select(1, 1);
    FindWindow& window = openWindow();
    window.txtToFind()->setEditText("");
    const BeepCounter beeps;
    EXPECT_FALSE(FindWindow::findNext());
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(editor->SelStart(), 1);
    EXPECT_EQ(editor->SelLength(), 1);
    EXPECT_TRUE(historyTerms(FindWindow::findTerms).isEmpty());
}

// The reset state leaves the term empty. One beep, and not the two of a wrapping miss, shows that
// the empty term does not go through the search and its wrap.
TEST_F(FindOperationsTest, AnEmptyTermWithTheWindowClosedIsRecordedAndBeepsOnce)
{
    load(U"abc");
    const BeepCounter beeps;
    EXPECT_FALSE(FindWindow::findNext());
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(historyTerms(FindWindow::findTerms), QStringList({""}));
}

TEST_F(FindOperationsTest, WithoutAFocusedControlNothingIsSearchedReplacedOrRecorded)
{
    load(U"abc abc");
    // Destroying the editor must also clear the focused field, otherwise the operations below
    // would work on a dead control.
    editor.reset();
    ASSERT_EQ(CodeEditor::CurrentFocusedField(), nullptr);
    FindWindow& window = openWindow();
    window.txtToFind()->setEditText("abc");
    window.txtToReplace()->setEditText("x");

    const BeepCounter beeps;
    window.results()->setText("old");
    EXPECT_FALSE(FindWindow::findNext());
    EXPECT_EQ(window.results()->text(), "");
    window.results()->setText("old");
    FindWindow::replace();
    EXPECT_EQ(window.results()->text(), "");
    window.results()->setText("old");
    FindWindow::replaceAll();
    // Replace All leaves the label alone when there is no control, while Find Next and Replace
    // have already wiped it by then.
    EXPECT_EQ(window.results()->text(), "old");
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(historyTerms(FindWindow::findTerms).isEmpty());
    EXPECT_TRUE(historyTerms(FindWindow::replaceTerms).isEmpty());
}

// Replace works on the selection without looking at the search term. The term "zzz" occurs nowhere
// in the text, so a check of the selection against it would show up as a missing replacement.
TEST_F(FindOperationsTest, ReplaceTakesTheSelectionWhateverItHoldsAsOneUndoStep)
{
    struct Case {
        const char* what;
        int start;
        int length;
        std::u32string expected;
    } const cases[]{
        {"nothing selected: inserted at the caret", 1, 0, U"aXYbc"},
        {"a selection that is no hit: replaced all the same", 1, 2, U"aXY"},
    };
    for (const Case& c : cases) {
        load(U"abc");
        select(c.start, c.length);
        FindWindow::lastSearchTerm = "zzz";
        FindWindow::lastReplaceTerm = "XY";
        FindWindow::replace();
        EXPECT_EQ(editor->Text(), c.expected) << c.what;
        // Both rows start at 1 and insert two characters, so the caret ends at 3, behind the
        // replacement and with nothing selected.
        EXPECT_EQ(editor->CaretPos(), c.start + 2) << c.what;
        EXPECT_EQ(editor->SelLength(), 0) << c.what;
        editor->Undo();
        EXPECT_EQ(editor->Text(), U"abc") << c.what;
    }
    // Replace records the replacement only.
    EXPECT_EQ(historyTerms(FindWindow::replaceTerms), QStringList({"XY"}));
    // The term "zzz" was set but not searched for, so it must not appear. Both rows used "XY",
    // which is listed once.
    EXPECT_TRUE(historyTerms(FindWindow::findTerms).isEmpty());
}

// The selected "a1" becomes "b", which puts the caret at 1, and the search from there selects the
// "a1" now at 2. That selection is what the second call replaces with "c".
TEST_F(FindOperationsTest, ReplaceAndFindReplacesThenSelectsTheNextHit)
{
    load(U"a1 a1 a1");
    select(0, 2);
    FindWindow::lastSearchTerm = "a1";
    FindWindow::lastReplaceTerm = "b";
    FindWindow::replaceAndFind();
    EXPECT_EQ(editor->Text(), U"b a1 a1");
    EXPECT_EQ(editor->SelStart(), 2);
    EXPECT_EQ(editor->SelLength(), 2);

    // With the window's find box empty the replacement is still made, then the box's beep.
    FindWindow& window = openWindow();
    window.txtToFind()->setEditText("");
    window.txtToReplace()->setEditText("c");
    const BeepCounter beeps;
    FindWindow::replaceAndFind();
    EXPECT_EQ(editor->Text(), U"b c a1");
    EXPECT_EQ(beeps.count(), 1);
}

// The expected text is that of a single pass: what a replacement has put in is not searched again.
struct ReplaceAllCase {
    const char* what;
    std::u32string text;
    QString term;
    QString replacement;
    bool ignoreCase;
    std::u32string expected;
    QString message;
};

TEST_F(FindOperationsTest, ReplaceAllGoesOverTheWholeTextOnceAndOneUndoTakesItBack)
{
    // After a replacement the search goes on behind it. In "aabb" the hit is at 1; removing it
    // leaves "ab" with the search at 1, so the occurrence formed at 0 stays and the count is 1. In
    // "aaaa" the search is still at 0 after the first removal and finds the second pair. "abab" is
    // stepped over whole, otherwise a replacement holding the term would never end.
    const ReplaceAllCase cases[]{
        {"aa by nothing in aaaa", U"aaaa", "aa", "", true, U"", "2 Replaced"},
        {"ab by nothing in aabb: the formed occurrence starts before the search", U"aabb", "ab", "", true, U"ab",
         "1 Replaced"},
        {"a replacement holding the term", U"x ab y ab", "ab", "abab", true, U"x abab y abab", "2 Replaced"},
        {"one occurrence", U"one two", "two", "2", true, U"one 2", "1 Replaced"},
        {"no occurrence", U"one two", "six", "6", true, U"one two", "Not Found"},
        {"letter case kept", U"Ab ab", "ab", "X", false, U"Ab X", "1 Replaced"},
        {"letter case ignored", U"Ab ab", "ab", "X", true, U"X X", "2 Replaced"},
        {"special characters literally", U"a.b axb (a.b)", "(a.b)", "[]", true, U"a.b axb []", "1 Replaced"},
    };
    for (const ReplaceAllCase& c : cases) {
        load(c.text);
        // The search covers the whole text, wherever the caret is and whatever wrapping says.
        select(static_cast<int>(c.text.size()), 0);
        FindWindow& window = openWindow(c.ignoreCase, false);
        window.txtToFind()->setEditText(c.term);
        window.txtToReplace()->setEditText(c.replacement);
        std::vector<bool> repaintsIgnored;
        // Looks at the flag in the middle of the work, at each insertion, because after replaceAll
        // has returned it is already off again.
        editor->events.TextInserted = [&](CodeEditor& field, int, const std::u32string&) {
            repaintsIgnored.push_back(field.IgnoreRepaint());
        };
        const BeepCounter beeps;
        FindWindow::replaceAll();
        EXPECT_EQ(editor->Text(), c.expected) << c.what;
        EXPECT_EQ(window.results()->text(), c.message) << c.what;
        // The final search always misses.
        EXPECT_EQ(beeps.count(), 1) << c.what;
        // This counts the insertions made with repainting on. A row without insertions, such as
        // the one with no occurrence, passes with an empty list.
        EXPECT_EQ(std::count(repaintsIgnored.begin(), repaintsIgnored.end(), false), 0) << c.what;
        EXPECT_FALSE(editor->IgnoreRepaint()) << c.what;
        // The handler refers to repaintsIgnored, which ends with this round, so it has to come off
        // before the next round loads its text.
        editor->events.TextInserted = nullptr;
        editor->Undo();
        EXPECT_EQ(editor->Text(), c.text) << c.what;
    }
}

// A user cannot see how a line ends, so a line break of the term (CR+LF, CR or LF) matches any
// one line ending of the text, whole: a hit never begins or ends between a CR and its LF, Find
// Next selects the hit as found, and Replace & Find and Replace All replace exactly the hits.
TEST_F(FindOperationsTest, ALineBreakOfTheTermMatchesAnyWholeLineEndingInFindNextReplaceAndReplaceAll)
{
    struct Selection {
        int start;
        int length;
    };
    struct Case {
        const char* what;
        std::u32string text;
        std::u32string term;
        std::u32string replacement;
        int caret;
        // In the first row the hit is a lone LF and "N", 2 long. Once it is removed, the next one
        // is a CR+LF and "N" at 7, 3 long, because the pair is taken whole.
        Selection found;             // by Find Next from the caret (the caret alone: nothing found)
        std::u32string afterReplace; // Replace & Find of that hit ...
        Selection next;              // ... and the next hit it selects
        std::u32string afterAll;     // Replace All instead
        int replaced;
    };
    // Two rows lean on more than the line endings. The lone CR starts at 4, hits the CR+LF at 5,
    // and reaches its next hit at 1 only by wrapping. In the last row nothing is found or
    // selected, so Replace & Find inserts "X" at the caret, while Replace All changes nothing.
    const Case cases[]{
        {"a term that begins with a lone LF meets a CR+LF", U"a\nNext\r\nb\r\nNext\r\n", U"\nN", U"", 0, {1, 2},
         U"aext\r\nb\r\nNext\r\n", {7, 3}, U"aext\r\nbext\r\n", 2},
        {"indentation after a lone LF, in a CR+LF text", U"Sub A()\r\n  x = 1\r\n  Print x\r\nEnd Sub\r\n", U"\n  ",
         U"\n\t", 0, {7, 4}, U"Sub A()\n\tx = 1\r\n  Print x\r\nEnd Sub\r\n", {14, 4},
         U"Sub A()\n\tx = 1\n\tPrint x\r\nEnd Sub\r\n", 2},
        {"a term that ends with a lone CR meets a CR+LF", U"Dim x\r\nx = 1\nPrint x\r\n", U"x\r", U"y\n", 0, {4, 3},
         U"Dim y\nx = 1\nPrint x\r\n", {18, 3}, U"Dim y\nx = 1\nPrint y\n", 2},
        {"a CR+LF of the term matches an LF and a CR ending", U"one\ntwo\r\none\rtwo", U"one\r\ntwo", U"1", 0, {0, 7},
         U"1\r\none\rtwo", {3, 7}, U"1\r\n1", 2},
        {"a lone CR matches every kind of ending", U"a\rb\nc\r\nd", U"\r", U";", 4, {5, 2}, U"a\rb\nc;d", {1, 1},
         U"a;b;c;d", 3},
        {"an LF, then a CR, is two breaks: an empty line", U"a\r\n\r\nb\nc", U"\n\r", U"\n", 0, {1, 4}, U"a\nb\nc",
         {2, 0}, U"a\nb\nc", 1},
        {"a CR+LF of the term after a lone CR of the text", U"a\r\r\nb", U"\r\n", U"-", 0, {1, 1}, U"a-\r\nb", {2, 2},
         U"a--b", 2},
        {"two breaks never split one CR+LF", U"a\r\nb", U"\n\n", U"X", 0, {0, 0}, U"Xa\r\nb", {1, 0}, U"a\r\nb", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.text);
        select(c.caret, 0);
        FindWindow::lastSearchTerm = TextConvert::toQString(c.term);
        FindWindow::lastReplaceTerm = TextConvert::toQString(c.replacement);
        FindWindow::findNext();
        EXPECT_EQ(editor->SelStart(), c.found.start);
        EXPECT_EQ(editor->SelLength(), c.found.length);

        // Works on the selection that findNext has just left, so the order of these two calls
        // matters.
        FindWindow::replaceAndFind();
        EXPECT_EQ(EventLog::show(editor->Text()), EventLog::show(c.afterReplace));
        EXPECT_EQ(editor->SelStart(), c.next.start);
        EXPECT_EQ(editor->SelLength(), c.next.length);
        // The search after the replacement changes no text, so one undo is enough, and Replace All
        // below starts from the original text.
        editor->Undo();
        EXPECT_EQ(EventLog::show(editor->Text()), EventLog::show(c.text));

        FindWindow& window = openWindow(true, false);
        window.txtToFind()->setEditText(TextConvert::toQString(c.term));
        window.txtToReplace()->setEditText(TextConvert::toQString(c.replacement));
        FindWindow::replaceAll();
        EXPECT_EQ(EventLog::show(editor->Text()), EventLog::show(c.afterAll));
        EXPECT_EQ(window.results()->text(), c.replaced ? QString::number(c.replaced) + " Replaced" : "Not Found");
        editor->Undo();
        EXPECT_EQ(EventLog::show(editor->Text()), EventLog::show(c.text));
        // Without this the window of this round, with wrapping off, would carry over into the
        // next, which sets its terms through the static values and may need to wrap.
        resetFindState();
    }
}

// The last "z" stands at 2, so the caret ends at 3, and the final search that misses does not move
// it. Unlike Replace, Replace All records the search term as well.
TEST_F(FindOperationsTest, ReplaceAllRecordsBothTermsAndLeavesTheCaretAfterTheLastReplacement)
{
    load(U"x1 x1 y");
    FindWindow::lastSearchTerm = "x1";
    FindWindow::lastReplaceTerm = "z";
    FindWindow::replaceAll();
    EXPECT_EQ(editor->Text(), U"z z y");
    EXPECT_EQ(editor->CaretPos(), 3);
    EXPECT_EQ(historyTerms(FindWindow::findTerms), QStringList({"x1"}));
    EXPECT_EQ(historyTerms(FindWindow::replaceTerms), QStringList({"z"}));
}

TEST_F(FindOperationsTest, ReplaceAllStopsOnAControlThatRefusesTheChange)
{
    load(U"ab ab ab");
    editor->setReadOnly(true);
    FindWindow::lastSearchTerm = "ab";
    FindWindow::lastReplaceTerm = "x";
    // Searching on from a refused hit finds it again for ever: a hang becomes a failure here.
    std::atomic<bool> done{false};
    // Waits up to 100 times 100 ms, about ten seconds, and looks at the flag between the waits. It
    // aborts the process because a test stuck inside replaceAll could not report a failure itself.
    std::thread watchdog([&done] {
        for (int waited = 0; waited < 100 && !done; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            std::fputs("replaceAll did not stop on a read-only control\n", stderr);
            std::abort();
        }
    });
    FindWindow::replaceAll();
    // Has to be set before the join, which would otherwise wait until the watchdog aborts.
    done = true;
    watchdog.join();
    EXPECT_EQ(editor->Text(), U"ab ab ab");
    EXPECT_FALSE(editor->IgnoreRepaint());
}

// The handler throws in the middle of a replacement, while repainting is off. The flag must be
// restored on the way out, or the editor would stay without repainting after the failure.
TEST_F(FindOperationsTest, AFailureInReplaceAllStillRestoresRepaintingAndReachesTheReport)
{
    load(U"ab ab");
    FindWindow::lastSearchTerm = "ab";
    FindWindow::lastReplaceTerm = "x";
    editor->events.TextInserted = [](CodeEditor&, int, const std::u32string&) {
        throw std::runtime_error("owner failed");
    };
    EXPECT_THROW(FindWindow::replaceAll(), std::runtime_error);
    EXPECT_FALSE(editor->IgnoreRepaint());

    // Through the window's button the failure goes to the report instead of through Qt.
    int reports = 0;
    ReportGuard::setReporter([&reports](std::exception_ptr) { ++reports; });
    FindWindow& window = openWindow();
    // The throwing handler is still attached, so the click fails like the direct call, but the
    // exception ends at the reporter.
    window.btnReplaceAll()->click();
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(editor->IgnoreRepaint());
}

// Terms are compared without regard to letter case: "WORD" and "word" add nothing after "Word",
// and a repeat does not move an entry, so six terms give three entries. The add functions take the
// term from the static values, which are therefore set first.
TEST_F(FindOperationsTest, HistoriesKeepTheFirstSpellingInTheOrderOfFirstUse)
{
    for (const char* term : {"Word", "other", "WORD", "word", "Other", "third"}) {
        FindWindow::lastSearchTerm = term;
        FindWindow::addFindTerm();
        FindWindow::lastReplaceTerm = term;
        FindWindow::addReplaceTerm();
    }
    EXPECT_EQ(historyTerms(FindWindow::findTerms), QStringList({"Word", "other", "third"}));
    EXPECT_EQ(historyTerms(FindWindow::replaceTerms), QStringList({"Word", "other", "third"}));
}

// A term enters the history when it is searched for, not when it is shown. An empty string
// replaces the earlier term like any other and does not keep "needle".
TEST_F(FindOperationsTest, ShowWithStringSetsTheBoxAndTheTermWithoutRecordingIt)
{
    FindWindow& window = openWindow();
    window.ShowWithString("needle");
    EXPECT_EQ(window.txtToFind()->currentText(), "needle");
    EXPECT_EQ(FindWindow::lastSearchTerm, "needle");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(historyTerms(FindWindow::findTerms).isEmpty());
    window.ShowWithString("");
    EXPECT_EQ(window.txtToFind()->currentText(), "");
    EXPECT_EQ(FindWindow::lastSearchTerm, "");
}

} // namespace

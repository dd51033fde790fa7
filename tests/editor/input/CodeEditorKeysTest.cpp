/*
 * Sends key events to a code editor control and checks the text, caret, selection, undo steps,
 * beeps and owner callbacks that follow. A test loads a text, places the caret or a selection,
 * presses keys and compares, often running a table of cases through one editor, so options that
 * differ between cases are set again in each. Counting the undo steps also undoes them, so the
 * edited text has to be compared before that call. Beeps are compared as differences, because
 * their counter runs on from test to test.
 */
#include "KeyFixture.h"

#include "editor/input/AutocompleteOptions.h"
#include "editor/view/CaretBlinker.h"
#include "highlight/HighlightContext.h"
#include "platform/Beep.h"
#include "platform/ReportGuard.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/TextLine.h"

#include <QKeyEvent>

#include <algorithm>
#include <vector>

namespace {
// Adds send() for the tests that choose an event's text themselves or need to know whether the key
// was accepted, which key() and type() are not asked for here.
class CodeEditorKeysTest : public KeyFixture {
protected:
    // Sends one key event as the window system would and answers whether the control took it.
    bool send(Qt::Key k, Qt::KeyboardModifiers modifiers, const QString& text)
    {
        // sendEvent delivers before it returns, so the event can live on the stack and its
        // accepted flag is final afterwards. Qt passes an ignored key press on to parent widgets,
        // so false means that none of them took it either.
        QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
        QApplication::sendEvent(editor.get(), &press);
        return press.isAccepted();
    }
};
} // namespace

TEST_F(CodeEditorKeysTest, KeysTypeTextAndReturnTypesTheDocumentsLineEnding)
{
    load(U"ab\r\ncd");
    editor->setSelStart(1);
    type("x\ty");
    key(Qt::Key_Return);
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(editor->Text(), U"ax\ty\r\n\r\nb\r\ncd");
    // The caret starts at 1, three typed characters take it to 4, and two line endings of two
    // characters each take it to 8.
    EXPECT_EQ(editor->CaretPos(), 8);
}

TEST_F(CodeEditorKeysTest, KeysAreUndoneInGroupsThatTimeArrowsFocusAndSwitchesEnd)
{
    // The tick goes into the test clock before the action runs, so a step such as "ab" types both
    // characters at the same time.
    struct Step {
        std::int64_t tick;
        const char* action; // a typed text, or a key or command in brackets
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int undoSteps;
    };
    // The limit is measured from a group's first key, not from the latest one. With keys at 1000,
    // 1100 and 1181 the last comes only 81 ticks after its neighbour but 181 after the first, so
    // it starts a second group; at 1180 it would still join. Changing between typing and deleting
    // ends a group however little time has passed.
    const Case cases[] = {
        {"three keys within 180 ticks", {{1000, "a"}, {1060, "b"}, {1120, "c"}}, 1},
        {"a key exactly 180 ticks after the group's first joins it", {{1000, "a"}, {1100, "b"}, {1180, "c"}}, 1},
        {"the 180 ticks count from the group's first key", {{1000, "a"}, {1100, "b"}, {1181, "c"}}, 2},
        {"typing, deleting, typing: two switches", {{1000, "ab"}, {1010, "[BS]"}, {1020, "c"}}, 3},
        {"deletions group like typing", {{1000, "abc"}, {1010, "[BS]"}, {1020, "[Del]"}, {1030, "[BS]"}}, 2},
        {"an arrow ends the group", {{1000, "a"}, {1010, "[Left]"}, {1020, "b"}}, 2},
        {"losing the focus ends the group", {{1000, "a"}, {1010, "[Blur]"}, {1020, "b"}}, 2},
        {"SelText opens a group that the next typed key joins", {{1000, "a"}, {1010, "[SelText]"}, {1020, "b"}}, 2},
        {"page keys and refused keys leave the group open",
         {{1000, "a"}, {1010, "[PageDown]"}, {1020, "[Esc]"}, {1030, "[Home]"}, {1040, "b"}},
         1},
    };
    for (const Case& c : cases) {
        load(U"");
        // Each case starts at tick 1000 again, so a group left open by the previous case could
        // otherwise take in the first key of this one. Losing the focus closes it.
        editor->Event_LostFocus();
        for (const Step& step : c.steps) {
            now = step.tick;
            const std::string action = step.action;
            if (action == "[BS]")
                key(Qt::Key_Backspace);
            else if (action == "[Del]")
                key(Qt::Key_Delete);
            else if (action == "[Left]")
                key(Qt::Key_Left);
            else if (action == "[PageDown]")
                key(Qt::Key_PageDown);
            else if (action == "[Home]")
                key(Qt::Key_Home);
            else if (action == "[Esc]")
                key(Qt::Key_Escape);
            else if (action == "[Blur]")
                editor->Event_LostFocus();
            else if (action == "[SelText]")
                editor->setSelText(U"P");
            else
                type(step.action);
        }
        // The steps are undone while they are counted, so the empty text checked next shows that
        // they took back everything the case typed.
        EXPECT_EQ(undoSteps(), c.undoSteps) << c.what;
        EXPECT_EQ(editor->Text(), U"") << c.what;
    }
}

TEST_F(CodeEditorKeysTest, AnOpeningBracketIsClosedOnlyWithoutASelection)
{
    editor->AutoCloseBrackets = true;
    // For "(" with the caret at 1 in "xy" the text becomes "x()y" and the caret stops at 2,
    // between the brackets. Both characters must go in one undo step, or a single undo would leave
    // half a pair.
    for (const auto& [typed, pair] : {std::pair{"(", U"()"}, {"[", U"[]"}, {"{", U"{}"}}) {
        load(U"xy");
        editor->setSelStart(1);
        type(typed);
        EXPECT_EQ(editor->Text(), std::u32string(U"x") + pair + U"y") << typed;
        EXPECT_EQ(editor->CaretPos(), 2) << typed;
        EXPECT_EQ(undoSteps(), 1) << typed;
    }

    load(U"abc");
    // The whole text is selected, so the bracket replaces it and stands alone.
    editor->changeSelection(0, 3, false);
    type("(");
    EXPECT_EQ(editor->Text(), U"(");

    // A refused pair leaves the caret where it was.
    load(U"xy");
    editor->setSelStart(1);
    editor->setReadOnly(true);
    const int beeps = Beep::count();
    type("(");
    EXPECT_EQ(editor->Text(), U"xy");
    EXPECT_EQ(editor->CaretPos(), 1);
    // The pair is refused as one edit, so there is one beep and not one for each bracket.
    EXPECT_EQ(Beep::count(), beeps + 1);
}

TEST_F(CodeEditorKeysTest, RefusedKeysChangeNothingAndGoOnToTheOwnerAndTheWindow)
{
    std::vector<std::u32string> offered;
    // Returning false means that the owner does not take the key. The control must then leave the
    // event unaccepted, which is what lets it travel on to the window.
    editor->events.KeyDown = [&](CodeEditor&, const std::u32string& k) {
        offered.push_back(k);
        return false;
    };
    struct Case {
        const char* what;
        Qt::Key k;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::u32string offered;
    };
    // With Ctrl or Meta held the event's text is a control character, yet the owner is offered the
    // plain key: "\x01" arrives as "a" and "\x1b" from Ctrl+[ as "[". Escape carries the same
    // "\x1b" without a modifier and keeps it. F5 has no text at all and still reaches the owner as
    // one character.
    const Case cases[] = {
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"), U"a"},
        {"Ctrl+[", Qt::Key_BracketLeft, Qt::ControlModifier, QStringLiteral("\x1b"), U"["},
        {"Meta+b", Qt::Key_B, Qt::MetaModifier, QStringLiteral("\x02"), U"b"},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"), U"\r"},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), U"\x1b"},
        {"F5", Qt::Key_F5, Qt::NoModifier, {}, U"\x10"},
    };
    for (const Case& c : cases) {
        load(U"text");
        offered.clear();
        EXPECT_FALSE(send(c.k, c.modifiers, c.text)) << c.what;
        // Comparing with a list of one also catches a key that is offered twice.
        EXPECT_EQ(offered, std::vector<std::u32string>{c.offered}) << c.what;
        EXPECT_EQ(editor->Text(), U"text") << c.what;
        // A refused key must not leave an empty undo step behind either.
        EXPECT_FALSE(editor->CanUndo()) << c.what;
    }
    // A modifier alone means nothing to the control.
    offered.clear();
    EXPECT_FALSE(send(Qt::Key_Control, Qt::ControlModifier, {}));
    EXPECT_TRUE(offered.empty());
}

TEST_F(CodeEditorKeysTest, AKeyTheOwnerTakesIsNotHandledButRepaints)
{
    load(U"text");
    editor->events.KeyDown = [](CodeEditor&, const std::u32string&) { return true; };
    PaintCounter paints(*editor);
    // Taken as the baseline, so that painting caused by loading the text is not mistaken for the
    // repaint after the key.
    const int before = paints.settle();
    EXPECT_TRUE(send(Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    EXPECT_EQ(editor->Text(), U"text");
    EXPECT_GT(paints.settle(), before);
}

TEST_F(CodeEditorKeysTest, PageKeysHomeAndEndScrollOnly)
{
    load(numberedLines(100));
    editor->setScrollPosition(40);
    editor->changeSelection(editor->CharPosAtLineNum(45), 3, false);
    const std::string selected = selection();
    struct Case {
        Qt::Key k;
        int top; // -1: any other line than 40
    };
    for (const Case& c : {Case{Qt::Key_PageDown, -1}, Case{Qt::Key_PageUp, -1}, Case{Qt::Key_Home, 0},
                          Case{Qt::Key_End, -1}}) {
        editor->setScrollPosition(40);
        key(c.k);
        if (c.top >= 0)
            EXPECT_EQ(editor->ScrollPosition(), c.top) << c.k;
        else
            EXPECT_NE(editor->ScrollPosition(), 40) << c.k;
        EXPECT_EQ(selection(), selected) << c.k;
    }
}

TEST_F(CodeEditorKeysTest, DeleteKeysTakeWhatTheyShould)
{
    // The selection start and the expected caret count CR and LF as separate characters. The beeps
    // are those caused by this one key.
    struct Case {
        const char* what;
        std::u32string text;
        int selStart;
        int selLength;
        Qt::Key k;
        Qt::KeyboardModifiers modifiers;
        bool keepIndented;
        std::u32string result;
        int caret;
        int beeps;
    };
    const auto none = Qt::NoModifier;
    const auto alt = Qt::AltModifier;
    const auto bs = Qt::Key_Backspace;
    const auto del = Qt::Key_Delete;
    // In "a\n\t\tb" the caret at 4 stands before the b. With indentation kept, backspace removes
    // offsets 1 to 3, the line break and both tabs, and leaves "ab" with the caret at 1. At the
    // line's start, offset 2, only the break goes and a tab after it stays as text. Having nothing
    // to delete is silent; the one beep belongs to deleting forward inside the indentation.
    const Case cases[] = {
        {"backspace", U"abc", 2, 0, bs, none, false, U"ac", 1, 0},
        {"forward delete", U"abc", 1, 0, del, none, false, U"ac", 1, 0},
        {"a selection goes whole", U"abcdef", 1, 3, bs, none, false, U"aef", 1, 0},
        {"backspace at the start", U"abc", 0, 0, bs, none, false, U"abc", 0, 0},
        {"forward delete at the end, without a beep", U"abc", 3, 0, del, none, false, U"abc", 3, 0},
        {"Option-backspace takes the word and leaves the blank", U"foo bar", 7, 0, bs, alt, false, U"foo ", 4, 0},
        {"Option-forward delete to the end of the word", U"foo bar", 0, 0, del, alt, false, U" bar", 0, 0},
        {"backspace takes a whole CR+LF", U"ab\r\ncd", 4, 0, bs, none, false, U"abcd", 2, 0},
        {"forward delete takes a whole CR+LF", U"ab\r\ncd", 2, 0, del, none, false, U"abcd", 2, 0},
        {"indented: backspace in the indentation joins the lines", U"a\n\t\tb", 4, 0, bs, none, true, U"ab", 1, 0},
        {"indented: the same after CR+LF", U"a\r\n\t\tb", 5, 0, bs, none, true, U"ab", 1, 0},
        {"indented: nothing to join on the first line", U"\t\tb", 2, 0, bs, none, true, U"\t\tb", 2, 0},
        {"indented: after text on the line, one character", U"a\n\tx\tb", 5, 0, bs, none, true, U"a\n\txb", 4, 0},
        {"indented: at the line's start, the line break", U"a\n\tb", 2, 0, bs, none, true, U"a\tb", 1, 0},
        {"indented: indentation is not deleted forward", U"a\n\t\tb", 2, 0, del, none, true, U"a\n\t\tb", 2, 1},
        {"indented: a blank after text is", U"a\n\tx\tb", 4, 0, del, none, true, U"a\n\txb", 4, 0},
    };
    for (const Case& c : cases) {
        load(c.text);
        // Set for every case, including the false ones, because the editor keeps the value from
        // the case before.
        editor->setKeepEntireTextIndented(c.keepIndented);
        editor->changeSelection(c.selStart, c.selLength, false);
        const int beeps = Beep::count();
        key(c.k, c.modifiers);
        EXPECT_EQ(editor->Text(), c.result) << c.what;
        EXPECT_EQ(editor->CaretPos(), c.caret) << c.what;
        EXPECT_EQ(Beep::count() - beeps, c.beeps) << c.what;
    }
}

TEST_F(CodeEditorKeysTest, APlaceholderNextToTheCaretIsDeletedWhole)
{
    HighlightDefinition placeholders;
    auto context = std::make_shared<HighlightContext>(false, false);
    context->isPlaceholder = true;
    context->setEntryRegEx(U"<#[a-z]+#>");
    placeholders.setPlaceholderContextDef(context);
    placeholders.addContext(context);
    // Right behind it, or right before it.
    for (const auto& [k, caret] : {std::pair{Qt::Key_Backspace, 9}, std::pair{Qt::Key_Delete, 2}}) {
        load(U"f(<#arg#>)");
        const auto line = editor->private_lines()->getLine(0);
        // The line is highlighted directly, since it has to know its placeholder before the key
        // arrives. The assertion after it stops the test early if the expression found none.
        line->Highlight(&placeholders, *editor->TextStorage(), nullptr, 0);
        ASSERT_TRUE(line->HasPlaceholders());
        editor->changeSelection(caret, 0, false);
        key(k);
        EXPECT_EQ(editor->Text(), U"f()") << k;
        EXPECT_EQ(undoSteps(), 1) << k;
    }
}

TEST_F(CodeEditorKeysTest, ReturnIndentsTheNewLineInTheSameUndoStep)
{
    struct Case {
        const char* what;
        bool autoIndent;
        bool visually;
        std::u32string result;
    };
    // The tab appears only when automatic indentation is on and indentation is real. With visual
    // indentation the new line stays empty in the text.
    const Case cases[] = {
        {"real indentation", true, false, U"{\n\t\nx\n}"},
        {"visual indentation: no tabs", true, true, U"{\n\nx\n}"},
        {"automatic indentation off", false, false, U"{\n\nx\n}"},
    };
    for (const Case& c : cases) {
        editor->AutoIndentNewLines = c.autoIndent;
        editor->setIndentVisually(c.visually);
        loadHighlighted(U"{\nx\n}");
        editor->setSelStart(1);
        key(Qt::Key_Return);
        EXPECT_EQ(editor->Text(), c.result) << c.what;
        EXPECT_EQ(editor->CaretLine(), 1) << c.what;
        // The new line ends just before the break in front of the x, which is where the caret
        // belongs. With a tab the x is at 4 and the caret at 3; without one they are at 3 and 2.
        EXPECT_EQ(editor->CaretPos(), static_cast<int>(c.result.find(U'x')) - 1) << c.what;
        // The line break and the tab must go together, so one undo brings back the loaded text.
        EXPECT_EQ(undoSteps(), 1) << c.what;
        EXPECT_EQ(editor->Text(), U"{\nx\n}") << c.what;
        // The undo has changed the text again, so its highlighting is finished before the next
        // case changes the options.
        ASSERT_TRUE(waitForHighlighting());
    }
}

TEST_F(CodeEditorKeysTest, AKeyTheOwnerMakesATriggerCompletesInsteadOfBeingTyped)
{
    editor->EnableAutocomplete = true;
    // Offers the same completion whatever the prefix, so options remain available even once
    // "Print" is complete.
    editor->events.AutocompleteOptionsForPrefix = [](CodeEditor&, const std::u32string&) {
        auto options = std::make_shared<AutocompleteOptions>();
        options->Options = {U"Print"};
        options->LongestCommonPrefix = U"Print";
        return options;
    };
    load(U"");
    type("Pri");
    // Unbound, Tab is a character like any other.
    key(Qt::Key_Tab);
    EXPECT_EQ(editor->Text(), U"Pri\t");

    std::vector<std::pair<std::u32string, bool>> asked;
    // Records each question and accepts only Tab, and only while there are options. Completing
    // "Pri" then adds "nt" and no tab character.
    editor->events.ShouldTriggerAutocomplete = [&](CodeEditor&, const std::u32string& k, bool hasOptions) {
        asked.emplace_back(k, hasOptions);
        return k == U"\t" && hasOptions;
    };
    load(U"");
    type("Pri");
    key(Qt::Key_Tab);
    EXPECT_EQ(editor->Text(), U"Print");
    // Asked before the refusal too.
    send(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    // Ctrl+A is refused as typing, yet the question was put first, with the plain "a". The answer
    // was no, so the text stays as it was.
    EXPECT_EQ(asked.back(), (std::pair<std::u32string, bool>{U"a", true}));
    EXPECT_EQ(editor->Text(), U"Print");
}

TEST_F(CodeEditorKeysTest, AFailureWhileHandlingAKeyIsReportedAndLeavesRepaintsOn)
{
    load(U"text");
    std::vector<std::string> reported;
    // The reporter is shared by the whole process and this one refers to a local variable, so it
    // has to be removed before the test returns.
    ReportGuard::setReporter([&](std::exception_ptr failure) {
        try {
            // An exception_ptr can only be read by throwing it again.
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            reported.emplace_back(e.what());
        }
    });
    editor->events.TextChanged = [](CodeEditor&) { throw std::runtime_error("owner failed"); };
    // The owner's exception must not escape through Qt's event delivery. A key whose handling
    // failed counts as not accepted.
    EXPECT_FALSE(send(Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    ReportGuard::setReporter({});
    EXPECT_EQ(reported, std::vector<std::string>{"owner failed"});
    // A flag left set when the exception cut the edit short would keep the control from repainting
    // afterwards.
    EXPECT_FALSE(editor->IgnoreRepaint());
}

TEST_F(CodeEditorKeysTest, TheFocusBlinksTheCaretOnlyWithoutASelection)
{
    load(U"abc");
    EventLog log;
    log.bindTo(*editor);
    // Two characters are selected, so gaining the focus must not start the blinking.
    editor->changeSelection(0, 2, false);
    editor->Event_GotFocus();
    EXPECT_FALSE(editor->caretBlinker->isActive());
    editor->Event_LostFocus();
    editor->changeSelection(1, 0, false);
    editor->Event_GotFocus();
    EXPECT_TRUE(editor->caretBlinker->isActive());
    editor->Event_LostFocus();
    EXPECT_FALSE(editor->caretBlinker->isActive());
    // Both rounds are announced to the owner, including the one in which the caret did not blink.
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "GotFocus"), 2);
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "LostFocus"), 2);
}

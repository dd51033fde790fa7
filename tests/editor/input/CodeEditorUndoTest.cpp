#include "../EditorFixture.h"
#include "KeyFixture.h"
#include "SelectWithCases.h"

#include "platform/TextConvert.h"
#include "textmodel/TextLine.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <functional>

namespace {
class CodeEditorUndoTest : public EditorFixture {
protected:
    QImage icon(int lineIndex) { return editor->private_lines()->getLine(lineIndex)->icon(); }
    void setIcon(int lineIndex, Qt::GlobalColor color)
    {
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(color);
        editor->private_lines()->getLine(lineIndex)->setIcon(picture);
    }
};

// A shown control with the whole text kept indented in tabs, a sub opened as the program opens a
// file (its white space kept), keys and pastes as the user gives them, and a paint after each step
// as the event loop would give it: the paint is where the lines a change left due are re-indented.
class KeptIndentedUndoTest : public KeyFixture {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        KeyFixture::TearDown();
    }

    void open(const std::u32string& text)
    {
        editor->setSyntaxDefinition(selectWithCases());
        editor->setKeepEntireTextIndented(true);
        load(text);
        editor->ComputeIndentation();
        painted();
    }

    void painted() { grab(); }

    std::string text() const { return TextConvert::toUtf8(editor->Text()); }

    // Undoes, or redoes, with a paint after each step until nothing is left to replay.
    void replayAll(bool undo)
    {
        while (undo ? editor->CanUndo() : editor->CanRedo()) {
            if (undo)
                editor->Undo();
            else
                editor->Redo();
            painted();
        }
    }
};
} // namespace

TEST_F(CodeEditorUndoTest, AGroupOfTypedCharactersIsUndoneAndRedoneInOneStep)
{
    load(U"ab");
    editor->CurrentEventID = 42;
    editor->Insert(2, U"x");
    editor->Insert(3, U"y");
    editor->Insert(4, U"z");
    EXPECT_TRUE(editor->IsDirty());
    editor->Undo();
    EXPECT_EQ(editor->Text(), U"ab");
    EXPECT_FALSE(editor->IsDirty());
    EXPECT_TRUE(editor->CanRedo());
    editor->Redo();
    EXPECT_EQ(editor->Text(), U"abxyz");
    EXPECT_EQ(editor->CaretPos(), 5);
    editor->Undo();
    editor->Insert(0, U"new"); // a new change forgets what was undone
    EXPECT_FALSE(editor->CanRedo());
}

TEST_F(CodeEditorUndoTest, DeletionsComeBackWithTheCaretWhereItStood)
{
    struct Case {
        const char* what;
        std::vector<int> offsets; // one removal of one character at each
        bool moveCaret;
        int caretBefore;
        int caretAfterUndo;
        int caretAfterRedo;
    };
    const Case cases[] = {
        {"three backspaces", {5, 4, 3}, true, 6, 6, 3},
        {"three forward deletes", {3, 3, 3}, false, 3, 3, 0},
    };
    for (const Case& c : cases) {
        load(U"0123456789");
        editor->setSelStart(c.caretBefore);
        editor->CurrentEventID = 7;
        for (const int offset : c.offsets)
            editor->private_remove(offset, 1, c.moveCaret);
        ASSERT_EQ(editor->Text(), U"0126789") << c.what;
        editor->Undo();
        EXPECT_EQ(editor->Text(), U"0123456789") << c.what;
        EXPECT_EQ(editor->CaretPos(), c.caretAfterUndo) << c.what;
        editor->Redo();
        EXPECT_EQ(editor->Text(), U"0126789") << c.what;
        EXPECT_EQ(editor->CaretPos(), c.caretAfterRedo) << c.what;
    }
}

TEST_F(CodeEditorUndoTest, AReplacedSelectionComesBackWithTheCaretButNotTheSelection)
{
    load(U"0123456789abcdef");
    editor->setSelStart(13);
    editor->changeSelection(10, 3, false); // selected leftwards: the caret stays at 13
    ASSERT_EQ(editor->CaretPos(), 13);
    editor->private_replace(10, 3, U"x", true, -1, false, false);
    editor->Undo();
    EXPECT_EQ(editor->Text(), U"0123456789abcdef");
    EXPECT_EQ(editor->CaretPos(), 13);
    EXPECT_EQ(editor->SelLength(), 0);
    editor->Redo();
    EXPECT_EQ(editor->Text(), U"0123456789xdef");
    EXPECT_EQ(editor->CaretPos(), 11);
}

TEST_F(CodeEditorUndoTest, AfterAChangeItsUndoAndItsRedoTheCaretLineIsTheLineOfTheCaret)
{
    // Each change leaves the caret at the offset it had, now on another line, before or after the
    // undo: the selection asked for is the one already held.
    const struct {
        const char* what;
        int selStart; // with the caret at 3, the start of "cd"
        int selLength;
        int offset;
        int length;
        std::u32string text;
    } cases[] = {
        {"the line break before the caret, selected and typed over", 2, 1, 2, 1, U"x"},
        {"a line break typed in front of the caret", 3, 0, 1, 2, U"\n\n"},
    };
    for (const auto& c : cases) {
        load(U"ab\ncd\nef");
        editor->setSelStart(3);
        editor->changeSelection(c.selStart, c.selLength, false);
        editor->Replace(c.offset, c.length, c.text, true);
        EXPECT_EQ(editor->CaretLine(), editor->LineNumAtCharPos(editor->CaretPos())) << c.what << ", changed";
        editor->Undo();
        EXPECT_EQ(editor->CaretLine(), editor->LineNumAtCharPos(editor->CaretPos())) << c.what << ", undone";
        editor->Redo();
        EXPECT_EQ(editor->CaretLine(), editor->LineNumAtCharPos(editor->CaretPos())) << c.what << ", redone";
    }
}

TEST_F(CodeEditorUndoTest, AReplayIsSilentAndTheOwnerHearsOnceAfterIt)
{
    load(U"abc\ndef");
    editor->setSelStart(4);
    editor->Insert(4, U"xy");
    editor->private_remove(0, 1, false);
    log.bindTo(*editor);
    editor->Undo(); // an undone deletion is a silent insertion
    EXPECT_EQ(log.entries, (std::vector<std::string>{"SelChanged 2 2 0", "TextChanged"}));
    log.clear();
    editor->Redo(); // a redone deletion still tells of itself
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"TextRemoved 0 \"a\"", "TextChanged", "SelChanged 2 2 0", "TextChanged"}));
    log.clear();
    editor->Undo();
    editor->Undo();
    EXPECT_EQ(editor->Text(), U"abc\ndef");
    log.clear();
    editor->Undo(); // nothing left: the owner still hears
    EXPECT_EQ(log.entries, (std::vector<std::string>{"SelChanged 2 0 0", "TextChanged"}));
}

TEST_F(CodeEditorUndoTest, UndoBringsBackTheExactTextWhateverTheLineEndingIsNow)
{
    // The document's ending is LF, yet a lone CR stands in it; undoing its removal or its
    // replacement puts back that CR, not the document's ending.
    for (const bool replaced : {false, true}) {
        load(U"a\nb\rc");
        if (replaced) {
            editor->changeSelection(3, 1, false);
            editor->setSelText(U"x");
        } else {
            editor->private_remove(3, 1, false);
        }
        editor->Undo();
        EXPECT_EQ(editor->Text(), U"a\nb\rc") << (replaced ? "replaced" : "removed");
    }

    // A typed Return is recorded as the ending it became, and redone as such.
    load(U"a\nb\rc");
    editor->Insert(5, U"\r");
    editor->Undo();
    editor->Redo();
    EXPECT_EQ(editor->Text(), U"a\nb\rc\n");
}

TEST_F(CodeEditorUndoTest, AWholeTextAssignedUndoablyComesBackInOneStep)
{
    load(U"old\ntext");
    editor->disableReset = true;
    editor->setText(U"new");
    EXPECT_FALSE(editor->disableReset);
    ASSERT_TRUE(editor->CanUndo());
    editor->Undo();
    EXPECT_EQ(editor->Text(), U"old\ntext");
    EXPECT_EQ(editor->LineCount(), 2);
    editor->Redo();
    EXPECT_EQ(editor->Text(), U"new");

    editor->setText(U"again"); // the switch is spent: the history is cleared
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_FALSE(editor->CanRedo());
}

TEST_F(CodeEditorUndoTest, IconsOfJoinedLinesComeBackWhenTheJoinIsUndone)
{
    load(U"one\ntwo\nthree");
    setIcon(0, Qt::red);
    setIcon(1, Qt::blue);
    editor->Insert(1, U"x"); // typing in a line keeps its icon
    EXPECT_EQ(icon(0).pixelColor(0, 0), QColor(Qt::red));
    editor->private_remove(4, 1, true); // joins "two" to the line above
    EXPECT_TRUE(icon(1).isNull() || icon(1).pixelColor(0, 0) != QColor(Qt::blue));
    editor->Undo();
    EXPECT_EQ(icon(0).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(icon(1).pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(CodeEditorUndoTest, TheDirtyMarksGoWhenTheHistoryIsBackAtTheCleanState)
{
    load(U"abc\ndef");
    editor->Insert(4, U"x\ny");
    ASSERT_TRUE(editor->private_lines()->getLine(1)->isDirty || editor->private_lines()->getLine(2)->isDirty);
    editor->ResetUndoDirtyFlag(); // saved
    editor->Undo();
    EXPECT_TRUE(editor->IsDirty());
    editor->private_lines()->getLine(1)->isDirty = true;
    editor->Redo();
    EXPECT_FALSE(editor->IsDirty());
    for (int i = 0; i < editor->LineCount(); ++i)
        EXPECT_FALSE(editor->private_lines()->getLine(i)->isDirty) << i;

    editor->Insert(0, U"z");
    editor->ResetUndo();
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_FALSE(editor->private_lines()->getLine(0)->isDirty);
}

TEST_F(CodeEditorUndoTest, WithUndoHandlingDisabledNothingIsRecorded)
{
    load(U"abc");
    editor->Insert(3, U"x");
    editor->DisableUndoHandling();
    EXPECT_FALSE(editor->CanUndo());
    editor->Insert(0, U"y");
    editor->UndoMgr()->setEnabled(true);
    editor->Undo();
    EXPECT_FALSE(editor->CanUndo()) << "only the change made before was recorded";
}

TEST_F(CodeEditorUndoTest, TheHistoryOfAControlThatIsGoneChangesNothing)
{
    load(U"abc");
    editor->Insert(3, U"d");
    editor->private_remove(0, 1, false);
    const std::shared_ptr<UndoManager> history = editor->UndoMgr();
    editor->Event_Close();
    editor.reset();
    history->Undo();
    history->Undo();
    EXPECT_TRUE(history->CanRedo()); // the records moved, replaying nothing
    history->Redo();
    EXPECT_FALSE(history->IsUndoing());
}

TEST_F(KeptIndentedUndoTest, UndoAndRedoLeaveTheTextAsRecordedAndTheLoadedTextComesBack)
{
    // The sub's two body lines as a file may hold them; the re-indentation makes them one tab each.
    const struct {
        const char* what;
        std::u32string x;
        std::u32string y;
    } cases[] = {
        {"spaces", U"    x = 1", U"    y = 2"},
        {"wrong tabs", U"\t\tx = 1", U"\t\ty = 2"},
        {"the editor's own tabs", U"\tx = 1", U"\ty = 2"},
        {"mixed", U"  \tx = 1", U"\t    y = 2"},
    };
    // A key typed at the end of "x = 1", then four space-indented lines pasted before "End Sub".
    const struct {
        const char* what;
        std::function<void(const std::u32string& x)> act;
        std::string after;
    } steps[] = {
        {"a key typed",
         [this](const std::u32string& x) {
             editor->setSelStart(editor->CharPosAtLineNum(1) + static_cast<int>(x.size()));
             type("0");
         },
         "Sub Main()\n\tx = 10\n\ty = 2\nEnd Sub\n"},
        {"a block pasted",
         [this](const std::u32string&) {
             QGuiApplication::clipboard()->setText(QStringLiteral("    z = 3\n    w = 4\n    v = 5\n    u = 6\n"));
             editor->setSelStart(editor->CharPosAtLineNum(3));
             editor->_EditPaste_Action();
         },
         "Sub Main()\n\tx = 10\n\ty = 2\n\tz = 3\n\tw = 4\n\tv = 5\n\tu = 6\nEnd Sub\n"},
    };
    for (const auto& c : cases) {
        const std::u32string loaded = U"Sub Main()\n" + c.x + U"\n" + c.y + U"\nEnd Sub\n";
        open(loaded);
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(c.what) + ", " + step.what);
            now += 600; // each step an undo group of its own
            const std::string before = text();
            step.act(c.x);
            painted();
            ASSERT_EQ(text(), step.after) << "the step and its re-indentation";

            // One Undo takes the step and its re-indentation back together.
            editor->Undo();
            painted();
            EXPECT_EQ(text(), before);
            ASSERT_TRUE(editor->CanRedo());
            editor->Redo();
            painted();
            EXPECT_EQ(text(), step.after);
            EXPECT_FALSE(editor->CanRedo());

            replayAll(true);
            EXPECT_EQ(text(), TextConvert::toUtf8(loaded));
            EXPECT_FALSE(editor->IsDirty());
            replayAll(false);
            EXPECT_EQ(text(), step.after);
            EXPECT_TRUE(editor->IsDirty());
        }
    }
}

TEST_F(KeptIndentedUndoTest, AnUndoBeforeThePaintTakesTheKeyAndItsDueReindentationBackTogether)
{
    const std::u32string loaded = U"Sub Main()\n    x = 1\n    y = 2\nEnd Sub\n";
    open(loaded);
    editor->setSelStart(editor->CharPosAtLineNum(1) + 9);
    type("0");
    editor->ResetUndoDirtyFlag(); // saved before the paint: the re-indentation still to come is a change
    editor->Undo();
    painted();
    EXPECT_EQ(text(), TextConvert::toUtf8(loaded));
    EXPECT_TRUE(editor->IsDirty());
    EXPECT_FALSE(editor->CanUndo());
    ASSERT_TRUE(editor->CanRedo());
    editor->Redo();
    painted();
    EXPECT_EQ(text(), "Sub Main()\n\tx = 10\n\ty = 2\nEnd Sub\n");
    EXPECT_TRUE(editor->IsDirty()) << "the text saved held the key without its re-indentation";
}

TEST_F(KeptIndentedUndoTest, ReplayedLinesStillGetTheirVisualIndentationAtThePaint)
{
    // Visual indentation changes no text, so the lines a replay touched are still indented.
    editor->setIndentVisually(true);
    open(U"Sub Main()\nx = 1\nEnd Sub\n");
    editor->setSelStart(editor->CharPosAtLineNum(1) + 5);
    type("0");
    painted();
    for (const bool undo : {true, false}) {
        if (undo)
            editor->Undo();
        else
            editor->Redo();
        painted();
        EXPECT_EQ(editor->private_lines()->getLine(1)->indent(), editor->IndentPixels) << (undo ? "undone" : "redone");
    }
}

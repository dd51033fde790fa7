/*
 * Checks copy, cut, paste, select all and delete against the application's real clipboard. A test
 * loads a text, selects a part, calls the editor's action and then compares the text, the
 * clipboard and often the number of undo steps. The clipboard is shared by the whole process and
 * outlives each editor, so it is emptied before and after each test.
 */
#include "../EditorFixture.h"

#include "platform/Beep.h"
#include "platform/TextConvert.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
class CodeEditorClipboardTest : public EditorFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the clipboard is cleared while
        // the fixture is in place.
        EditorFixture::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        EditorFixture::TearDown();
    }

    static std::u32string clipboard() { return TextConvert::toU32(QGuiApplication::clipboard()->text()); }
    static void setClipboard(const std::u32string& text)
    {
        QGuiApplication::clipboard()->setText(TextConvert::toQString(text));
    }

    // Counts by undoing everything, so it changes the document: afterwards the text is back at its
    // oldest undoable state. Callers check the edited text before the call and the restored text
    // after it.
    int undoSteps()
    {
        int steps = 0;
        while (editor->CanUndo()) {
            editor->Undo();
            ++steps;
        }
        return steps;
    }
};
} // namespace

TEST_F(CodeEditorClipboardTest, CopyTakesTheSelectionAndLeavesTheClipboardAloneWithoutOne)
{
    load(U"alpha beta");
    editor->changeSelection(6, 4, false);
    EXPECT_TRUE(editor->_EditCopy_Action());
    EXPECT_EQ(clipboard(), U"beta");
    // An empty selection: the copy still returns true, but "beta" from the copy before must
    // remain.
    editor->changeSelection(2, 0, false);
    EXPECT_TRUE(editor->_EditCopy_Action());
    EXPECT_EQ(clipboard(), U"beta");
    EXPECT_EQ(editor->Text(), U"alpha beta");
}

TEST_F(CodeEditorClipboardTest, CutMovesTheSelectionToTheClipboardInOneUndoStepThatLeavesTheClipboard)
{
    load(U"alpha beta");
    editor->changeSelection(0, 6, false);
    EXPECT_TRUE(editor->_EditCut_Action());
    EXPECT_EQ(clipboard(), U"alpha ");
    EXPECT_EQ(editor->Text(), U"beta");
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(editor->Text(), U"alpha beta");
    EXPECT_EQ(clipboard(), U"alpha ");

    // A read-only control refuses the removal with a beep, but has copied.
    setClipboard(U"old");
    editor->setReadOnly(true);
    editor->changeSelection(6, 4, false);
    // The count runs on across tests, so only its increase is compared.
    const int beeps = Beep::count();
    EXPECT_TRUE(editor->_EditCut_Action());
    EXPECT_EQ(clipboard(), U"beta");
    EXPECT_EQ(editor->Text(), U"alpha beta");
    EXPECT_EQ(Beep::count(), beeps + 1);
}

TEST_F(CodeEditorClipboardTest, PasteInsertsTheClipboardsTextAsItIsExceptALoneReturn)
{
    struct Case {
        const char* what;
        std::u32string document;
        std::u32string pasted;
        std::u32string result;
    };
    // The caret check adds the growth of the text to the insertion point. A lone CR pasted at 1
    // into the CR+LF document becomes two characters, 6 grow to 8, and the caret stands at 3.
    const Case cases[] = {
        {"LF endings into a CR document stay LF", U"ab\rcd", U"1\n2", U"a1\n2b\rcd"},
        {"a lone CR becomes the document's ending", U"ab\ncd", U"\r", U"a\nb\ncd"},
        {"a lone CR into a CR+LF document", U"ab\r\ncd", U"\r", U"a\r\nb\r\ncd"},
        {"leading blanks are kept", U"ab\ncd", U"  x\n\ty", U"a  x\n\tyb\ncd"},
    };
    for (const Case& c : cases) {
        load(c.document);
        editor->changeSelection(1, 0, false);
        setClipboard(c.pasted);
        EXPECT_TRUE(editor->_EditPaste_Action()) << c.what;
        EXPECT_EQ(editor->Text(), c.result) << c.what;
        EXPECT_EQ(editor->CaretPos(), 1 + static_cast<int>(c.result.size() - c.document.size())) << c.what;
    }
}

TEST_F(CodeEditorClipboardTest, PasteWhileIndentingVisuallyStripsEachLinesLeadingBlanksAndRepaintsAll)
{
    load(U"x\ny\nz");
    editor->setIndentVisually(true);
    editor->changeSelection(1, 0, false);
    // Reset before the paste, so that a true value afterwards is not left over from loading or
    // from switching the indentation on.
    editor->fullRefresh = false;
    setClipboard(U"  a\r\tb\r\n c");
    editor->Paste();
    // Here the lone CR and the CR+LF within the pasted text both become the document's LF, and the
    // blanks or tab before a, b and c are gone.
    EXPECT_EQ(editor->Text(), U"xa\nb\nc\ny\nz");
    EXPECT_TRUE(editor->fullRefresh);
}

TEST_F(CodeEditorClipboardTest, PasteOverASelectionIsOneUndoStepThatLeavesTheClipboard)
{
    load(U"one two three");
    editor->changeSelection(4, 3, false);
    setClipboard(U"2");
    editor->Paste();
    EXPECT_EQ(editor->Text(), U"one 2 three");
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(editor->Text(), U"one two three");
    EXPECT_EQ(clipboard(), U"2");
}

TEST_F(CodeEditorClipboardTest, PasteWithoutTextOnTheClipboardDoesNothing)
{
    load(U"abc");
    // The selection is there to be lost: a paste that went ahead with empty text would remove
    // "ab".
    editor->changeSelection(0, 2, false);
    EXPECT_TRUE(editor->_EditPaste_Action());
    EXPECT_EQ(editor->Text(), U"abc");
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(CodeEditorClipboardTest, SelectAllThenDeleteEmptiesTheTextInOneUndoStep)
{
    load(U"");
    EXPECT_TRUE(editor->_EditSelectAll_Action());
    EXPECT_EQ(editor->SelLength(), 0);

    load(U"first\nsecond");
    editor->changeSelection(3, 0, false);
    EXPECT_TRUE(editor->_EditSelectAll_Action());
    EXPECT_EQ(editor->SelStart(), 0);
    // 5 for "first", 1 for the line feed and 6 for "second".
    EXPECT_EQ(editor->SelLength(), 12);
    EXPECT_TRUE(editor->_EditClear_Action());
    EXPECT_EQ(editor->Text(), U"");
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(editor->Text(), U"first\nsecond");
}

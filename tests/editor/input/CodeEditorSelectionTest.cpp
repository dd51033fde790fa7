#include "../EditorFixture.h"

#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/TextLine.h"

namespace {
class CodeEditorSelectionTest : public EditorFixture {
protected:
    // A text whose first line holds the five-character placeholder "<#a#>" at offsets 10 to 15.
    void loadWithPlaceholder()
    {
        load(U"0123456789<#a#>xyz\nnext");
        auto context = std::make_shared<HighlightContext>(false, false);
        context->isPlaceholder = true;
        context->setEntryRegEx(U"<#[a-z]+#>");
        definition.setPlaceholderContextDef(context);
        definition.addContext(context);
        const auto line = editor->private_lines()->getLine(0);
        line->Highlight(&definition, *editor->TextStorage(), nullptr, 0);
        ASSERT_EQ(line->placeholderList().size(), 1u);
        ASSERT_EQ(line->placeholderList()[0]->Offset(), 10);
        ASSERT_EQ(line->placeholderList()[0]->Length(), 5);
    }

    HighlightDefinition definition;
};
} // namespace

TEST_F(CodeEditorSelectionTest, RequestsAreBroughtIntoTheText)
{
    struct Case {
        int offset;
        int length;
        int selStart;
        int selLength;
    };
    const Case cases[] = {
        {5, -3, 2, 3}, {-4, 2, 0, 2}, {8, 10, 8, 2}, {20, 0, 10, 0}, {-3, -4, 0, 4}, {12, -5, 7, 3},
    };
    for (const Case& c : cases) {
        load(U"0123456789");
        editor->changeSelection(c.offset, c.length, false);
        EXPECT_EQ(editor->SelStart(), c.selStart) << c.offset << "," << c.length;
        EXPECT_EQ(editor->SelLength(), c.selLength) << c.offset << "," << c.length;
        EXPECT_GE(editor->CaretPos(), 0);
        EXPECT_LE(editor->CaretPos(), 10);
    }
}

TEST_F(CodeEditorSelectionTest, OnlyARequestForTheVerySameSelectionIsSilent)
{
    load(U"abcdefghij");
    log.bindTo(*editor);
    editor->changeSelection(5, 2, false);
    editor->changeSelection(5, 2, false);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"SelChanged 1 5 2"}));
    editor->changeSelection(7, -2, false); // the same range, asked differently
    EXPECT_EQ(log.entries, (std::vector<std::string>{"SelChanged 1 5 2", "SelChanged 1 5 2"}));

    load(U"ab\ncd\n\nx");
    log.bindTo(*editor);
    editor->changeSelection(6, 0, false);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"SelChanged 3 0 0"}));
    EXPECT_EQ(editor->CaretLine(), 2);
    EXPECT_EQ(editor->CaretColumn(), 0);
}

TEST_F(CodeEditorSelectionTest, TheCaretNeverStandsBetweenCRAndLF)
{
    load(U"ab\r\ncd");
    editor->changeSelection(3, 0, false); // coming from 0
    EXPECT_EQ(editor->CaretPos(), 4);
    EXPECT_EQ(editor->CaretLine(), 1);
    editor->changeSelection(6, 0, false);
    editor->changeSelection(3, 0, false); // coming from 6
    EXPECT_EQ(editor->CaretPos(), 2);
    EXPECT_EQ(editor->CaretLine(), 0);
}

TEST_F(CodeEditorSelectionTest, TheCaretStaysTheAnchorOfASelectionMadeFromIt)
{
    load(U"0123456789");
    editor->changeSelection(2, 0, false);
    editor->changeSelection(2, 3, false); // extended to the right
    EXPECT_EQ(editor->CaretPos(), 2);
    editor->changeSelection(5, 0, false);
    editor->changeSelection(3, 2, false); // extended to the left
    EXPECT_EQ(editor->CaretPos(), 5);
    editor->changeSelection(6, 2, false); // away from the caret: it goes to the start
    EXPECT_EQ(editor->CaretPos(), 6);
}

TEST_F(CodeEditorSelectionTest, APlaceholderIsSelectedWhole)
{
    loadWithPlaceholder();
    editor->changeSelection(9, 0, false);
    log.bindTo(*editor);
    editor->changeSelection(10, 0, false); // its first position is not inside
    EXPECT_EQ(editor->CaretPos(), 10);
    EXPECT_EQ(editor->SelLength(), 0);
    editor->changeSelection(11, 0, true);
    EXPECT_EQ(editor->SelStart(), 10);
    EXPECT_EQ(editor->SelLength(), 5);
    EXPECT_EQ(editor->CaretPos(), 10);
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[1], "SelChanged 1 10 5");
    EXPECT_EQ(log.entries[2], "PlaceholderSelected \"<#a#>\" 0 double");

    // Extending one character at a time steps over it.
    editor->changeSelection(9, 0, false);
    editor->changeSelection(9, 1, false);
    EXPECT_EQ(editor->SelLength(), 1);
    editor->changeSelection(9, 2, false);
    EXPECT_EQ(editor->SelLength(), 6);
    editor->changeSelection(9, 5, false);
    EXPECT_EQ(editor->SelLength(), 1);
}

TEST_F(CodeEditorSelectionTest, AStartThatJumpsOverAPlaceholderNeverLeavesANegativeLength)
{
    loadWithPlaceholder();
    editor->changeSelection(9, 0, false);
    // The start lands inside the placeholder with two characters selected: it jumps to the
    // placeholder's end, past the end it asked for.
    editor->changeSelection(12, 2, false);
    EXPECT_EQ(editor->SelStart(), 15);
    EXPECT_EQ(editor->SelLength(), 0);
    EXPECT_EQ(editor->SelText(), U"");
    EXPECT_EQ(editor->CaretPos(), 15);
}

TEST_F(CodeEditorSelectionTest, SelectLineSelectsTheTextOfAnExistingLine)
{
    load(U"first\r\n\r\nthird");
    log.bindTo(*editor);
    editor->SelectLine(-1, true);
    editor->SelectLine(3, true);
    EXPECT_TRUE(log.entries.empty());

    editor->SelectLine(0, false);
    EXPECT_EQ(editor->SelText(), U"first");
    editor->SelectLine(1, false);
    EXPECT_EQ(editor->SelStart(), 7);
    EXPECT_EQ(editor->SelLength(), 0);
    editor->SelectLine(2, true);
    EXPECT_EQ(editor->SelText(), U"third");
}

TEST_F(CodeEditorSelectionTest, TheDesiredColumnFollowsTheCaret)
{
    load(U"abc\ndef");
    editor->setSelStart(5);
    editor->updateDesiredColumn(-1);
    EXPECT_EQ(editor->desiredColumnCharPos, 5);
    editor->updateDesiredColumn(2);
    EXPECT_EQ(editor->desiredColumnCharPos, 2);
}

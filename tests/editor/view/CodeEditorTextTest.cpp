/*
 * Checks how the editor translates between lines, offsets and text for LF, CR, CR+LF and mixed
 * endings. Each test assigns a text, or leaves the control untouched, and reads it back through
 * the line and range queries. Offsets count every character, endings included, so CR+LF takes two
 * places. Queries outside the text differ in their answer: an empty string, -1, the last line or
 * an exception.
 */
#include "../EditorFixture.h"

#include "platform/Exceptions.h"

namespace {
class CodeEditorTextTest : public EditorFixture {};
}

TEST_F(CodeEditorTextTest, LinesAndOffsetsOfTextsWithEachLineEnding)
{
    struct Case {
        const char* what;
        std::u32string text;
        std::vector<std::u32string> lines; // GetLine of each index, then of LineCount
        std::u32string delimiter;
    };
    const Case cases[] = {
        {"LF", U"abc\nde", {U"abc\n", U"de", U""}, U"\n"},
        {"CR+LF, empty last line", U"abc\r\n", {U"abc\r\n", U"", U""}, U"\r\n"},
        {"CR", U"a\rb\r", {U"a\r", U"b\r", U"", U""}, U"\r"},
        {"mixed: the first ending counts", U"a\nb\r\nc", {U"a\n", U"b\r\n", U"c", U""}, U"\n"},
        {"empty", U"", {U"", U""}, U"\n"},
    };
    for (const Case& c : cases) {
        editor->setText(c.text);
        // The last entry of the list is the read one past the end, so it does not count as a line.
        ASSERT_EQ(editor->LineCount(), static_cast<int>(c.lines.size()) - 1) << c.what;
        for (int i = 0; i < static_cast<int>(c.lines.size()); ++i)
            EXPECT_EQ(editor->GetLine(i), c.lines[i]) << c.what << " line " << i;
        EXPECT_EQ(editor->GetLine(-1), U"") << c.what;
        EXPECT_EQ(editor->LineDelimiter(), c.delimiter) << c.what;
        // Each line must start where the lengths before it add up, endings included: the mixed
        // text "a\nb\r\nc" has its lines at 0, 2 and 5.
        int offset = 0;
        for (int i = 0; i < editor->LineCount(); ++i) {
            EXPECT_EQ(editor->CharPosAtLineNum(i), offset) << c.what << " line " << i;
            offset += static_cast<int>(c.lines[i].size());
        }
        EXPECT_EQ(editor->CharPosAtLineNum(-1), -1) << c.what;
        EXPECT_EQ(editor->CharPosAtLineNum(editor->LineCount()), -1) << c.what;
    }
}

TEST_F(CodeEditorTextTest, ALineEndingBelongsToTheLineItEnds)
{
    editor->setText(U"abc\nde");
    const int expected[] = {0, 0, 0, 0, 1, 1, 1};
    for (int offset = 0; offset <= 6; ++offset)
        EXPECT_EQ(editor->LineNumAtCharPos(offset), expected[offset]) << offset;
    // The two sides differ: a negative offset gives -1, one past the end gives the last line.
    EXPECT_EQ(editor->LineNumAtCharPos(-1), -1);
    EXPECT_EQ(editor->LineNumAtCharPos(50), 1);

    editor->setText(U"abc\r\n");
    EXPECT_EQ(editor->LineNumAtCharPos(3), 0);
    EXPECT_EQ(editor->LineNumAtCharPos(4), 0);
    EXPECT_EQ(editor->LineNumAtCharPos(5), 1);
}

TEST_F(CodeEditorTextTest, AControlWhoseTextWasNeverAssignedIsOneEmptyLine)
{
    EXPECT_EQ(editor->LineCount(), 1);
    EXPECT_EQ(editor->LineNumAtCharPos(0), 0);
    EXPECT_EQ(editor->LineNumAtCharPos(1), 0);
    EXPECT_EQ(editor->CharPosAtLineNum(0), 0);
    EXPECT_EQ(editor->CharPosAtLineNum(1), -1);
    EXPECT_EQ(editor->GetLine(0), U"");
    EXPECT_EQ(editor->LineDelimiter(), U"\n");
    EXPECT_EQ(editor->Text(0, 3), U"");
}

TEST_F(CodeEditorTextTest, APastedTextWithoutLineEndingKeepsTheDocumentsEnding)
{
    editor->setText(U"a\nb");
    editor->Insert(1, U"xyz");
    EXPECT_EQ(editor->LineDelimiter(), U"\n");
}

TEST_F(CodeEditorTextTest, TextOfARangeIsEmptyForNothingAskedAndRaisesPastTheEnd)
{
    editor->setText(U"abcdefg");
    EXPECT_EQ(editor->Text(0, 0), U"");
    EXPECT_EQ(editor->Text(-1, 5), U"");
    EXPECT_EQ(editor->Text(2, 3), U"cde");
    EXPECT_EQ(editor->Text(5, 10), U"fg"); // cut at the end, nothing read beyond it
    // The text has 7 characters. A range that starts inside is cut, but one that starts beyond the
    // end raises.
    EXPECT_THROW(editor->Text(8, 1), OutOfBoundsException);

    editor->setText(U"");
    // An empty text is the exception: a start beyond its end gives an empty string and raises
    // nothing.
    EXPECT_EQ(editor->Text(5, 1), U"");
}

#include "ViewFixture.h"

#include "editor/input/AutocompleteOptions.h"
#include "editor/input/PaTrie.h"

namespace {
constexpr Color Suggestion = 0xAAAAAA;

// The owner answers from a word tree, as the document window does.
class CodeEditorTrailingSuggestionTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        for (const std::u32string word : {U"PRINT", U"Graphics", U"Graphics.drawLine", U"Graphics.drawArc"})
            words.addKey(word, Variant());
        editor->EnableAutocomplete = true;
        editor->events.AutocompleteOptionsForPrefix = [this](CodeEditor&, const std::u32string& prefix) {
            auto answer = std::make_shared<AutocompleteOptions>();
            answer->Prefix = prefix;
            answer->Options = words.wordsForPrefix(prefix, answer->LongestCommonPrefix);
            // The tree answers the whole stored key; the options complete the part after the dot.
            if (const auto dot = answer->LongestCommonPrefix.rfind(U'.'); dot != std::u32string::npos)
                answer->LongestCommonPrefix.erase(0, dot + 1);
            return answer;
        };
    }

    // The grey columns of the caret's row.
    std::pair<int, int> greyColumns(const QImage& image)
    {
        int first = -1;
        int last = -1;
        for (int y = rowTop(editor->CaretLine()); y < rowTop(editor->CaretLine() + 1); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (at(image, x, y) == Suggestion) {
                    first = first < 0 ? x : std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }

    PaTrie words;
};
} // namespace

TEST_F(CodeEditorTrailingSuggestionTest, TheMissingPartIsDrawnInGreyRightAfterTheCaretUntilTextIsSelected)
{
    load(U"x = 1\ny = pri");
    editor->setSelStart(editor->TextLength());
    ASSERT_EQ(EventLog::show(editor->trailingSuggestion), EventLog::show(U"NT"));

    int caretX = 0;
    int caretY = 0;
    editor->XYAtCharPos(editor->CaretPos(), editor->CaretLine(), caretX, caretY);
    const auto [first, last] = greyColumns(grab());
    EXPECT_GE(first, caretX);
    EXPECT_LE(first, caretX + 4);
    EXPECT_GT(last, first + 8); // two letters

    editor->setSelStart(editor->TextLength() - 3);
    editor->setSelLength(3);
    EXPECT_EQ(greyColumns(grab()).first, -1);
}

// Drawn where the caret is at each paint, a suggestion left over once completion is off would follow
// the caret from line to line: the next move drops it.
TEST_F(CodeEditorTrailingSuggestionTest, ASuggestionShownWhenCompletionIsTurnedOffGoesWithTheNextMove)
{
    load(U"x = 1\ny = pri");
    editor->setSelStart(editor->TextLength());
    ASSERT_GE(greyColumns(grab()).first, 0);
    editor->EnableAutocomplete = false;
    editor->setSelStart(3);
    EXPECT_EQ(greyColumns(grab()).first, -1);
    EXPECT_TRUE(editor->trailingSuggestion.empty());
}

TEST_F(CodeEditorTrailingSuggestionTest, MembersAfterADotAreOfferedAndTheCommandTakesThem)
{
    load(U"Graphics.drawL");
    editor->setSelStart(editor->TextLength());
    EXPECT_EQ(EventLog::show(editor->trailingSuggestion), EventLog::show(U"ine"));
    editor->AutocompleteManual();
    EXPECT_EQ(editor->Text(), U"Graphics.drawLine");

    load(U"Graphics.dr");
    editor->setSelStart(editor->TextLength());
    EXPECT_EQ(EventLog::show(editor->trailingSuggestion), EventLog::show(U"aw\u2026"));
}

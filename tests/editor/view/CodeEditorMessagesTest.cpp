#include "ViewFixture.h"

namespace {
class CodeEditorMessagesTest : public ViewFixture {};
} // namespace

TEST_F(CodeEditorMessagesTest, TheLongestLineIsMeasuredAgainOnlyWhenItsLengthMovesByTwo)
{
    std::vector<float> widths;
    editor->events.MaxLineLengthChanged = [&](CodeEditor&, float width) { widths.push_back(width); };
    load(U"short\n" + std::u32string(40, U'w'));
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_FLOAT_EQ(editor->lastLongestLinePixels, widths.back());
    EXPECT_GT(widths.back(), 0);

    editor->Insert(editor->TextLength(), U"w"); // one character longer: not measured
    EXPECT_EQ(widths.size(), 1u);
    editor->Insert(editor->TextLength(), U"\n" + std::u32string(50, U'w')); // a new longest line
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_GT(widths[1], widths[0]);

    // A new size measures the longest line again.
    editor->setTextSize(20);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GT(widths[2], widths[1]);
}

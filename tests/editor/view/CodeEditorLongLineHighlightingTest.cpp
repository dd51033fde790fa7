// A long line is coloured in its head only, yet the lines below it start in what its whole text
// leaves open: opened or closed past the head, on opening and after an edit in the tail.
#include "HighlightFixture.h"

#include <QString>

namespace {

constexpr Color CommentColour = 0x00AA00;
constexpr Color KeywordColour = 0x1C1CA8; // the shipped definition's

// The shipped definition with a comment "/* ... */" that may run over lines.
std::shared_ptr<HighlightDefinition> shippedWithBlockComments()
{
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(QStringLiteral(QUORVEL_SOURCE_DIR "/resources/vuveZIZED.txt")))
        return nullptr;
    auto comment = std::make_shared<HighlightContext>(false, true);
    comment->setName(U"block comment");
    comment->setHighlightColor(CommentColour);
    comment->setStartRegEx(U"/\\*");
    comment->setEndRegEx(U"\\*/");
    definition->addContext(comment);
    return definition;
}

class CodeEditorLongLineHighlightingTest : public HighlightFixture {
protected:
    // "comment" for a line that ends inside the block comment, else "-".
    std::vector<std::string> endings()
    {
        std::vector<std::string> result;
        const auto table = editor->private_lines();
        for (int i = 0; i < table->Count(); ++i)
            result.push_back(table->getLine(i)->Context ? "comment" : "-");
        return result;
    }

    Color firstColourOf(int line) { return editor->private_lines()->getLine(line)->segments().front()->TextColor; }
};

} // namespace

TEST_F(CodeEditorLongLineHighlightingTest, TheLineAfterALongLineStartsInWhatItsWholeTextLeavesOpen)
{
    definition = shippedWithBlockComments();
    ASSERT_TRUE(definition);
    const std::u32string filler(6000, U'y');
    const std::u32string text = lines({U"Dim a1 As Integer /* opened early " + filler + U" closed late */ Dim b1 As Integer",
                                       U"Dim c1 As Integer", U"Dim a2 As Integer " + filler + U" /* opened late",
                                       U"Dim c2 As Integer", U"*/ Dim d As Integer"});
    const struct {
        const char* what;
        std::u32string removed; // the first such text is deleted after the open; none for ""
        std::vector<std::string> endings;
    } cases[] = {
        {"a fresh open", U"", {"-", "-", "comment", "comment", "-"}},
        {"the closing past the head deleted", U"*/", {"comment", "comment", "comment", "comment", "-"}},
        {"the opening past the head deleted", U"/* opened late", {"-", "-", "-", "-", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loadHighlighted(text);
        if (!c.removed.empty()) {
            editor->setSelStart(static_cast<int>(text.find(c.removed)));
            editor->setSelLength(static_cast<int>(c.removed.size()));
            editor->setSelText(U"");
            ASSERT_TRUE(waitForHighlighting());
        }
        EXPECT_EQ(endings(), c.endings);
        // The short line below each long one: code, or comment when the long line left one open.
        for (const int line : {1, 3}) {
            const bool inComment = c.endings[static_cast<std::size_t>(line - 1)] == "comment";
            EXPECT_EQ(firstColourOf(line), inComment ? CommentColour : KeywordColour) << "line " << line;
        }
    }
}

// Bracket matching: the two searches, and the partner of a typed bracket marked in both modes
// and announced to the owner.
#include "../view/ViewFixture.h"

#include "platform/TextConvert.h"
#include "textmodel/CharSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Makes the searches callable directly, so that they can be tested apart from typing.
class BracketEditor : public ViewEditor {
public:
    using CodeEditor::HighlightClosingBlock;
    using CodeEditor::HighlightOpeningBlock;
    using CodeEditor::IsBlockChar;
    using CodeEditor::NextBlockChar;
    using CodeEditor::PreviousBlockChar;
    using CodeEditor::Reverse;
};

// The control is shown with a fixed font, text size and window size, as some tests compare pixel
// positions and paint it. Each announced pair is kept as one string, opener first with its offset
// and then the closer with its own, such as "( 0 ) 10".
class CodeEditorBrackets : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageCenter::resetForTests();
        editor->setTextFont(QStringLiteral("DejaVu Sans Mono"));
        editor->setTextSize(14);
        editor->resize(400, 200);
        editor->show();
        editor->events.BlockCharsMatched = [this](CodeEditor&, const std::u32string& openChar, int openPos,
                                                  const std::u32string& closeChar, int closePos) {
            matched.push_back(TextConvert::toUtf8(openChar) + " " + std::to_string(openPos) + " "
                              + TextConvert::toUtf8(closeChar) + " " + std::to_string(closePos));
        };
    }
    void TearDown() override
    {
        // The control is released while matched still exists, because its handler writes there and
        // matched is declared after it.
        editor.reset();
        UndoManager::setMenuRefresh(nullptr);
        MessageCenter::resetForTests();
    }

    std::unique_ptr<BracketEditor> editor = std::make_unique<BracketEditor>();
    std::vector<std::string> matched;
};

} // namespace

TEST_F(CodeEditorBrackets, SearchesCountNestedPairsOfTheirOwnKindOnly)
{
    // Openers stand at 0 to 5000, the x at 5001 and closers at 5002 to 10002. The partner of the
    // opener at k is therefore at 10002 - k, which gives 6002 for 4000.
    const std::u32string deep = U"(" + std::u32string(5000, U'(') + U"x" + std::u32string(5000, U')') + U")";
    const struct {
        const char* what;
        std::u32string text;
        std::u32string bracket;
        int offset;
        bool forward;
        int expected;
        std::u32string partner;
    } cases[] = {
        {"an inner pair is passed over", U"(a(b)c)d)", U"(", 0, true, 6, U")"},
        {"the opener three lines up", U"(\na\nb\n)", U")", 6, false, 0, U"("},
        {"an inner pair before a closer", U"x(a[b]{c}(d))", U")", 12, false, 1, U"("},
        {"other kinds are ignored", U"([)]", U"(", 0, true, 2, U")"},
        {"square brackets", U"[[]]", U"[", 0, true, 3, U"]"},
        {"braces backwards", U"{{}}", U"}", 3, false, 0, U"{"},
        {"strings and comments count", U"(\")\")", U"(", 0, true, 2, U")"},
        {"unbalanced", U"((a)", U"(", 0, true, -1, U")"},
        {"at the end of the text", U"a(", U"(", 1, true, -1, U")"},
        {"at the start of the text", U")a", U")", 0, false, -1, U"("},
        {"no bracket", U"a(b)", U"a", 0, true, -1, U""},
        {"a closer searched forward", U"a(b)", U")", 3, true, -1, U""},
        {"an opener searched backward", U"a(b)", U"(", 1, false, -1, U""},
        {"nesting across many pieces forward", deep, U"(", 0, true, 10002, U")"},
        {"nesting across many pieces backward", deep, U")", 10002, false, 0, U"("},
        {"an inner opener deep inside", deep, U"(", 4000, true, 6002, U")"},
        {"an inner closer deep inside", deep, U")", 6002, false, 4000, U"("},
    };
    // The offset is that of the bracket itself, and the search counts depth from there. In
    // "(a(b)c)d)" from 0 the depth is 1, rises to 2 at offset 2, falls to 1 at 4 and reaches 0 at
    // 6, which is the answer.
    for (const auto& c : cases) {
        editor->setText(c.text);
        // Starts as a text that no case expects, so a search that leaves it unwritten is noticed.
        // The partner is named even where none is found and the answer is -1; it is empty only
        // when the given text cannot start a search in that direction.
        std::u32string partner = U"?";
        const int found = c.forward ? editor->NextBlockChar(c.bracket, c.offset, partner)
                                    : editor->PreviousBlockChar(c.bracket, c.offset, partner);
        EXPECT_EQ(found, c.expected) << c.what;
        EXPECT_EQ(partner, c.partner) << c.what;
    }
}

TEST_F(CodeEditorBrackets, BracketCharactersAndReversal)
{
    // The last text shows that a bracket need not stand alone or come first to count.
    for (const std::u32string bracket : {U"(", U")", U"[", U"]", U"{", U"}", U"x]"})
        EXPECT_TRUE(editor->IsBlockChar(bracket)) << TextConvert::toUtf8(bracket);
    for (const std::u32string other : {U"", U"a", U"<", U"\\", U"."})
        EXPECT_FALSE(editor->IsBlockChar(other)) << TextConvert::toUtf8(other);

    // Only the order of the characters is turned round; the bracket itself is not swapped for its
    // partner, as the last case shows.
    EXPECT_EQ(BracketEditor::Reverse(U""), U"");
    EXPECT_EQ(BracketEditor::Reverse(U"a"), U"a");
    EXPECT_EQ(BracketEditor::Reverse(U"ab(c"), U"c(ba");
}

TEST_F(CodeEditorBrackets, ATypedBracketMarksItsPartnerWithAnOvalInModeZero)
{
    // The mode is not set here, so the test also relies on the control starting in mode zero.
    // Before the insert the ")" at 9 has no opener; the typed "(" shifts it to 10 and becomes its
    // partner.
    editor->setText(U"f(a(b)c)d)\n  x");
    editor->Insert(0, U"(");
    // The text is now "(f(a(b)c)d)"; the typed opener's partner is the last ")".
    ASSERT_EQ(matched, std::vector<std::string>{"( 0 ) 10"});
    int x = -1;
    int y = -1;
    // The oval is kept as a pixel position, so it is compared with the place of the character at
    // offset 10.
    editor->XYAtCharPos(10, x, y);
    EXPECT_EQ(editor->blockBeginPosX, x);
    EXPECT_EQ(editor->blockBeginPosY, y);
    EXPECT_EQ(editor->MatchingBlockHighlight, nullptr);

    // A closer typed on the next line finds its opener on the first; the opener comes first.
    matched.clear();
    editor->setText(U"a(b\nc");
    // The line end counts as one character, so offset 5 is the end of the text, just after the c.
    editor->Insert(5, U")");
    EXPECT_EQ(matched, std::vector<std::string>{"( 1 ) 5"});
    editor->XYAtCharPos(1, x, y);
    EXPECT_EQ(editor->blockBeginPosX, x);
    EXPECT_EQ(editor->blockBeginPosY, y);
}

TEST_F(CodeEditorBrackets, ARangeMarksThePartnerInTheOtherMode)
{
    editor->HighlightMatchingBracketsMode = 1;
    editor->BracketHighlightColor = 0x00FF00;
    editor->setText(U"{\n[x]\n");
    // Offset 6 is the start of the empty third line. The search back from there passes over the
    // square brackets, which are of another kind, and reaches the brace at 0.
    editor->Insert(6, U"}");
    EXPECT_EQ(matched, std::vector<std::string>{"{ 0 } 6"});
    ASSERT_NE(editor->MatchingBlockHighlight, nullptr);
    EXPECT_EQ(editor->MatchingBlockHighlight->Offset(), 0);
    EXPECT_EQ(editor->MatchingBlockHighlight->Length(), 1);
    EXPECT_EQ(editor->MatchingBlockHighlight->StartLine, 0);
    EXPECT_EQ(editor->MatchingBlockHighlight->EndLine, 0);
    EXPECT_EQ(editor->MatchingBlockHighlight->SelectionColor, Color(0x00FF00));
    // A horizontal position of -1 stands for no oval, so only one of the two kinds of mark is set
    // at a time.
    EXPECT_EQ(editor->blockBeginPosX, -1);
    EXPECT_TRUE(editor->invalidLines().count(0));

    // The mark lives for one paint.
    editor->grab();
    // grab() paints the control before it returns, so the range has been used and dropped by now.
    EXPECT_EQ(editor->MatchingBlockHighlight, nullptr);
}

TEST_F(CodeEditorBrackets, NoPartnerMarksNothingAndRaisesNothing)
{
    for (const int mode : {0, 1}) {
        editor->HighlightMatchingBracketsMode = mode;
        editor->setText(U"a)b");
        // Leaves "a)b(", where nothing follows the new opener. The closer typed next at offset 0
        // has nothing before it, so both directions run out of text.
        editor->Insert(3, U"(");
        editor->Insert(0, U"]");
        EXPECT_TRUE(matched.empty()) << mode;
        EXPECT_EQ(editor->blockBeginPosX, -1) << mode;
        EXPECT_EQ(editor->MatchingBlockHighlight, nullptr) << mode;
    }
}

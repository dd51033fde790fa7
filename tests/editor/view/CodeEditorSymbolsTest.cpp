#include "HighlightFixture.h"

#include "highlight/DocumentSymbol.h"

#include <string>

namespace {
class CodeEditorSymbolsTest : public HighlightFixture {
protected:
    // Name, document offset and type of every listed symbol.
    std::vector<std::string> listing()
    {
        std::vector<std::string> result;
        for (const auto& symbol : editor->DocumentSymbols().value())
            result.push_back(describe(symbol));
        return result;
    }

    static std::string describe(const std::shared_ptr<DocumentSymbol>& symbol)
    {
        if (!symbol)
            return "none";
        std::string text;
        for (const char32_t c : symbol->Name + U"@" + symbol->Type)
            text += static_cast<char>(c);
        return text + " " + std::to_string(symbol->Offset);
    }

    static std::u32string numbered(int count, const char* prefix)
    {
        std::u32string text;
        for (int i = 0; i < count; ++i) {
            const std::string line = prefix + std::to_string(i);
            text += (i ? U"\n" : U"") + std::u32string(line.begin(), line.end());
        }
        return text;
    }
};

// Nested blocks; symbols on opening lines, above an opening line, and nowhere near some blocks.
const std::vector<std::u32string> nested = {
    U"x = 0",             //  0  no symbol, no block
    U"sub alpha {",       //  1  a symbol on the opening line
    U"  a",               //  2
    U"  if {",            //  3  a nested block without symbols around it
    U"    b",             //  4
    U"  }",               //  5
    U"}",                 //  6
    U"sub beta dim gamma",//  7  two symbols; the block opens on the next line
    U"{",                 //  8
    U"  c",               //  9
    U"}",                 // 10
    U"y = 1",             // 11
    U"{",                 // 12  a block without any symbol
    U"  d",               // 13
    U"}",                 // 14
};
} // namespace

TEST_F(CodeEditorSymbolsTest, WithoutAnySymbolThereIsNoListAndNoLineBelongsToOne)
{
    loadHighlighted(lines({U"x", U"{", U"y", U"}"}));
    EXPECT_FALSE(editor->DocumentSymbols());
    EXPECT_EQ(editor->SymbolCount(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(editor->SymbolAtLine(i), nullptr) << i;
}

TEST_F(CodeEditorSymbolsTest, ListsEverySymbolWithItsDocumentOffsetAndCountsLines)
{
    loadHighlighted(lines(nested));
    const int beta = editor->CharPosAtLineNum(7);
    EXPECT_EQ(listing(), (std::vector<std::string>{"alpha@method " + std::to_string(editor->CharPosAtLineNum(1) + 4),
                                                   "beta@method " + std::to_string(beta + 4),
                                                   "gamma@variable " + std::to_string(beta + 13)}));
    EXPECT_EQ(editor->SymbolCount(), 2) << "lines, not symbols";

    // An edit above shifts the offsets; a symbol line that loses its symbol still counts.
    editor->Insert(0, U"++");
    editor->Replace(editor->CharPosAtLineNum(1), 3, U"xxx", true);
    ASSERT_TRUE(waitForHighlighting());
    EXPECT_EQ(listing(), (std::vector<std::string>{"beta@method " + std::to_string(beta + 6),
                                                   "gamma@variable " + std::to_string(beta + 15)}));
    EXPECT_EQ(editor->SymbolCount(), 2);
}

TEST_F(CodeEditorSymbolsTest, ALineBelongsToTheSymbolOfItsBlockWalkingOutward)
{
    loadHighlighted(lines(nested));
    const struct {
        int line;
        const char* symbol;
        const char* why;
    } cases[] = {
        {0, "none", "first line, no symbol, no block"},
        {1, "alpha", "the opening line's own symbol"},
        {2, "alpha", "inside a block whose opening line holds one"},
        {4, "alpha", "nested: neither the opening line nor the one above holds one"},
        {5, "alpha", "the nested block's end"},
        {7, "beta", "the first of two symbols on a line"},
        {8, "beta", "a block start without a symbol, the line above holds one"},
        {9, "beta", "inside that block"},
        {10, "beta", "the end of that block"},
        {13, "none", "a block with no symbol near it"},
    };
    for (const auto& c : cases) {
        const auto symbol = editor->SymbolAtLine(c.line);
        const std::string name = symbol ? std::string(symbol->Name.begin(), symbol->Name.end()) : "none";
        EXPECT_EQ(name, c.symbol) << "line " << c.line << ": " << c.why;
    }
    EXPECT_EQ(editor->SymbolAtLine(-1), nullptr);
    editor->setSelStart(editor->CharPosAtLineNum(4));
    ASSERT_NE(editor->CaretSymbol(), nullptr);
    EXPECT_EQ(describe(editor->CaretSymbol()), "alpha@method " + std::to_string(editor->CharPosAtLineNum(1) + 4));
}

TEST_F(CodeEditorSymbolsTest, ANewDefinitionCountsNothingUntilALineWithASymbolIsColoured)
{
    loadHighlighted(lines(nested));
    editor->setSyntaxDefinition(nestedBlocksDefinition());
    EXPECT_EQ(editor->SymbolCount(), 0);
    ASSERT_TRUE(editor->DocumentSymbols());
    EXPECT_TRUE(editor->DocumentSymbols()->empty());
    ASSERT_TRUE(waitForHighlighting());
    EXPECT_EQ(editor->SymbolCount(), 2);
}

// The listing yields between lines, where the highlighter adds the lines it colours to the set.
// The walk goes over the lines the set held when it began, and nothing added under it breaks it.
TEST_F(CodeEditorSymbolsTest, LinesColouredWhileTheListIsMadeDoNotDisturbIt)
{
    editor->setIndentVisually(true);
    loadHighlighted(numbered(300, "sub f"));
    ASSERT_EQ(editor->SymbolCount(), 300);
    editor->Insert(editor->TextLength(), U"\n" + numbered(300, "dim v"));
    ASSERT_TRUE(editor->HighLighterTaskBusy());

    const auto symbols = editor->DocumentSymbols();
    const int addedMeanwhile = editor->SymbolCount() - 300;
    ASSERT_TRUE(symbols);
    ASSERT_EQ(symbols->size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(describe(symbols->at(static_cast<std::size_t>(i))).substr(0, 11 + std::to_string(i).size()),
                  "f" + std::to_string(i) + "@method") << i;
    EXPECT_GT(addedMeanwhile, 0) << "the highlighter ran during the walk";
    ASSERT_TRUE(waitForHighlighting());
    EXPECT_EQ(editor->SymbolCount(), 600);
}

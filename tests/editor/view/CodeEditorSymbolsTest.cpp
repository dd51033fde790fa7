#include "HighlightFixture.h"

#include "highlight/DocumentSymbol.h"

#include <string>
#include <type_traits>

namespace {
// Joins texts and numbers (GCC 12 warns falsely about a literal added to a temporary string).
template <typename... Parts>
std::string cat(const Parts&... parts)
{
    std::string text;
    const auto add = [&](const auto& part) {
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(part)>>)
            text.append(std::to_string(part));
        else
            text.append(part);
    };
    (add(parts), ...);
    return text;
}

class CodeEditorSymbolsTest : public HighlightFixture {
protected:
    // Name, document offset and type of every listed symbol.
    std::vector<std::string> listing()
    {
        std::vector<std::string> result;
        const auto symbols = editor->DocumentSymbols();
        EXPECT_TRUE(symbols);
        for (const auto& symbol : symbols.value_or(std::vector<std::shared_ptr<DocumentSymbol>>()))
            result.push_back(describe(symbol));
        return result;
    }

    static std::string describe(const std::shared_ptr<DocumentSymbol>& symbol)
    {
        if (!symbol)
            return "none";
        std::string text;
        for (const char32_t c : symbol->Name)
            text += static_cast<char>(c);
        text += '@';
        for (const char32_t c : symbol->Type)
            text += static_cast<char>(c);
        return cat(text, " ", symbol->Offset);
    }

    static std::u32string numbered(int count, const char* prefix)
    {
        std::u32string text;
        for (int i = 0; i < count; ++i) {
            const std::string line = cat(prefix, i);
            if (i > 0)
                text += U'\n';
            text.append(line.begin(), line.end());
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
    EXPECT_EQ(listing(), (std::vector<std::string>{cat("alpha@method ", editor->CharPosAtLineNum(1) + 4),
                                                   cat("beta@method ", beta + 4), cat("gamma@variable ", beta + 13)}));
    EXPECT_EQ(editor->SymbolCount(), 2) << "lines, not symbols";

    // An edit above shifts the offsets; a symbol line that loses its symbol is no longer listed.
    editor->Insert(0, U"++");
    editor->Replace(editor->CharPosAtLineNum(1), 3, U"xxx", true);
    ASSERT_TRUE(waitForHighlighting());
    EXPECT_EQ(listing(), (std::vector<std::string>{cat("beta@method ", beta + 6), cat("gamma@variable ", beta + 15)}));

    // Coloured again without symbols, a line stays in the set.
    const int counted = editor->SymbolCount();
    editor->private_lines()->getLine(7)->LineSymbols = nullptr;
    editor->LineHighlighted(7);
    EXPECT_EQ(editor->SymbolCount(), counted);
    EXPECT_TRUE(editor->invalidLines().contains(7));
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
    EXPECT_EQ(describe(editor->CaretSymbol()), cat("alpha@method ", editor->CharPosAtLineNum(1) + 4));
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
    std::u32string added = U"\n";
    added += numbered(300, "dim v");
    editor->Insert(editor->TextLength(), added);
    ASSERT_TRUE(editor->HighLighterTaskBusy());
    // The edited last line may have left the set with its old symbols.
    const int before = editor->SymbolCount();

    const auto symbols = editor->DocumentSymbols();
    const int addedMeanwhile = editor->SymbolCount() - before;
    ASSERT_TRUE(symbols);
    ASSERT_EQ(symbols->size(), static_cast<std::size_t>(before));
    for (int i = 0; i < before; ++i)
        EXPECT_EQ(describe(symbols->at(static_cast<std::size_t>(i))).substr(0, 8 + std::to_string(i).size()),
                  cat("f", i, "@method")) << i;
    EXPECT_GT(addedMeanwhile, 0) << "the highlighter ran during the walk";
    ASSERT_TRUE(waitForHighlighting());
    EXPECT_EQ(editor->SymbolCount(), 600);
}

// Highlighting lines through the line table without making them: what a line shows once made is
// what highlighting the made line would have given it.
#include "LineTableFixture.h"

#include "highlight/HighlightContext.h"
#include "highlight/SymbolsDefinition.h"
#include "textmodel/SegmentStyles.h"
#include "textmodel/TextPlaceholder.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Block comments that run over lines, placeholders, a keyword, and a symbol kind. The keyword's
// look is numbered after many others, so its lines keep their runs in the wide form.
std::unique_ptr<HighlightDefinition> blockDefinition()
{
    for (Color colour = 0x5A0000; colour < 0x5A0040; ++colour)
        SegmentStyles::numberOf({colour, 0, false, false, false});
    auto definition = std::make_unique<HighlightDefinition>();
    auto placeholder = std::make_shared<HighlightContext>(false, false);
    placeholder->isPlaceholder = true;
    placeholder->setEntryRegEx(U"<#([^#]*)#>");
    placeholder->setHighlightColor(0x808000);
    definition->setPlaceholderContextDef(placeholder);
    definition->addContext(placeholder);
    auto comment = std::make_shared<HighlightContext>(false, true);
    comment->setName(U"comment");
    comment->setStartRegEx(U"/\\*");
    comment->setEndRegEx(U"\\*/");
    comment->setHighlightColor(0x00AA00);
    definition->addContext(comment);
    auto keyword = std::make_shared<HighlightContext>(false, true);
    keyword->setName(U"keyword");
    keyword->setEntryRegEx(U"\\bif\\b");
    keyword->setHighlightColor(0x0A0B0C);
    keyword->setBold(true);
    definition->addContext(keyword);
    auto kind = std::make_shared<SymbolsDefinition>();
    kind->setType(U"function");
    kind->setEntryRegex(U"^Sub \\w+");
    definition->addSymbol(kind);
    return definition;
}

const std::u32string document = U"Sub main\n"
                                 U"if a /* open\n"
                                 U"\n"
                                 U"still <#x#> inside\n"
                                 U"closed */ if b\r\n"
                                 U"Sub other <#y#>\n"
                                 U"a_word_longer_than_the_narrow_form_holds_a_word_longer_than_the_narrow_form_"
                                 U"holds_a_word_longer_than_the_narrow_form_holds_a_word_longer_than_the_narrow\n"
                                 U"/* to the end";

// What a made line shows of its highlighting, as text for comparing.
std::string shown(const TextLine& line)
{
    std::string out = line.isHighlighted() ? "highlighted" : "plain";
    for (const auto& segment : line.segments()) {
        out += " [" + std::to_string(segment->Offset()) + "+" + std::to_string(segment->Length()) + " t"
               + std::to_string(segment->Type) + " c" + std::to_string(segment->TextColor) + " b"
               + std::to_string(segment->Bold) + "]";
    }
    for (const auto& placeholder : line.placeholderList())
        out += " <" + std::to_string(placeholder->Offset()) + "+" + std::to_string(placeholder->Length()) + ">";
    if (line.LineSymbols) {
        for (const auto& [name, symbol] : *line.LineSymbols)
            out += " sym@" + std::to_string(symbol->Offset);
    }
    return out;
}

class LineColoursTest : public LineTableFixture {
protected:
    std::unique_ptr<HighlightDefinition> definition = blockDefinition();

    // Every line highlighted first to last, each from the context the line above left open:
    // through the table (lines stay unmade) or on the made lines.
    void highlightAll(LineManager& lines, const GapBuffer& text, bool throughTable)
    {
        std::shared_ptr<HighlightContext> open;
        for (int i = 0; i < lines.Count(); ++i) {
            open = throughTable ? lines.highlightLine(i, definition.get(), text, open, 0)
                                : lines.getLine(i)->Highlight(definition.get(), text, open, 0);
        }
    }

    // The same document in a table of its own, highlighted on its made lines.
    struct MadeTable {
        GapBuffer text;
        LineManager lines{text, 4};
    };
    std::unique_ptr<MadeTable> madeTable()
    {
        auto made = std::make_unique<MadeTable>();
        made->text.setText(document);
        made->lines.setText(static_cast<int>(document.size()));
        highlightAll(made->lines, made->text, false);
        return made;
    }
};

} // namespace

TEST_F(LineColoursTest, ALineMadeAfterItsHighlightingShowsWhatHighlightingTheMadeLineGives)
{
    load(document);
    const auto table2 = madeTable();
    LineManager& made = table2->lines;

    ASSERT_NE(made.contextAt(1), nullptr); // the comment runs on over the lines below
    ASSERT_TRUE(made.getLine(0)->hasSymbols());
    highlightAll(*table, buffer, true);
    for (int i = 0; i < table->Count(); ++i) {
        EXPECT_EQ(table->madeLine(i), nullptr) << "line " << i << " was made";
        EXPECT_EQ(table->contextAt(i), made.contextAt(i)) << "line " << i;
        EXPECT_EQ(table->hasSymbolsAt(i), made.getLine(i)->hasSymbols()) << "line " << i;
    }
    for (int i = 0; i < table->Count(); ++i) {
        EXPECT_EQ(shown(*table->getLine(i)), shown(*made.getLine(i))) << "line " << i;
        EXPECT_EQ(table->getLine(i)->Context, made.getLine(i)->Context) << "line " << i;
    }
    // Highlighting a made line through the table is the line's own highlighting.
    EXPECT_EQ(table->highlightLine(1, definition.get(), buffer, nullptr, 0), made.contextAt(1));
}

// An edit over lines that were highlighted but never made carries their end context on and
// drops their symbols, as it does with made lines.
TEST_F(LineColoursTest, AnEditOverUnmadeHighlightedLinesKeepsWhatItKeepsOfMadeOnes)
{
    struct Edit {
        int offset;
        int removed;
        std::u32string text;
    };
    const Edit edits[] = {
        {9, 0, U"x"},                // a letter into the line that opens the comment
        {21, 3, U""},                // the empty line and its neighbours' ends joined
        {30, 0, U"\n\n"},            // lines added inside the comment
        {0, 9, U""},                 // the symbol's line removed
        {static_cast<int>(document.size()) - 3, 3, U"end */"},
    };
    for (const Edit& edit : edits) {
        load(document);
        highlightAll(*table, buffer, true);
        const auto table2 = madeTable();
        LineManager& made = table2->lines;

        this->edit(edit.offset, edit.removed, edit.text);
        table2->text.replace(edit.offset, edit.removed, edit.text);
        made.replace(edit.offset, edit.removed, edit.text, true);
        ASSERT_EQ(table->Count(), made.Count());
        for (int i = 0; i < table->Count(); ++i) {
            EXPECT_EQ(table->contextAt(i), made.contextAt(i)) << "edit at " << edit.offset << ", line " << i;
            EXPECT_EQ(table->hasSymbolsAt(i), made.hasSymbolsAt(i)) << "edit at " << edit.offset << ", line " << i;
        }
        // And highlighting on from the edit gives the same lines.
        highlightAll(*table, buffer, true);
        highlightAll(made, table2->text, false);
        for (int i = 0; i < table->Count(); ++i)
            EXPECT_EQ(shown(*table->getLine(i)), shown(*made.getLine(i))) << "edit at " << edit.offset << ", line " << i;
    }
}

// The colours of unmade lines share their block's store: colouring lines again, making them,
// editing, cutting a block in pieces and removing lines leave holes that the store packs away.
// Through all of it, every line shows what the same steps give a table whose lines are all made.
TEST_F(LineColoursTest, RandomEditsColouringsAndMadeLinesOverManyBlocksKeepEveryLinesColours)
{
    std::u32string text;
    for (int copy = 0; copy < 150; ++copy)
        text += document.substr(0, document.size() - 13) + U"*/\n";
    load(text);
    auto table2 = std::make_unique<MadeTable>();
    table2->text.setText(text);
    table2->lines.setText(static_cast<int>(text.size()));
    LineManager& made = table2->lines;
    highlightAll(*table, buffer, true);
    highlightAll(made, table2->text, false);

    const std::u32string pieces[] = {U"x", U"\n", U"/* ", U" */", U"<#z#> ", U"if ", U"\n\n\n", U"Sub s\n",
                                     std::u32string(200, U'w')};
    std::mt19937 random(20261213);
    const auto below = [&random](int n) { return n > 0 ? static_cast<int>(random() % static_cast<unsigned>(n)) : 0; };
    for (int step = 0; step < 400; ++step) {
        const int op = below(10);
        const int count = table->Count();
        if (op < 3) {
            const int length = buffer.Length();
            const int offset = below(length);
            const int removed = std::min(below(30), length - offset);
            std::u32string inserted = pieces[below(std::size(pieces))];
            if (below(30) == 0)
                inserted = text.substr(0, 20000); // many lines at once: the block is cut
            if (below(40) == 0) {
                edit(offset, std::min(length - offset, 3000), U""); // many lines go
                table2->text.replace(offset, std::min(length - offset, 3000), U"");
                made.replace(offset, std::min(length - offset, 3000), U"", true);
                continue;
            }
            edit(offset, removed, inserted);
            table2->text.replace(offset, removed, inserted);
            made.replace(offset, removed, inserted, true);
        } else if (op < 8) {
            // A stretch coloured again, each line from the end of the line above.
            const int first = below(count);
            const int end = std::min(count, first + 1 + below(600));
            for (int i = first; i < end; ++i) {
                table->highlightLine(i, definition.get(), buffer, table->contextAt(i - 1), 0);
                made.getLine(i)->Highlight(definition.get(), table2->text, made.contextAt(i - 1), 0);
            }
        } else {
            const int i = below(count);
            ASSERT_EQ(shown(*table->getLine(i)), shown(*made.getLine(i))) << "step " << step << ", line " << i;
        }
        ASSERT_EQ(table->Count(), made.Count());
    }
    for (int i = 0; i < table->Count(); ++i) {
        ASSERT_EQ(table->contextAt(i), made.contextAt(i)) << "line " << i;
        ASSERT_EQ(table->hasSymbolsAt(i), made.hasSymbolsAt(i)) << "line " << i;
    }
    for (int i = 0; i < table->Count(); ++i)
        ASSERT_EQ(shown(*table->getLine(i)), shown(*made.getLine(i))) << "line " << i;
}

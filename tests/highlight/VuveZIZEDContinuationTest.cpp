// The default definition on the statement forms of real programs: lines continued with a
// trailing " _", block headers in all their spellings, labels and event handlers. The document
// test walks tests/fixtures/continued-statements.txt line by line as the editor's re-indentation
// walks a document; that file is indented by hand with one tab per level a reader expects.

#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "highlight/SymbolTable.h"
#include "platform/TextConvert.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/TextLine.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::u32string fixtureText()
{
    QFile file(QStringLiteral(QUORVEL_FIXTURES "/continued-statements.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TextConvert::toU32(QString::fromUtf8(file.readAll()));
}

std::u32string withoutLeadingBlanks(const std::u32string& text)
{
    return text.substr(std::min(text.find_first_not_of(U" \t"), text.size()));
}

class VuveZIZEDContinuation : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        definition = std::make_unique<HighlightDefinition>();
        loaded = definition->LoadFromXml(QStringLiteral(QUORVEL_SOURCE_DIR "/resources/vuveZIZED.txt"));
    }
    static void TearDownTestSuite() { definition.reset(); }

    static std::unique_ptr<HighlightDefinition> definition;
    static bool loaded;
};

std::unique_ptr<HighlightDefinition> VuveZIZEDContinuation::definition;
bool VuveZIZEDContinuation::loaded = false;

// A document in a line table, indented line after line as the editor's re-indentation does it:
// a block end goes back to the line that opened its block; a line after a continued line is one
// marker step deeper than the statement's first line, and further continued lines line up with
// it; after a continued statement the lines go on from its first line, as if the statement had
// been written on one line, so the block that line opens indents the body.
class Document {
public:
    explicit Document(const std::u32string& text) : table(buffer, 4)
    {
        buffer.setText(text);
        table.setText(buffer.Length());
    }

    std::u32string text(int index, bool withEnding) const
    {
        const TextLine& line = *table.getLine(index);
        return buffer.getText(line.Offset(), line.Length() - (withEnding ? 0 : line.delimiterLength));
    }

    std::vector<int> reindent(const HighlightDefinition& definition)
    {
        std::vector<int> levels;
        std::u32string state;
        for (int i = 0; i < table.Count(); ++i) {
            TextLine& line = *table.getLine(i);
            line.UpdateIndentationState(definition, state, withoutLeadingBlanks(text(i, false)));
            state = line.IndentationStateOut();
            int indent = 0;
            if (line.isBlockEnd()) {
                const int opener = table.previousBlockStartLine(i, false);
                indent = opener >= 0 ? table.getLine(opener)->indent() : 0;
            } else if (i > 0) {
                const TextLine& previous = *table.getLine(i - 1);
                const int step = definition.IsLineContinuation(text(i - 1, true));
                if (step >= 1) {
                    const bool firstContinued = previous.continuedFromLine() < 0;
                    line.setContinuedFromLine(firstContinued ? i - 1 : previous.continuedFromLine());
                    indent = previous.indent() + (firstContinued ? step : 0);
                } else {
                    const TextLine& statement =
                        previous.continuedFromLine() < 0 ? previous : *table.getLine(previous.continuedFromLine());
                    line.setContinuedFromLine(-1);
                    indent = statement.indent() + statement.blockIndentation();
                }
            }
            line.setIndent(indent);
            levels.push_back(indent);
        }
        return levels;
    }

    GapBuffer buffer;
    LineManager table;
};

} // namespace

TEST_F(VuveZIZEDContinuation, OnlyATrailingBlankUnderscoreOutsideStringsAndCommentsContinuesALine)
{
    ASSERT_TRUE(loaded);
    ASSERT_EQ(definition->lineContinuationDef().size(), 1u);
    // The editor asks about the whole line: leading blanks and line ending included.
    const std::pair<std::u32string, int> cases[] = {
        {U"SUB PeripheralInfo(time AS DOUBLE, _\r", 1},
        {U"\t\t\tperipheral AS BLEPeripheral, _\n", 1},
        {U"PRINT #1, a & \" \" & _\r\n", 1},
        {U"x = a + _", 1},                       // the last line, without an ending
        {U"x = a +\t_ \t\r", 1},                 // a tab before, blanks after
        {U"x = a + _   ! the sum goes on\r", 1}, // a comment after
        {U"PRINT \"hi!\"; \"a _\"; _\r", 1},     // "!" and " _" inside strings before the real one
        {U"remainder = a + _\r", 1},             // a name that starts like REM
        {U"x = a_b\r", 0},
        {U"x = bm_\r", 0},
        {U"x = a +_\r", 0},
        {U"x = a _ + b\r", 0},
        {U"PRINT \"a _\"\r", 0},
        {U"PRINT \"never closed _\r", 0},
        {U"x = 1 ! more _\r", 0},
        {U"REM more _\r", 0},
        {U"\trem more _\r", 0},
        {U"x = 1 : REM more _\r", 0},
        {U"x = 1\r", 0},
        {U"\r", 0},
        {U"", 0},
    };
    for (const auto& [text, step] : cases)
        EXPECT_EQ(definition->IsLineContinuation(text), step) << TextConvert::toUtf8(text);
}

TEST_F(VuveZIZEDContinuation, BlockMarkersTakeEveryHeaderSpelling)
{
    ASSERT_TRUE(loaded);
    struct Case {
        std::u32string text; // as the editor passes it: no leading blanks, no line ending
        int step;
        bool end;
    };
    const Case cases[] = {
        {U"ElseIf x > 1 Then", 1, true},
        {U"Else If x > 1 Then", 1, true},
        {U"elseif x then ! the rest", 1, true},
        {U"Else", 1, true},
        {U"Elsewhere = 1", 0, false},
        {U"END SUB", 0, true},
        {U"end function", 0, true},
        {U"End If", 0, true},
        {U"IF x THEN PRINT x", 0, false},
        {U"If x Then _", 0, false}, // a one-line If whose statement is on the next line
        {U"If a > 1 And _", 1, false},
        {U"If a$ = \"Then\" Or _ ! the condition goes on", 1, false},
        {U"ElseIf a > 1 Or _", 1, true},
        {U"Else If a > 1 Or _", 1, true},
        {U"a > 1 Then", 0, false}, // the end of a continued condition: its first line opened the block
        {U"Next", 0, true},
        {U"NEXT i", 0, true},
        {U"For i = 1 To 10 ! up to the Next one", 1, false},
        {U"For i = 1 To 3: Print \"Next\"", 1, false},
        {U"For i = 1 To 3: Print i: Next i", 0, false},
        {U"Done:", 0, false},
        {U"SUB Main", 1, false},
        {U"Sub touchUpInside(ctrl AS Button, when AS DOUBLE)", 1, false},
        {U"peripheral AS BLEPeripheral, _", 0, false},
        {U"first AS INTEGER) AS LONG", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextConvert::toUtf8(c.text));
        std::u32string state;
        EXPECT_EQ(definition->IsBlockStart(c.text, U"", state), c.step);
        EXPECT_EQ(definition->IsBlockEnd(c.text, state, state), c.end);
        EXPECT_EQ(state, U"");
    }
}

TEST_F(VuveZIZEDContinuation, ContinuedStatementsReindentAsTheyAreWritten)
{
    ASSERT_TRUE(loaded);
    const std::u32string text = fixtureText();
    ASSERT_FALSE(text.empty());
    for (const std::u32string ending : {U"\n", U"\r", U"\r\n"}) {
        std::u32string converted;
        for (const char32_t c : text)
            converted += c == U'\n' ? ending : std::u32string(1, c);
        Document document(converted);
        const std::vector<int> levels = document.reindent(*definition);
        for (int i = 0; i < document.table.Count(); ++i) {
            const std::u32string line = document.text(i, false);
            const std::u32string words = withoutLeadingBlanks(line);
            if (words.empty())
                continue;
            EXPECT_EQ(levels[static_cast<std::size_t>(i)], static_cast<int>(line.size() - words.size()))
                << "ending " << ending.size() << ", line " << i + 1 << ": " << TextConvert::toUtf8(words);
        }
    }
}

TEST_F(VuveZIZEDContinuation, AContinuedHeaderIsOneSymbolWithoutTheMarker)
{
    ASSERT_TRUE(loaded);
    Document document(fixtureText());
    std::vector<std::pair<int, std::u32string>> found; // line number, type and name
    std::shared_ptr<HighlightContext> open;
    for (int i = 0; i < document.table.Count(); ++i) {
        TextLine& line = *document.table.getLine(i);
        open = line.Highlight(definition.get(), document.buffer, open, 0);
        if (!line.LineSymbols)
            continue;
        for (std::size_t k = 0; k < line.LineSymbols->count(); ++k) {
            const DocumentSymbol& symbol = *line.LineSymbols->valueAt(k);
            found.emplace_back(i + 1, symbol.Type + U" " + symbol.Name);
            EXPECT_EQ(symbol.Offset, 0);
        }
    }
    const std::vector<std::pair<int, std::u32string>> expected = {
        {2, U"class Type Reading"},
        {6, U"method Sub PeripheralInfo(time As Double,"},
        {40, U"method FUNCTION Sum(values() AS INTEGER,"},
        {49, U"method SUB Main"},
        {60, U"method Sub touchUpInside(ctrl AS Button, when AS DOUBLE)"},
    };
    EXPECT_EQ(found, expected);
}

TEST_F(VuveZIZEDContinuation, TheControlReindentsContinuedStatementsInRealAndVisualMode)
{
    ASSERT_TRUE(loaded);
    const std::u32string text = fixtureText();
    ASSERT_FALSE(text.empty());
    // The fixture without its indentation, and with indentation that is all wrong.
    std::u32string bare;
    std::u32string misindented;
    std::vector<int> levels;
    std::size_t start = 0;
    for (int i = 0; start <= text.size(); ++i) {
        const std::size_t end = std::min(text.find(U'\n', start), text.size());
        const std::u32string line = text.substr(start, end - start);
        const std::u32string words = withoutLeadingBlanks(line);
        levels.push_back(static_cast<int>(line.size() - words.size()));
        const std::u32string ending = end < text.size() ? U"\n" : U"";
        bare += words + ending;
        misindented += (i % 3 == 0 ? U"" : i % 3 == 1 ? U"  " : U"\t\t\t") + words + ending;
        start = end + 1;
    }
    auto shared = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(shared->LoadFromXml(QStringLiteral(QUORVEL_SOURCE_DIR "/resources/vuveZIZED.txt")));

    MessageCenter::resetForTests();
    {
        CodeEditor editor;
        editor.setSyntaxDefinition(shared);
        editor.setText(misindented);
        editor.ReindentText();
        EXPECT_EQ(TextConvert::toUtf8(editor.Text()), TextConvert::toUtf8(text));

        editor.setIndentVisually(true);
        EXPECT_EQ(TextConvert::toUtf8(editor.Text()), TextConvert::toUtf8(bare));
        const auto table = editor.private_lines();
        ASSERT_EQ(table->Count(), static_cast<int>(levels.size()));
        for (int i = 0; i < table->Count(); ++i)
            EXPECT_EQ(table->getLine(i)->indent(), levels[static_cast<std::size_t>(i)] * editor.IndentPixels)
                << "line " << i + 1 << ": " << TextConvert::toUtf8(editor.GetLine(i));
    }
    MessageCenter::resetForTests();
}

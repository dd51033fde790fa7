// The default syntax definition the program installs: it loads, and it colours, folds, indents
// and finds the symbols of real vuveZIZED programs.

#include "highlight/HighlightDefinition.h"

#include "platform/CaseFold.h"
#include "platform/TextConvert.h"
#include "textmodel/TextPlaceholder.h"
#include "textmodel/TextSegment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives empty text.
std::u32string readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TextConvert::toU32(QString::fromUtf8(file.readAll()));
}

// Keeps empty lines, so that positions in the result match line numbers in the file, but adds no
// empty line after a final line break: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::u32string> fixtureLines(const char* name)
{
    const std::u32string text = readFile(QStringLiteral(QUORVEL_FIXTURES "/") + QString::fromLatin1(name));
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(U'\n', start)) != std::u32string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // Takes a last line that has no line break; where the text ended with one, start equals the
    // size and nothing is added.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Text of blanks alone becomes empty, which callers take as a blank line. The difference in size
// between the line and the result is the line's indentation in characters.
std::u32string trimmedLeft(const std::u32string& text)
{
    const std::size_t first = text.find_first_not_of(U" \t");
    return first == std::u32string::npos ? std::u32string() : text.substr(first);
}

// Loads the definition once for the whole suite and shares it between the tests, which must
// therefore leave it unchanged. The definition object exists even where loading fails, so each
// test first asserts the loaded flag; without that, context() could answer null and the test would
// go through a null pointer.
class VuveZIZEDDefinition : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        definition = std::make_unique<HighlightDefinition>();
        loaded = definition->LoadFromXml(QStringLiteral(QUORVEL_SOURCE_DIR "/resources/vuveZIZED.txt"));
    }
    // The pointer is static, so without this the definition would live until the static objects
    // are destroyed at program exit.
    static void TearDownTestSuite() { definition.reset(); }

    // Compares names exactly, letter case included, and answers null for an unknown name; callers
    // use the result unchecked, so ask for names the definition is known to hold.
    std::shared_ptr<HighlightContext> context(const std::u32string& name) const
    {
        for (const auto& c : definition->Contexts()) {
            if (c->Name() == name)
                return c;
        }
        return nullptr;
    }

    // The segments of one line, highlighted as a line does it (its ending and one CR appended).
    std::vector<std::shared_ptr<TextSegment>> segments(const std::u32string& line) const
    {
        std::vector<std::shared_ptr<TextSegment>> result;
        std::vector<std::shared_ptr<TextPlaceholder>> placeholders;
        // The checks here are EXPECT and not ASSERT because a fatal assertion needs a function
        // that returns void. A failure is recorded and the segments are still handed back.
        EXPECT_EQ(definition->Highlight(line + U"\n\r", result, placeholders, nullptr), nullptr);
        EXPECT_TRUE(placeholders.empty());
        return result;
    }

    // The look of the text that starts at the first occurrence of `piece`, and whether every
    // character of the piece that is not white space has its colour.
    struct Look {
        Color color = 0;
        bool bold = false;
        bool italic = false;
        bool whole = false;
    };
    Look lookOf(const std::u32string& line, const std::u32string& piece) const
    {
        // Where the piece is not in the line, find() gives npos, which the cast turns into -1 for
        // the check below to catch.
        const int at = static_cast<int>(line.find(piece));
        EXPECT_GE(at, 0) << TextConvert::toUtf8(piece);
        const auto all = segments(line);
        // A segment covers its start offset but not its end offset, so a position on the border of
        // two segments belongs to the later one.
        const auto segmentAt = [&](int offset) -> std::shared_ptr<TextSegment> {
            for (const auto& s : all) {
                if (s->Offset() <= offset && offset < s->EndOffset())
                    return s;
            }
            return nullptr;
        };
        const auto first = segmentAt(at);
        // Without a segment the default look comes back, whose false "whole" makes a case that
        // expects a whole piece fail.
        if (!first)
            return {};
        Look look{first->TextColor, first->Bold, first->Italic, true};
        // Compares colours and not segments, so a piece split into several segments still counts
        // as whole while they share the first one's colour. Spaces are passed over: in "! one
        // square" the colour of the gaps does not matter.
        for (int i = at; i < at + static_cast<int>(piece.size()); ++i) {
            if (line[static_cast<std::size_t>(i)] != U' ' && segmentAt(i)->TextColor != look.color)
                look.whole = false;
        }
        return look;
    }

    static std::unique_ptr<HighlightDefinition> definition;
    static bool loaded;
};

std::unique_ptr<HighlightDefinition> VuveZIZEDDefinition::definition;
bool VuveZIZEDDefinition::loaded = false;

} // namespace

TEST_F(VuveZIZEDDefinition, LoadsAndIsWrittenBackUnchanged)
{
    ASSERT_TRUE(loaded);
    EXPECT_EQ(definition->Name(), U"vuveZIZED");
    EXPECT_TRUE(definition->SupportsCodeBlocks());
    EXPECT_FALSE(definition->CaseSensitive());
    std::vector<std::u32string> names;
    for (const auto& c : definition->Contexts())
        names.push_back(c->Name());
    // The vectors are compared in order, so moving a context within the definition fails here as
    // well as adding or removing one.
    EXPECT_EQ(names, (std::vector<std::u32string>{U"Comment", U"String", U"Number", U"Keyword", U"Function", U"Class", U"Event"}));
    // The file is laid out as the writer lays it out, so saving it unchanged changes no byte.
    EXPECT_EQ(definition->ToXML(), readFile(QStringLiteral(QUORVEL_SOURCE_DIR "/resources/vuveZIZED.txt")));
}

TEST_F(VuveZIZEDDefinition, HoldsTheBuiltInKeywordList)
{
    ASSERT_TRUE(loaded);
    std::vector<std::u32string> words;
    // Each call adds to the same vector, so the count below is the sum over the four contexts;
    // adding a keyword to any of them means changing that number.
    for (const auto& name : {U"Keyword", U"Function", U"Class", U"Event"})
        context(name)->ListKeywords(words);
    EXPECT_EQ(words.size(), 337u);
    // The listed words are patterns, in which a dot is held with a backslash before it: the second
    // one is Graphics\.drawLine. Each word must be found in exactly this spelling and case.
    for (const std::u32string word : {U"PRINT", U"Graphics\\.drawLine", U"Math\\.PI", U"touchUpInside", U"LOG10", U"ZER"})
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << TextConvert::toUtf8(word);
}

TEST_F(VuveZIZEDDefinition, ColoursAProgram)
{
    ASSERT_TRUE(loaded);
    // The expected colours are read from the definition itself, so another choice of colours does
    // not break the test. In return, a mix-up between two contexts of the same colour would go
    // unnoticed.
    const Color keyword = context(U"Keyword")->HighlightColor();
    const Color function = context(U"Function")->HighlightColor();
    const Color classes = context(U"Class")->HighlightColor();
    const Color event = context(U"Event")->HighlightColor();
    const Color comment = context(U"Comment")->HighlightColor();
    const Color string = context(U"String")->HighlightColor();
    const Color number = context(U"Number")->HighlightColor();
    const Color plain = definition->DefaultColor();

    struct Case {
        std::u32string line;
        std::u32string piece;
        Color color;
        bool whole;
    };
    // lookOf() takes the first occurrence of the piece, so a new case needs a piece that does not
    // occur earlier in its line, not even inside another word.
    const Case cases[] = {
        {U"\tPrint \"Area: \"; CircleArea(2.5)", U"Print", keyword, true},
        {U"\tprint x", U"print", keyword, true}, // letter case does not matter
        {U"\tPrint \"Area: \"; CircleArea(2.5)", U"\"Area: \"", string, true},
        {U"\tPrint \"Area: \"; CircleArea(2.5)", U"CircleArea", plain, true},
        {U"\tPrint \"Area: \"; CircleArea(2.5)", U"2.5", number, true},
        {U"\tGraphics.drawLine(left, top, left + side, top)", U"Graphics.drawLine", classes, true},
        {U"\tGraphics.drawLine(left, top, left + side, top)", U"top", plain, true},
        {U"Sub DrawBox(side As Integer) ! one square", U"! one square", comment, true},
        {U"Sub DrawBox(side As Integer) ! one square", U"Integer", keyword, true},
        {U"REM Control flow", U"REM Control flow", comment, true},
        {U"\tPrint \"label \"\"go!\"\"\"", U"go!", string, true}, // a "!" inside a string is no comment
        {U"\tx = 1.5E3 + .25 + 42", U"1.5E3", number, true},
        {U"\tx = 1.5E3 + .25 + 42", U".25", number, true},
        {U"\tx = 1.5E3 + .25 + 42", U"42", number, true},
        {U"\tx2 = LOG10(y)", U"x2", plain, true}, // digits in a name are no number
        {U"\tx2 = LOG10(y)", U"LOG10", function, true},
        {U"\ts$ = CHR$(65)", U"CHR", function, true},
        {U"Sub touchUpInside(ctrl As Button, time As Double)", U"touchUpInside", event, true},
        {U"Sub touchUpInside(ctrl As Button, time As Double)", U"Button", classes, true},
        {U"\tz = Math.PI * r", U"Math.PI", classes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextConvert::toUtf8(c.line) + " / " + TextConvert::toUtf8(c.piece));
        const Look look = lookOf(c.line, c.piece);
        EXPECT_EQ(look.color, c.color);
        EXPECT_EQ(look.whole, c.whole);
    }
    EXPECT_TRUE(lookOf(U"\tPrint x", U"Print").bold);
    EXPECT_TRUE(lookOf(U"! TODO react", U"react").italic);
    // Checking "whole" too makes sure that all four letters share the tag's colour, not the first
    // alone.
    const Look tag = lookOf(U"! TODO react", U"TODO");
    EXPECT_TRUE(tag.bold);
    EXPECT_TRUE(tag.whole);

    // The line ending stays apart from a comment that runs to the end of the line.
    const auto commentLine = segments(U"! note");
    // The index below counts back two from the end, so there must be at least two segments. The
    // line ending comes second to last because segments() appends a CR after it.
    ASSERT_GE(commentLine.size(), 2u);
    EXPECT_EQ(commentLine[commentLine.size() - 2]->Type, TextSegment::TypeEndOfLine);
}

TEST_F(VuveZIZEDDefinition, HighlightsEveryFixtureLineWithoutError)
{
    ASSERT_TRUE(loaded);
    for (const char* name : {"shapes.bas", "control.bas"}) {
        for (const std::u32string& line : fixtureLines(name)) {
            const auto result = segments(line);
            // The segments must cover the line without gap or overlap: each starts where the one
            // before ended, from 0 on. The last must end two past the line's length, for the
            // appended line ending and CR, so a line of 7 characters ends at 9 and an empty one at
            // 2.
            int at = 0;
            for (const auto& s : result) {
                EXPECT_EQ(s->Offset(), at);
                at = s->EndOffset();
            }
            EXPECT_EQ(at, static_cast<int>(line.size()) + 2);
        }
    }
}

TEST_F(VuveZIZEDDefinition, FindsDefinitionsAsTheJumpToADefinitionLooksForThem)
{
    ASSERT_TRUE(loaded);
    std::vector<std::pair<std::u32string, std::u32string>> found;
    for (const char* name : {"shapes.bas", "control.bas"}) {
        for (const std::u32string& line : fixtureLines(name)) {
            // A line that defines nothing gives no table. One that does must give exactly one
            // symbol, starting at the line's first character.
            if (const auto table = definition->ScanSymbols(line + U"\n\r")) {
                ASSERT_EQ(table->count(), 1u);
                found.emplace_back(table->valueAt(0)->Type, table->valueAt(0)->Name);
                EXPECT_EQ(table->valueAt(0)->Offset, 0);
            }
        }
    }
    // The order is that of the lines, with all of shapes.bas before control.bas. A definition
    // added to a fixture needs its entry at the matching place here, and the checks by index
    // further down move with it.
    const std::vector<std::pair<std::u32string, std::u32string>> expected = {
        {U"class", U"Type Point"},
        {U"method", U"Sub Main()"},
        {U"method", U"Sub DrawBox(left As Integer, top As Integer, side As Integer)"}, // the comment is left out
        {U"method", U"Function CircleArea (radius As Single) As Single"},
        {U"method", U"Sub Classify(n As Integer)"},
        {U"method", U"Function Countdown(start As Integer) As Integer"},
        {U"method", U"Sub touchUpInside(ctrl As Button, time As Double)"},
    };
    EXPECT_EQ(found, expected);
    // The names hold what the jump to a definition searches: "Sub name(" or "Function name ".
    EXPECT_NE(found[2].second.find(U"Sub DrawBox("), std::u32string::npos);
    // This fixture line has a space before its parenthesis, and the name must keep it, since the
    // search for a function ends in a space where that for a Sub ends in a parenthesis.
    EXPECT_NE(found[3].second.find(U"Function CircleArea "), std::u32string::npos);
}

TEST_F(VuveZIZEDDefinition, BlockMarkersReproduceTheFixturesIndentation)
{
    ASSERT_TRUE(loaded);
    // Indent every line from the markers alone, as the editor does: a block end takes the
    // indentation of the line that opened its block, any other line that of the line before
    // plus that line's block step. The fixtures are indented by hand with one tab per level.
    for (const char* name : {"shapes.bas", "control.bas"}) {
        // Works as a stack, the innermost block last. For a Sub at indentation 0 with step 1, 0 is
        // pushed and the next line is expected at 0 + 1 = 1; the End Sub then pops the 0 and takes
        // it as its own indentation.
        std::vector<int> openers; // indentation of the open blocks' first lines
        int previousIndent = 0;
        int previousStep = 0;
        int lineNumber = 0;
        for (const std::u32string& line : fixtureLines(name)) {
            ++lineNumber;
            const std::u32string text = trimmedLeft(line);
            // Blank lines leave the previous indentation and step alone, so an empty line inside a
            // block does not change what is expected of the next one.
            if (text.empty())
                continue;
            SCOPED_TRACE(std::string(name) + ":" + std::to_string(lineNumber) + " " + TextConvert::toUtf8(text));
            std::u32string state;
            // The state that the start rule leaves is handed on to the end rule, which writes its
            // own result over it. It must be empty after both, as each line here is judged from an
            // empty state.
            const int step = definition->IsBlockStart(text, U"", state);
            const bool end = definition->IsBlockEnd(text, state, state);
            EXPECT_EQ(state, U"");
            int indent = previousIndent + previousStep;
            if (end) {
                // Must come before back(), which is undefined on an empty vector.
                ASSERT_FALSE(openers.empty()) << "a block end without its start";
                indent = openers.back();
                openers.pop_back();
            }
            // Pushed after the pop above, so that a line which both ends a block and starts one
            // closes the old block first and then opens the new one at the same indentation.
            if (step != 0)
                openers.push_back(indent);
            // Counts the characters stripped from the left, which equals the level because a level
            // is a single tab.
            EXPECT_EQ(indent, static_cast<int>(line.size() - text.size()));
            previousIndent = indent;
            previousStep = step;
        }
        // An indentation left over means that some block start had no matching end.
        EXPECT_TRUE(openers.empty()) << name << ": blocks left open";
    }
}

TEST_F(VuveZIZEDDefinition, SingleLineStatementsOpenNoBlock)
{
    ASSERT_TRUE(loaded);
    std::u32string state;
    // The number is the step for the next line. An If opens a block when nothing but a comment
    // follows its Then; a "Then" or "!" in quotes counts as neither. A For closed by its Next on
    // the same line opens none, and "type As Integer" is a field called type, not a Type block.
    const std::pair<std::u32string, int> starts[] = {
        {U"If x > 1 Then Print \"big\"", 0},
        {U"If x > 1 Then", 1},
        {U"if x > 1 then ! note", 1},
        {U"If a$ = \"!\" Then", 1},
        {U"If a$ = \"Then\" Then Print a$", 0},
        {U"For i = 1 To 3: Print i: Next i", 0},
        {U"For i = 1 To 3", 1},
        {U"Select Case n", 1},
        {U"Type Point", 1},
        {U"type As Integer", 0},
        {U"End", 0},
        {U"Exit Sub", 0},
    };
    for (const auto& [text, step] : starts)
        EXPECT_EQ(definition->IsBlockStart(text, U"", state), step) << TextConvert::toUtf8(text);
    // Ends are recognised in any letter case, with or without something after them. Else and Case
    // count as ends too, because they close the branch before them.
    for (const std::u32string text : {U"End Sub", U"end if", U"EndIf", U"Else", U"Wend", U"Loop Until x", U"Next i", U"Case 2"})
        EXPECT_TRUE(definition->IsBlockEnd(text, U"", state)) << TextConvert::toUtf8(text);
    // The end word must stand as a word of its own outside quotes: Endless and Nextvalue merely
    // begin with one, and a bare End names no block to close.
    for (const std::u32string text : {U"End", U"Print \"End Sub\"", U"Endless = 1", U"Nextvalue = 2"})
        EXPECT_FALSE(definition->IsBlockEnd(text, U"", state)) << TextConvert::toUtf8(text);
    // A trailing " _" continues the statement on the next line, one step in.
    EXPECT_EQ(definition->IsLineContinuation(U"x = 1 _\n"), 1);
    // Without a blank before it the underscore belongs to the name a_, so the statement does not
    // go on.
    EXPECT_EQ(definition->IsLineContinuation(U"x = a_\n"), 0);
}

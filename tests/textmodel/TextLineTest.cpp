/*
 * Checks how a text line splits itself into segments, plainly or through a highlight definition,
 * and how it answers for placeholders, widths, symbols, indentation state and adopted attributes.
 * Many tests put text into the fixture's gap buffer, build a line over it, run ParseLine or
 * Highlight with that same buffer and compare the resulting segments as tuples. Others fill the
 * segment lists by hand, so that widths and offsets are known exactly. Segment offsets count from
 * the start of the line, while the placeholder lookups and the appended ranges use document
 * offsets.
 */
#include "textmodel/TextLine.h"

#include "highlight/HighlightDefinition.h"
#include "highlight/SymbolTable.h"
#include "textmodel/CharSelection.h"
#include "textmodel/GapBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Opens the line's protected segment lists and plain split to the tests.
class TextLineProbe : public TextLine {
public:
    using TextLine::TextLine;
    using TextLine::ParseLine;
    using TextLine::placeholders;
    using TextLine::words;
};

using Segments = std::vector<std::tuple<int, int, int>>; // kind, offset, length

// Flattens the segments to plain tuples so that one EXPECT_EQ compares the whole list by value;
// comparing the shared pointers would compare identity.
Segments segmentsOf(const TextLine& line)
{
    Segments result;
    for (const auto& s : line.segments())
        result.emplace_back(s->Type, s->Offset(), s->Length());
    return result;
}

class TextLineTest : public ::testing::Test {
protected:
    // A line over the whole buffer text.
    TextLineProbe lineOver(const std::u32string& text, int delimiterLength = 0)
    {
        // This replaces the text for the whole fixture, so a line built by an earlier call no
        // longer matches the buffer; finish highlighting one line before making the next.
        buffer.setText(text);
        // The length counts UTF-32 code points and includes the line end: "a b\n" gives 4, with a
        // delimiter length of 1.
        return TextLineProbe(0, static_cast<int>(text.size()), delimiterLength, 4, 0, -1);
    }

    GapBuffer buffer;
};

} // namespace

TEST_F(TextLineTest, NewLineState)
{
    // The six arguments all differ, so a mixed-up pair of constructor parameters cannot go
    // unnoticed.
    const TextLine line(5, 3, 1, 4, 2, 7);
    EXPECT_EQ(line.Offset(), 5);
    EXPECT_EQ(line.Length(), 3);
    EXPECT_EQ(line.delimiterLength, 1);
    EXPECT_EQ(line.indent(), 2);
    EXPECT_EQ(line.continuedFromLine(), 7);
    EXPECT_TRUE(line.visible());
    EXPECT_FALSE(line.folded);
    EXPECT_FALSE(line.isDirty);
    EXPECT_EQ(line.Width, 0);
    EXPECT_EQ(line.Context, nullptr);
    EXPECT_EQ(line.LineSymbols, nullptr);
    // The attributes exist from construction on, unlike Context and LineSymbols, which start out
    // null.
    EXPECT_NE(line.getAttributes(), nullptr);
    EXPECT_TRUE(line.segments().empty());
}

TEST_F(TextLineTest, PlainSplit)
{
    struct Case {
        std::u32string text;
        Segments expected;
    };
    // Kind 0 is text, 1 a space, 2 a tab and 3 a line end. Blanks are not merged: the two spaces
    // of the first case give two segments of length 1. "\r\n" is one segment of length 2, but
    // "\n\r" is two line ends of length 1 each.
    const Case cases[] = {
        {U"a  b\tc\r\n", {{0, 0, 1}, {1, 1, 1}, {1, 2, 1}, {0, 3, 1}, {2, 4, 1}, {0, 5, 1}, {3, 6, 2}}},
        {U"abc", {{0, 0, 3}}},
        {U"", {}},
        {U"\n\r", {{3, 0, 1}, {3, 1, 1}}},
        {U"word \r", {{0, 0, 4}, {1, 4, 1}, {3, 5, 1}}},
    };
    for (const Case& c : cases) {
        TextLineProbe line = lineOver(c.text);
        line.ParseLine(buffer, 0x123456);
        EXPECT_EQ(segmentsOf(line), c.expected);
        for (const auto& s : line.segments()) {
            EXPECT_EQ(s->TextColor, 0x123456u);
            EXPECT_FALSE(s->HasBackgroundColor);
            // Splitting measures nothing; -1 stands for a width still to be worked out.
            EXPECT_EQ(s->Width, -1);
        }
    }
}

TEST_F(TextLineTest, HighlightWithoutDefinitionIsThePlainSplit)
{
    TextLineProbe line = lineOver(U"a b\n", 1);
    const auto context = std::make_shared<HighlightContext>(false, false);
    // The context is set before the call so that the last check can tell that a null definition
    // leaves it in place.
    line.Context = context;
    EXPECT_EQ(line.Highlight(nullptr, buffer, nullptr, 0xFF0000), nullptr);
    EXPECT_EQ(segmentsOf(line), (Segments{{0, 0, 1}, {1, 1, 1}, {0, 2, 1}, {3, 3, 1}}));
    EXPECT_EQ(line.segments()[0]->TextColor, 0xFF0000u);
    EXPECT_FALSE(line.isHighlighted());
    EXPECT_EQ(line.Context, context);
}

TEST_F(TextLineTest, HighlightOfAnEmptyLineKeepsItsContext)
{
    HighlightDefinition definition;
    TextLineProbe line = lineOver(U"");
    const auto context = std::make_shared<HighlightContext>(false, false);
    line.Context = context;
    // Without characters there is nothing to match, so even with a definition the line does not
    // count as highlighted.
    EXPECT_EQ(line.Highlight(&definition, buffer, nullptr, 0), nullptr);
    EXPECT_EQ(line.Context, context);
    EXPECT_TRUE(line.segments().empty());
    EXPECT_EQ(line.LineSymbols, nullptr);
    EXPECT_FALSE(line.isHighlighted());
}

TEST_F(TextLineTest, HighlightWithDefinitionDropsTheExtraCarriageReturnAndScansSymbols)
{
    HighlightDefinition definition;
    auto kind = std::make_shared<SymbolsDefinition>();
    kind->setType(U"function");
    // The pattern finds "sub main" in the first line below and nothing in the second, which gives
    // one line with a symbol and one without.
    kind->setEntryRegex(U"sub \\w+");
    definition.addSymbol(kind);

    TextLineProbe line = lineOver(U"sub main\n", 1);
    line.Highlight(&definition, buffer, nullptr, 0);
    EXPECT_TRUE(line.isHighlighted());
    // The lengths of "sub main\n" must add up to 9; a sum of 10 would mean that the carriage
    // return added for matching had stayed in a segment.
    int covered = 0;
    for (const auto& s : line.segments())
        covered += s->Length();
    EXPECT_EQ(covered, line.Length()); // the segments cover the line, not the appended CR
    ASSERT_NE(line.LineSymbols, nullptr);
    EXPECT_TRUE(line.hasSymbols());

    TextLineProbe plain = lineOver(U"nothing here", 0);
    plain.Highlight(&definition, buffer, nullptr, 0);
    EXPECT_FALSE(plain.hasSymbols());
}

namespace {

std::shared_ptr<HighlightContext> entryContext(const std::u32string& pattern)
{
    auto c = std::make_shared<HighlightContext>(false, true);
    c->setName(U"c");
    // This colour differs from the default colours the tests hand to Highlight, so a segment's
    // colour tells whether the context matched.
    c->setHighlightColor(0x0000AA);
    c->setEntryRegEx(pattern);
    return c;
}

std::unique_ptr<HighlightDefinition> withContext(const std::u32string& pattern)
{
    auto d = std::make_unique<HighlightDefinition>();
    d->addContext(entryContext(pattern));
    return d;
}

std::unique_ptr<HighlightDefinition> withPlaceholders(const std::u32string& pattern)
{
    auto d = std::make_unique<HighlightDefinition>();
    auto p = std::make_shared<HighlightContext>(false, false);
    p->isPlaceholder = true;
    p->setEntryRegEx(pattern);
    // One context object serves both as the definition's placeholder context and as an entry of
    // its context list, so the flag and pattern set above hold for both.
    d->setPlaceholderContextDef(p);
    d->addContext(p);
    return d;
}

// The segments follow one another from the line's first character to its last (its own line end
// included), and every placeholder, label and all, lies inside the line.
void expectSegmentsCoverTheLine(const TextLine& line)
{
    // The running end is where the next segment must begin: a larger offset is a gap, a smaller
    // one an overlap. An empty segment would slip through that comparison, hence the separate
    // check for a positive length.
    int at = 0;
    for (const auto& s : line.segments()) {
        EXPECT_EQ(s->Offset(), at) << "gap or overlap";
        EXPECT_GT(s->Length(), 0);
        at = s->EndOffset();
    }
    EXPECT_EQ(at, line.Length());
    for (const auto& p : line.placeholderList()) {
        // std::find compares shared pointers, so the placeholder must be the very object held in
        // the segment list, not an equal copy.
        EXPECT_NE(std::find(line.segments().begin(), line.segments().end(), p), line.segments().end());
        EXPECT_LE(p->EndOffset(), line.Length());
        EXPECT_GE(p->textRange.Offset(), 0);
        EXPECT_LE(p->textRange.EndOffset(), line.Length());
    }
}

} // namespace

TEST_F(TextLineTest, HighlightedSegmentsCoverExactlyTheLine)
{
    struct Case {
        const char* what;
        std::unique_ptr<HighlightDefinition> definition;
        std::u32string text;
        int delimiterLength;
    };
    // On "x" the pattern ".." takes the letter and the added carriage return; on "xyz" it takes
    // "xy", then "z" with the return. \K moves the reported start past the quote, so the match
    // begins later than where it was found. (*COMMIT) makes the search give up when b fails after
    // a, without trying later starts. The nested repeat over 30 letters backtracks exponentially,
    // since the ! keeps b from following an a.
    Case cases[] = {
        {"placeholder reaching into the added line end", withPlaceholders(U".."), U"x", 0},
        {"placeholder after another one", withPlaceholders(U".."), U"xyz", 0},
        {"match that starts after a reset start", withContext(U"'\\K.*"), U"'abc", 0},
        {"the same before a line end", withContext(U"'\\K.*"), U"'abc\r\n", 2},
        {"search that commits and fails", withContext(U"a(*COMMIT)b"), U"ac", 0},
        {"match limit", withContext(U"(a+)+b"), std::u32string(30, U'a') + U"!b", 0},
        {"no pattern at all", std::make_unique<HighlightDefinition>(), U"a b", 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextLineProbe line = lineOver(c.text, c.delimiterLength);
        ASSERT_NO_THROW(line.Highlight(c.definition.get(), buffer, nullptr, 0));
        // A search that finds nothing or fails still counts as highlighted, and so does a
        // definition without contexts; compare the pattern that cannot be compiled, further down.
        EXPECT_TRUE(line.isHighlighted());
        expectSegmentsCoverTheLine(line);
    }

    // The placeholder is cut at the line's end, not dropped with the added carriage return.
    TextLineProbe last = lineOver(U"x");
    const auto dots = withPlaceholders(U"..");
    last.Highlight(dots.get(), buffer, nullptr, 0);
    // The size is asserted rather than expected because the next lines read element 0.
    ASSERT_EQ(last.placeholderList().size(), 1u);
    EXPECT_EQ(last.placeholderList()[0]->Length(), 1);
    EXPECT_EQ(last.segments().front(), last.placeholderList()[0]);
}

// A mark, or anything else that carries a grapheme cluster on, goes with the segment of the letter
// it stands on, in that segment's colour, wherever the highlighter's runs end; so does the rest of
// an emoji sequence. A mark after a blank, standing on no letter, opens its segment as before, and
// a placeholder keeps its edges.
TEST_F(TextLineTest, NoSegmentStartsInsideAClusterOfLetterAndMarks)
{
    struct Case {
        const char* what;
        std::unique_ptr<HighlightDefinition> definition;
        std::u32string text;
        Segments expected;
    };
    // Lengths count code points. "Print" ends at 5 and takes the accent, giving 6; the quoted text
    // ends at 4 and takes two marks, also 6. The emoji sequence is two emoji and a joiner, the
    // conjunct two letters and a virama, so both give 3. After "x " the space keeps its length of
    // 1 and the mark opens a text segment at 2 that takes in the y. Kind 4 is a placeholder: it
    // ends at 5, and the mark opens the next segment together with the a.
    Case cases[] = {
        {"a mark after a keyword", withContext(U"\\bPrint\\b"), U"Print\u0301 x",
         {{0, 0, 6}, {1, 6, 1}, {0, 7, 1}}},
        {"two marks after a closing quote", withContext(U"\"[^\"]*\""), U"\"ab\"\u0301\u0323;",
         {{0, 0, 6}, {0, 6, 1}}},
        {"a run of nothing but marks", withContext(U"\\d"), U"1\u0301\u0302 ", {{0, 0, 3}, {1, 3, 1}}},
        {"an emoji sequence cut by a run", withContext(U"\\x{1F468}"), U"\U0001F468\u200D\U0001F469!",
         {{0, 0, 3}, {0, 3, 1}}},
        {"a conjunct cut after its virama", withContext(U"\\x{0915}\\x{094D}"), U"\u0915\u094D\u0937 ",
         {{0, 0, 3}, {1, 3, 1}}},
        {"a mark after a space", withContext(U"x"), U"x \u0301y", {{0, 0, 1}, {1, 1, 1}, {0, 2, 2}}},
        {"a mark after a placeholder", withPlaceholders(U"<#x#>"), U"<#x#>\u0301a",
         {{4, 0, 5}, {0, 5, 2}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextLineProbe line = lineOver(c.text);
        line.Highlight(c.definition.get(), buffer, nullptr, 0x000001);
        EXPECT_EQ(segmentsOf(line), c.expected);
    }
    // The tuples above carry no colour, so the colour of a joined mark needs its own check:
    // 0x0000AA comes from the context, 0x000001 would be the default.
    TextLineProbe marked = lineOver(U"Print\u0301 x");
    const auto keyword = withContext(U"\\bPrint\\b");
    marked.Highlight(keyword.get(), buffer, nullptr, 0x000001);
    EXPECT_EQ(marked.segments()[0]->TextColor, 0x0000AAu) << "the mark takes the keyword's colour";
}

TEST_F(TextLineTest, PatternThatCannotBeCompiledLeavesThePlainSplit)
{
    // A file with such a pattern is refused, but a definition built in code can hold one; the
    // caret line is highlighted in the middle of an edit, where nothing may be raised.
    const auto definition = withContext(U"(unclosed");
    TextLineProbe line = lineOver(U"a b\n", 1);
    ASSERT_NO_THROW(line.Highlight(definition.get(), buffer, nullptr, 0x00FF00));
    // The outcome is the same as with a null definition: plain segments in the default colour, and
    // a line that does not count as highlighted.
    EXPECT_FALSE(line.isHighlighted());
    EXPECT_EQ(segmentsOf(line), (Segments{{0, 0, 1}, {1, 1, 1}, {0, 2, 1}, {3, 3, 1}}));
    EXPECT_EQ(line.segments()[0]->TextColor, 0x00FF00u);
}

TEST_F(TextLineTest, TabWidthSetsTheTabTextAndForgetsWidths)
{
    TextLineProbe line = lineOver(U"a\tb");
    line.ParseLine(buffer, 0);
    // The 7 plays the part of an earlier measurement; setTabWidth must put all segments back to
    // -1, those of the letters as well as the tab's.
    for (const auto& s : line.words)
        s->Width = 7;
    line.setTabWidth(4);
    EXPECT_EQ(line.tabText(), U"    ");
    for (const auto& s : line.segments())
        EXPECT_EQ(s->Width, -1);
    // A width of 0 is accepted and gives an empty tab text.
    line.setTabWidth(0);
    EXPECT_EQ(line.tabText(), U"");
}

TEST_F(TextLineTest, CharToDisplayAt)
{
    const TextLineProbe line = lineOver(U"x \t\r");
    EXPECT_EQ(line.CharToDisplayAt(buffer, 0, false), U"x");
    EXPECT_EQ(line.CharToDisplayAt(buffer, 1, false), U" ");
    EXPECT_EQ(line.CharToDisplayAt(buffer, 2, false), U"    ");
    // The flag decides how a line end is shown: as a pilcrow when true, as an empty string when
    // false.
    EXPECT_EQ(line.CharToDisplayAt(buffer, 3, true), U"\u00B6");
    EXPECT_EQ(line.CharToDisplayAt(buffer, 3, false), U"");
}

TEST_F(TextLineTest, SegmentUnderAPosition)
{
    TextLineProbe line(0, 2, 0, 4, 0, -1);
    EXPECT_EQ(line.LocalSegmentForXPos(3), nullptr);
    line.words.push_back(std::make_shared<TextSegment>(0, 1, 0, 0, 0, false, false, false));
    line.words.push_back(std::make_shared<TextSegment>(1, 1, 0, 0, 0, false, false, false));
    line.words[0]->Width = 10;
    line.words[1]->Width = 20;
    // Widths of 10 and 20 place the segments at 0 to 10 and 10 to 30. The right edge counts as
    // inside, so 10 is still the first segment. A position past the end, such as 31, gives the
    // last segment, and so does a negative one.
    EXPECT_EQ(line.LocalSegmentForXPos(10), line.words[0]);
    EXPECT_EQ(line.LocalSegmentForXPos(11), line.words[1]);
    EXPECT_EQ(line.LocalSegmentForXPos(31), line.words[1]);
    EXPECT_EQ(line.LocalSegmentForXPos(-5), line.words[1]);
}

TEST_F(TextLineTest, PlaceholderLookupsAreStrict)
{
    TextLineProbe line(100, 20, 0, 4, 0, -1);
    EXPECT_EQ(line.NextPlaceholderFromOffset(0), nullptr);
    // At 5 in a line that starts at 100, the placeholder spans 105 to 109 in the document. Both
    // ends are excluded, so 106 finds it while 105 and 109 do not. The search for the next one
    // wants a start beyond the given offset: 104 finds it, 105 does not, so a caller can step on
    // from a placeholder's start without meeting it again.
    auto placeholder = std::make_shared<TextPlaceholder>(5, 4, 6, 2, 0, 0, false, false, false);
    line.placeholders.push_back(placeholder);
    line.words.push_back(placeholder);
    EXPECT_TRUE(line.HasPlaceholders());
    EXPECT_EQ(line.PlaceholderForOffset(105), nullptr);
    EXPECT_EQ(line.PlaceholderForOffset(106), placeholder);
    EXPECT_EQ(line.PlaceholderForOffset(109), nullptr);
    EXPECT_EQ(line.NextPlaceholderFromOffset(104), placeholder);
    EXPECT_EQ(line.NextPlaceholderFromOffset(105), nullptr);
}

TEST_F(TextLineTest, HighlightedWordsAppendOnlySegmentsWithABackground)
{
    TextLineProbe line(50, 10, 0, 4, 0, -1);
    line.words.push_back(std::make_shared<TextSegment>(0, 2, 0, 0, 0, false, false, false));
    line.words.push_back(std::make_shared<TextSegment>(2, 3, 0, 0, 0xFFEE00, false, false, false));
    // The list starts with one entry to show that ranges are appended, not replaced. The segment
    // with background 0 is skipped; the other, at 2 in a line at 50, becomes a range at 52 whose
    // first and last line are the index passed in.
    std::vector<std::shared_ptr<CharSelection>> ranges{std::make_shared<CharSelection>(0, 1, 0, 0, 1)};
    line.AppendHighlightedWords(ranges, 4);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1]->Offset(), 52);
    EXPECT_EQ(ranges[1]->Length(), 3);
    EXPECT_EQ(ranges[1]->StartLine, 4);
    EXPECT_EQ(ranges[1]->EndLine, 4);
    EXPECT_EQ(ranges[1]->SelectionColor, 0xFFEE00u);
}

TEST_F(TextLineTest, LengthChangeMarksTheLineDirty)
{
    TextLine line(0, 3, 0, 4, 0, -1);
    // Setting the length it already has is no change and must not mark the line.
    line.setLength(3);
    EXPECT_FALSE(line.isDirty);
    line.setLength(4);
    EXPECT_TRUE(line.isDirty);
}

TEST_F(TextLineTest, IndentationStateAndBlockMarks)
{
    HighlightDefinition definition;
    BlockMarker start;
    start.pattern.setPattern(U"^begin");
    start.indent = 1;
    start.hasNewState = true;
    start.newState = U"inner";
    // Markers are filed under the indentation state they apply in. In "begin end" the first match
    // switches to the inner state, and that brings the end marker into play on the same line.
    definition.blockStartDef().set(U"", {start});
    BlockMarker end;
    end.pattern.setPattern(U"end$");
    end.hasNewState = true;
    end.newState = U"";
    definition.blockEndDef().set(U"inner", {end});

    TextLine line(0, 9, 0, 4, 0, -1);
    line.UpdateIndentationState(definition, U"", U"begin end");
    EXPECT_TRUE(line.isBlockStart());
    EXPECT_TRUE(line.isBlockEnd());
    EXPECT_EQ(line.blockIndentation(), 1);
    EXPECT_EQ(line.IndentationStateOut(), U"");
    // The start marker switched the state and the end marker switched it back: still a change.
    EXPECT_TRUE(line.ChangedIndentStateAndReset());
    // Reading the flag clears it, so a second call with no update in between reports no change.
    EXPECT_FALSE(line.ChangedIndentStateAndReset());

    line.UpdateIndentationState(definition, U"", U"begin");
    EXPECT_EQ(line.IndentationStateOut(), U"inner");
    EXPECT_TRUE(line.ChangedIndentStateAndReset());
    // This repeats the previous update, so the outgoing state stays as it was and no change is
    // reported.
    line.UpdateIndentationState(definition, U"", U"begin");
    EXPECT_FALSE(line.ChangedIndentStateAndReset());

    // An empty line still records the state it is entered with.
    TextLine empty(0, 0, 0, 4, 0, -1);
    empty.UpdateIndentationState(definition, U"inner", U"");
    EXPECT_EQ(empty.IndentationStateIn(), U"inner");
    EXPECT_FALSE(empty.isBlockStart());
}

TEST_F(TextLineTest, BlockStartNeedsAnIndentStep)
{
    TextLine line(0, 3, 0, 4, 0, -1);
    // Setting the flag is not enough on a line without block indentation; the start marker with an
    // indent of 1 in the test above did make isBlockStart true.
    line.setIsBlockStart(true);
    EXPECT_FALSE(line.isBlockStart());
}

TEST_F(TextLineTest, AdoptLineCarriesAttributesAndIndentationState)
{
    TextLine old(0, 3, 1, 4, 0, 5);
    // The test looks at whether the icon is null, so the pixels can stay uninitialised.
    old.setIcon(QImage(2, 2, QImage::Format_RGB32));
    old.setIsBlockEnd(true);
    old.folded = true;
    TextLine successor(0, 2, 1, 4, 3, -1);
    successor.AdoptLine(old);
    // Both lines end up holding the same attributes object, and the icon arrives with it. The
    // block end mark and the continued-from line also come from the old line, while the successor
    // keeps its own indent of 3 and stays unfolded.
    EXPECT_EQ(successor.getAttributes(), old.getAttributes());
    EXPECT_FALSE(successor.icon().isNull());
    EXPECT_TRUE(successor.isBlockEnd());
    EXPECT_EQ(successor.continuedFromLine(), 5);
    EXPECT_EQ(successor.indent(), 3);
    EXPECT_FALSE(successor.folded);
}

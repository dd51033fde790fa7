#include "highlight/HighlightDefinition.h"

#include "platform/RegexException.h"
#include "textmodel/TextPlaceholder.h"
#include "textmodel/TextSegment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// What a test compares of a segment: place, kind and colours.
struct Seg {
    int offset;
    int length;
    int type;
    Color color;
    Color background = 0;
    bool operator==(const Seg& o) const
    {
        return std::tie(offset, length, type, color, background) == std::tie(o.offset, o.length, o.type, o.color, o.background);
    }
};

std::ostream& operator<<(std::ostream& out, const Seg& s)
{
    return out << "{" << s.offset << "," << s.length << ",kind " << s.type << ",#" << std::hex << s.color << ",bg #"
               << s.background << std::dec << "}";
}

constexpr Color Default = 0x111111;
constexpr Color Keyword = 0x0000AA;
constexpr Color Block = 0x00AA00;
constexpr Color BlockBack = 0xEEEEEE;

struct Result {
    std::vector<std::shared_ptr<TextSegment>> segments;
    std::vector<std::shared_ptr<TextPlaceholder>> placeholders;
    std::shared_ptr<HighlightContext> open;

    std::vector<Seg> table() const
    {
        std::vector<Seg> out;
        for (const auto& s : segments)
            out.push_back({s->Offset(), s->Length(), s->Type, s->TextColor, s->BackgroundColor});
        return out;
    }
};

// Highlights as a line does (the line's text plus one CR) and checks what every caller relies
// on: the segments cover the text in order, and the added CR has the last segment to itself.
Result highlight(const HighlightDefinition& definition, const std::u32string& line,
                 const std::shared_ptr<HighlightContext>& start = nullptr)
{
    Result r;
    const std::u32string text = line + U"\r";
    r.open = definition.Highlight(text, r.segments, r.placeholders, start);
    int at = 0;
    for (const auto& s : r.segments) {
        EXPECT_EQ(s->Offset(), at) << "gap or overlap before a segment";
        EXPECT_GT(s->Length(), 0);
        at = s->EndOffset();
    }
    EXPECT_EQ(at, static_cast<int>(text.size())) << "segments do not reach the end";
    if (!r.segments.empty()) {
        EXPECT_EQ(r.segments.back()->Offset(), static_cast<int>(line.size()));
        EXPECT_EQ(r.segments.back()->Length(), 1);
    }
    return r;
}

std::shared_ptr<HighlightContext> context(const std::u32string& name, Color color, bool caseSensitive = false)
{
    auto c = std::make_shared<HighlightContext>(caseSensitive, true);
    c->setName(name);
    c->setHighlightColor(color);
    return c;
}

std::shared_ptr<HighlightContext> keywordContext()
{
    auto k = context(U"keywords", Keyword);
    k->addKeyword(U"if");
    k->addKeyword(U"then");
    return k;
}

std::shared_ptr<HighlightContext> blockContext()
{
    auto c = context(U"comment", Block);
    c->setStartRegEx(U"<<");
    c->setEndRegEx(U">>");
    c->setBackgroundColor(BlockBack);
    return c;
}

std::shared_ptr<HighlightContext> placeholderContext(Color color)
{
    auto p = std::make_shared<HighlightContext>(false, false);
    p->setName(U"Placeholders");
    p->isPlaceholder = true;
    p->setEntryRegEx(U"<#([^#]*)#>");
    p->setHighlightColor(color);
    return p;
}

// The ordinary example: white space, the keywords if and then, and numbers.
std::unique_ptr<HighlightDefinition> example()
{
    auto d = std::make_unique<HighlightDefinition>();
    d->setDefaultColor(Default);
    d->addContext(keywordContext());
    auto numbers = context(U"numbers", 0x990000);
    numbers->setEntryRegEx(U"[0-9]+");
    d->addContext(numbers);
    return d;
}

} // namespace

// ---------------------------------------------------------------- model

TEST(HighlightDefinition, NewDefinitionHighlightsOnlyWhiteSpace)
{
    HighlightDefinition d;
    EXPECT_TRUE(d.Contexts().empty());
    EXPECT_FALSE(d.SupportsCodeBlocks());
    EXPECT_EQ(d.searchPattern(), U"(" + HighlightContext::WhitespacePattern + U")");
    EXPECT_EQ(d.subExpressionCount(), 2);
    EXPECT_EQ(d.subExpressionIndex(), std::vector<int>{1});
    EXPECT_EQ(d.ScanSymbols(U"Sub Foo()\r"), nullptr);
    EXPECT_EQ(d.PlaceholderContextDef(), nullptr);

    const Result r = highlight(d, U"a b");
    EXPECT_EQ(r.table(), (std::vector<Seg>{{0, 1, 0, 0}, {1, 1, 1, 0}, {2, 1, 0, 0}, {3, 1, 3, 0}}));
}

TEST(HighlightDefinition, GroupNumbersFollowTheContexts)
{
    auto d = example();
    EXPECT_EQ(d->subExpressionIndex(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(d->subExpressionCount(), 5);
    EXPECT_EQ(d->searchPattern(),
              U"(" + HighlightContext::WhitespacePattern + U")|(\\b(if|then)\\b)|([0-9]+)");
    d->addContext(nullptr);
    EXPECT_EQ(d->subContexts().size(), 3u);
    ASSERT_EQ(d->Contexts().size(), 2u);
    EXPECT_EQ(d->Keywords(), (std::vector<std::u32string>{U"if", U"then"}));
}

TEST(HighlightDefinition, SupportsCodeBlocksNeedsBothKindsOfMarker)
{
    HighlightDefinition d;
    d.blockStartDef().set(U"", {BlockMarker{RegexSearch(U"^Sub"), 1, false, U""}});
    EXPECT_FALSE(d.SupportsCodeBlocks());
    d.blockEndDef().set(U"other", {BlockMarker{RegexSearch(U"^End"), 0, false, U""}});
    EXPECT_TRUE(d.SupportsCodeBlocks());
}

TEST(HighlightDefinition, CaseSensitiveAppliesToTheContextSearchOnly)
{
    auto d = example();
    EXPECT_EQ(highlight(*d, U"IF").table()[0].color, Keyword);
    d->setCaseSensitive(true);
    EXPECT_TRUE(d->contextSearchCaseSensitive());
    EXPECT_FALSE(d->symbolSearchCaseSensitive());
    EXPECT_EQ(highlight(*d, U"IF").table()[0].color, Default);
}

// ---------------------------------------------------------------- line highlighting

TEST(HighlightDefinition, KeywordsBlanksAndLineEnds)
{
    auto d = example();
    const Result r = highlight(*d, U"if x\n");
    EXPECT_EQ(r.table(), (std::vector<Seg>{{0, 2, 0, Keyword}, {2, 1, 1, 0}, {3, 1, 0, Default}, {4, 1, 3, 0},
                                           {5, 1, 3, 0}}));
    EXPECT_EQ(r.open, nullptr);
}

TEST(HighlightDefinition, BlockContextStaysOpenIntoTheNextLine)
{
    auto d = example();
    auto block = blockContext();
    d->addContext(block);

    const Result first = highlight(*d, U"a << b\n");
    EXPECT_EQ(first.table(), (std::vector<Seg>{{0, 1, 0, Default}, {1, 1, 1, 0}, {2, 2, 0, Block, BlockBack},
                                               {4, 1, 1, 0, BlockBack}, {5, 1, 0, Block, BlockBack},
                                               {6, 1, 3, 0, BlockBack}, {7, 1, 3, 0, BlockBack}}));
    EXPECT_EQ(first.open, block);

    const Result second = highlight(*d, U"c >> d\n", first.open);
    EXPECT_EQ(second.table(), (std::vector<Seg>{{0, 1, 0, Block, BlockBack}, {1, 1, 1, 0, BlockBack},
                                                {2, 2, 0, Block, BlockBack}, {4, 1, 1, 0}, {5, 1, 0, Default},
                                                {6, 1, 3, 0}, {7, 1, 3, 0}}));
    EXPECT_EQ(second.open, nullptr);

    // Nothing after an unclosed start goes to another top-level context.
    const Result unclosed = highlight(*d, U"<< if 12");
    for (const Seg& s : unclosed.table())
        EXPECT_TRUE(s.color == Block || s.color == 0) << s;
    EXPECT_EQ(unclosed.open, block);
}

TEST(HighlightDefinition, StartPatternWithoutEndIsAnEntryPattern)
{
    auto d = example();
    auto c = context(U"arrow", Block);
    c->setStartRegEx(U"->");
    d->addContext(c);
    const Result r = highlight(*d, U"->if");
    EXPECT_EQ(r.table(), (std::vector<Seg>{{0, 2, 0, Block}, {2, 2, 0, Keyword}, {4, 1, 3, 0}}));
    EXPECT_EQ(r.open, nullptr);
}

TEST(HighlightDefinition, KeywordsWinOverRegexesAndJoinUnescaped)
{
    HighlightDefinition d;
    d.setDefaultColor(Default);
    auto c = context(U"words", Keyword);
    c->addKeyword(U"a.c");
    c->addRegEx(U"zzz");
    d.addContext(c);
    const Result r = highlight(d, U"abc zzz");
    EXPECT_EQ(r.table()[0], (Seg{0, 3, 0, Keyword}));
    EXPECT_EQ(r.table()[2], (Seg{4, 3, 0, Default}));
}

TEST(HighlightDefinition, MiscountedNamedGroupEndsTheWalk)
{
    HighlightDefinition d;
    d.setDefaultColor(Default);
    auto named = context(U"named", Keyword);
    named->setEntryRegEx(U"(?<n>q)"); // one real group the counting rule does not see
    d.addContext(named);
    auto after = context(U"after", Block);
    after->setEntryRegEx(U"z");
    d.addContext(after);
    const Result r = highlight(d, U"q z q\n");
    // The rest is one default run, but its line ends keep segments of their own: a line drops the
    // last segment, which must be only the carriage return added for highlighting.
    EXPECT_EQ(r.table(), (std::vector<Seg>{{0, 1, 0, Keyword}, {1, 1, 1, 0}, {2, 3, 0, Default}, {5, 1, 3, Default},
                                           {6, 1, 3, Default}}));

    // Inside a context the rest keeps the context's style.
    HighlightDefinition nested;
    auto outer = context(U"outer", Block);
    outer->setEntryRegEx(U"#[^#]*");
    auto inner = context(U"named", Keyword);
    inner->setEntryRegEx(U"(?<n>q)");
    outer->addSubContext(inner);
    auto after2 = context(U"after", Default);
    after2->setEntryRegEx(U"z");
    outer->addSubContext(after2);
    nested.addContext(outer);
    const Result n = highlight(nested, U"#qzq\r\n");
    EXPECT_EQ(n.table(), (std::vector<Seg>{{0, 1, 0, Block}, {1, 1, 0, Keyword}, {2, 2, 0, Block}, {4, 2, 3, Block},
                                           {6, 1, 3, Block}}));
}

TEST(HighlightDefinition, PlaceholderLabelsAreInLineOffsetsEverywhere)
{
    constexpr Color PlaceholderColor = 0x336699;
    HighlightDefinition d;
    d.setDefaultColor(Default);
    auto placeholder = placeholderContext(PlaceholderColor);
    d.setPlaceholderContextDef(placeholder);
    d.addContext(placeholder);
    auto strings = context(U"strings", Keyword);
    strings->setEntryRegEx(U"\"[^\"]*\"");
    d.addContext(strings);

    const Result top = highlight(d, U"0123456789<#abcd#>");
    ASSERT_EQ(top.placeholders.size(), 1u);
    EXPECT_EQ(top.placeholders[0]->Offset(), 10);
    EXPECT_EQ(top.placeholders[0]->Length(), 8);
    EXPECT_EQ(top.placeholders[0]->textRange.Offset(), 12);
    EXPECT_EQ(top.placeholders[0]->textRange.Length(), 4);
    EXPECT_EQ(top.placeholders[0]->Type, TextSegment::TypePlaceholder);
    EXPECT_EQ(top.placeholders[0]->placeholderBackgroundColor, TextPlaceholder::DefaultBoxColor);
    EXPECT_EQ(top.segments[1], top.placeholders[0]); // the same object in both lists

    const Result inside = highlight(d, U"012345678\"<#abcd#> \"");
    ASSERT_EQ(inside.placeholders.size(), 1u);
    EXPECT_EQ(inside.placeholders[0]->Offset(), 10);
    EXPECT_EQ(inside.placeholders[0]->textRange.Offset(), 12);
    EXPECT_EQ(inside.placeholders[0]->textRange.Length(), 4);
    EXPECT_EQ(inside.placeholders[0]->TextColor, PlaceholderColor);
    // A blank inside a context stays a blank: the white-space context gets no placeholders.
    EXPECT_EQ(inside.table()[3], (Seg{18, 1, TextSegment::TypeSpace, 0}));
}

TEST(HighlightDefinition, NestedBlockContextStaysInsideItsRegion)
{
    HighlightDefinition d;
    d.setDefaultColor(Default);
    auto outer = context(U"brackets", Keyword);
    outer->setEntryRegEx(U"\\[[^\\]]*\\]");
    auto inner = blockContext();
    outer->addSubContext(inner);
    d.addContext(outer);

    const Result closed = highlight(d, U"xx [a << b >> c] y");
    const std::vector<Seg> expected{{0, 2, 0, Default},           {2, 1, 1, 0},
                                    {3, 2, 0, Keyword},           {5, 1, 1, 0}, // "[a", blank
                                    {6, 2, 0, Block, BlockBack},  {8, 1, 1, 0, BlockBack},
                                    {9, 1, 0, Block, BlockBack},  {10, 1, 1, 0, BlockBack},
                                    {11, 2, 0, Block, BlockBack}, {13, 1, 1, 0},
                                    {14, 2, 0, Keyword},          {16, 1, 1, 0},
                                    {17, 1, 0, Default},          {18, 1, 3, 0}};
    EXPECT_EQ(closed.table(), expected);
    EXPECT_EQ(closed.open, nullptr);

    // Unclosed inside the region: the inner block ends with the region; the line goes on.
    const Result unclosed = highlight(d, U"[a << b] if");
    EXPECT_EQ(unclosed.table(), (std::vector<Seg>{{0, 2, 0, Keyword}, {2, 1, 1, 0}, {3, 2, 0, Block, BlockBack},
                                                  {5, 1, 1, 0, BlockBack}, {6, 2, 0, Block, BlockBack},
                                                  {8, 1, 1, 0}, {9, 2, 0, Default}, {11, 1, 3, 0}}));
    EXPECT_EQ(unclosed.open, nullptr);
}

TEST(HighlightDefinition, PatternsThatMatchNothingEndTheWalk)
{
    // A context without any pattern source joins as "()", and "x*" matches the empty text
    // everywhere: neither may stall the walk or lose a character.
    HighlightDefinition d;
    d.setDefaultColor(Default);
    d.addContext(context(U"nothing", Keyword));
    auto stars = context(U"stars", Block);
    stars->setEntryRegEx(U"x*");
    d.addContext(stars);
    const Result r = highlight(d, U"ab xx c");
    EXPECT_EQ(r.table(), (std::vector<Seg>{{0, 1, 0, Default}, {1, 1, 0, Default}, {2, 1, 1, 0}, {3, 2, 0, Block},
                                           {5, 1, 1, 0}, {6, 1, 0, Default}, {7, 1, 3, 0}}));

    // An empty end pattern match closes a block where it is found.
    HighlightDefinition blocks;
    auto lineComment = context(U"comment", Block);
    lineComment->setStartRegEx(U"!");
    lineComment->setEndRegEx(U"$");
    blocks.addContext(lineComment);
    const Result comment = highlight(blocks, U"a ! b");
    EXPECT_EQ(comment.open, nullptr);
    EXPECT_EQ(comment.table()[2], (Seg{2, 1, 0, Block}));
    // The walk goes on at the empty end match itself: the line end after it is still a line end.
    const Result ending = highlight(blocks, U"a ! b\n");
    EXPECT_EQ(ending.table(), (std::vector<Seg>{{0, 1, 0, 0}, {1, 1, 1, 0}, {2, 1, 0, Block}, {3, 1, 1, 0},
                                                {4, 1, 0, Block}, {5, 1, 3, 0}, {6, 1, 3, 0}}));

    // A block whose start and end both match the empty text takes nothing, and the walk still ends.
    HighlightDefinition emptyBlocks;
    auto nothing = context(U"nothing", Block);
    nothing->setStartRegEx(U"x*");
    nothing->setEndRegEx(U"x*");
    emptyBlocks.addContext(nothing);
    EXPECT_EQ(highlight(emptyBlocks, U"ab").open, nullptr);
}

TEST(HighlightDefinition, InvalidPatternIsReportedToTheCaller)
{
    HighlightDefinition d;
    auto broken = context(U"broken", Keyword);
    broken->setEntryRegEx(U"(unclosed");
    d.addContext(broken);
    std::vector<std::shared_ptr<TextSegment>> segments;
    std::vector<std::shared_ptr<TextPlaceholder>> placeholders;
    EXPECT_THROW(d.Highlight(U"text\r", segments, placeholders, nullptr), RegexException);
}

namespace {

// Thirty "a", then "!b": "(a+)+b" tries every way of splitting the run before it fails, far more
// than the match limit allows (the "b" keeps the engine from giving up at once for want of one).
const std::u32string Runaway = std::u32string(30, U'a') + U"!b";

} // namespace

TEST(HighlightDefinition, MatchLimitEndsTheWalkWithTheRestInTheDefaultColour)
{
    auto entry = [](const std::u32string& name, const std::u32string& pattern) {
        auto c = context(name, Keyword);
        c->setEntryRegEx(pattern);
        return c;
    };
    // At the top level: what came before the search that gave up keeps its colours.
    HighlightDefinition top;
    top.setDefaultColor(Default);
    top.addContext(entry(U"runaway", U"(a+)+b"));
    EXPECT_EQ(highlight(top, U"x " + Runaway).table(),
              (std::vector<Seg>{{0, 1, 0, Default}, {1, 1, 1, 0}, {2, 32, 0, Default}, {34, 1, 3, Default}}));

    // Inside a context: the segments it had made for the match are taken back.
    HighlightDefinition nested;
    nested.setDefaultColor(Default);
    auto brackets = entry(U"brackets", U"\\[[^\\]]*\\]");
    brackets->addSubContext(entry(U"runaway", U"(a+)+b"));
    nested.addContext(brackets);
    EXPECT_EQ(highlight(nested, U"x [" + Runaway + U"]").table(),
              (std::vector<Seg>{{0, 1, 0, Default}, {1, 1, 1, 0}, {2, 34, 0, Default}, {36, 1, 3, Default}}));

    // The end of a block context, searched on the line that opens it and on a line inside it.
    HighlightDefinition blocks;
    blocks.setDefaultColor(Default);
    auto block = context(U"block", Block);
    block->setStartRegEx(U"<<");
    block->setEndRegEx(U"(a+)+b");
    blocks.addContext(block);
    const Result opening = highlight(blocks, U"<< " + Runaway);
    EXPECT_EQ(opening.table(), (std::vector<Seg>{{0, 35, 0, Default}, {35, 1, 3, Default}}));
    EXPECT_EQ(opening.open, nullptr);
    const Result inside = highlight(blocks, Runaway, block);
    EXPECT_EQ(inside.table(), (std::vector<Seg>{{0, 32, 0, Default}, {32, 1, 3, Default}}));
    EXPECT_EQ(inside.open, nullptr);
}

TEST(HighlightDefinition, MatchLimitInSymbolsAndMarkersFindsNothingMore)
{
    HighlightDefinition d;
    auto method = std::make_shared<SymbolsDefinition>();
    method->setType(U"method");
    method->setEntryRegex(U"Sub \\w+");
    d.addSymbol(method);
    auto runaway = std::make_shared<SymbolsDefinition>();
    runaway->setType(U"runaway");
    runaway->setEntryRegex(U"(a+)+b");
    d.addSymbol(runaway);
    const std::u32string line = U"Sub Foo " + Runaway;
    std::shared_ptr<SymbolTable> symbols;
    ASSERT_NO_THROW(symbols = d.ScanSymbols(line));
    ASSERT_NE(symbols, nullptr); // what was found before the limit stays
    EXPECT_EQ(symbols->keyAt(0), U"Sub Foo");

    d.blockStartDef().set(U"", {BlockMarker{RegexSearch(U"(a+)+b"), 1, false, U""}});
    d.blockEndDef().set(U"", {BlockMarker{RegexSearch(U"(a+)+b"), 0, false, U""}});
    d.lineContinuationDef().push_back({RegexSearch(U"(a+)+b"), 2});
    std::u32string state = U"x";
    EXPECT_EQ(d.IsBlockStart(line, U"", state), 0);
    EXPECT_EQ(state, U"");
    EXPECT_FALSE(d.IsBlockEnd(line, U"", state));
    EXPECT_EQ(d.IsLineContinuation(line), 0);
}

// ---------------------------------------------------------------- symbols

namespace {

std::shared_ptr<SymbolsDefinition> kind(const std::u32string& type, const std::u32string& pattern)
{
    auto k = std::make_shared<SymbolsDefinition>();
    k->setType(type);
    k->setEntryRegex(pattern);
    return k;
}

} // namespace

TEST(HighlightDefinition, SymbolKindsJoinOnePattern)
{
    HighlightDefinition d;
    d.addSymbol(kind(U"p", U"P"));
    d.addSymbol(nullptr);
    d.addSymbol(kind(U"q", U"(Q)"));
    d.addSymbol(kind(U"r", U"(R)(S)"));
    EXPECT_EQ(d.symbolPattern(), U"(P)|((Q))|((R)(S))");
    EXPECT_EQ(d.symbolIndex(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(d.symbolCount(), 6);
    EXPECT_EQ(d.Symbols().size(), 3u);
}

TEST(HighlightDefinition, ScanFindsNamesWithLineOffsets)
{
    HighlightDefinition d;
    d.addSymbol(kind(U"method", U" *Sub [A-Za-z]+\\s*"));
    d.addSymbol(kind(U"class", U"Class [A-Za-z]+|Sub Foo"));

    const auto table = d.ScanSymbols(U"  Sub Foo(\r\n");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count(), 1u);
    const auto symbol = table->value(U"sub foo");
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->Name, U"Sub Foo"); // blanks taken in by the pattern are not part of the name
    EXPECT_EQ(symbol->Offset, 0);
    EXPECT_EQ(symbol->Type, U"method"); // the first kind wins

    const auto ending = d.ScanSymbols(U"\u00e9\u00e9 Class Bar\r\n");
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->valueAt(0)->Offset, 3); // characters, not bytes
    EXPECT_EQ(d.ScanSymbols(U"nothing here\r"), nullptr);
}

TEST(HighlightDefinition, LaterSymbolOfTheSameNameReplacesTheEarlier)
{
    HighlightDefinition d;
    d.addSymbol(kind(U"method", U"Sub [A-Za-z]+"));
    d.addSymbol(kind(U"class", U"SUB [A-Za-z]+"));
    const auto table = d.ScanSymbols(U"Sub Foo : SUB FOO");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count(), 1u);
    EXPECT_EQ(table->keyAt(0), U"SUB FOO");
    EXPECT_EQ(table->valueAt(0)->Name, U"SUB FOO");
    EXPECT_EQ(table->valueAt(0)->Offset, 10);
}

TEST(HighlightDefinition, ScanSkipsBlankMatchesAndEndsOnMiscount)
{
    HighlightDefinition blanks;
    blanks.addSymbol(kind(U"gap", U"[ \\t]+|Sub \\w+"));
    const auto table = blanks.ScanSymbols(U" \t Sub A");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count(), 1u);
    EXPECT_EQ(table->valueAt(0)->Offset, 3);

    HighlightDefinition miscount;
    miscount.addSymbol(kind(U"a", U"(?<n>A\\w+)"));
    miscount.addSymbol(kind(U"b", U"B\\w+"));
    const auto partial = miscount.ScanSymbols(U"Aone Btwo Athree");
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->count(), 1u); // the scan stopped at Btwo
    EXPECT_EQ(partial->keyAt(0), U"Aone");

    HighlightDefinition empty;
    empty.addSymbol(kind(U"e", U"x*"));
    EXPECT_EQ(empty.ScanSymbols(U"abc"), nullptr); // ends, finds nothing
}

// ---------------------------------------------------------------- markers

namespace {

BlockMarker marker(const std::u32string& pattern, double indent = 0, const std::u32string* newState = nullptr)
{
    return BlockMarker{RegexSearch(pattern), indent, newState != nullptr, newState ? *newState : U""};
}

} // namespace

TEST(HighlightDefinition, BlockStartTakesTheFirstHittingMarkerOfTheState)
{
    HighlightDefinition d;
    const std::u32string inSelect = U"select";
    const std::u32string empty;
    d.blockStartDef().set(U"", {marker(U"^If\\b", 1), marker(U"^Select Case", 2, &inSelect), marker(U"^If", 5)});
    d.blockStartDef().set(U"SELECT", {marker(U"^Case", 0, &empty)});

    std::u32string state = U"x";
    EXPECT_EQ(d.IsBlockStart(U"If a Then", U"", state), 1);
    EXPECT_EQ(state, U"");
    EXPECT_EQ(d.IsBlockStart(U"Select Case x", U"", state), 2);
    EXPECT_EQ(state, U"select");
    EXPECT_EQ(d.IsBlockStart(U"Dim a", U"", state), 0);
    EXPECT_EQ(state, U"");
    EXPECT_EQ(d.IsBlockStart(U"anything", U"nostate", state), 0);
    EXPECT_EQ(state, U"nostate");
    // Indent 0 is no block start, yet the state switches (here to the empty state).
    EXPECT_EQ(d.IsBlockStart(U"Case 1", U"Select", state), 0);
    EXPECT_EQ(state, U"");
    EXPECT_EQ(d.LineContinuationIndent(), 1);
}

TEST(HighlightDefinition, BlockEndAndSharedStateArgument)
{
    HighlightDefinition d;
    const std::u32string back;
    const std::u32string inSelect = U"select";
    d.blockStartDef().set(U"", {marker(U"^Select Case", 2, &inSelect)});
    d.blockEndDef().set(U"select", {marker(U"^End Select", 0, &back)});
    d.blockEndDef().set(U"", {marker(U"^End")});

    std::u32string state;
    EXPECT_FALSE(d.IsBlockEnd(U"Dim", U"", state));
    EXPECT_TRUE(d.IsBlockEnd(U"End Sub", U"", state));
    EXPECT_EQ(state, U"");
    EXPECT_FALSE(d.IsBlockEnd(U"End", U"none", state));
    EXPECT_EQ(state, U"none");

    // As the line does it: the end markers of the state the start markers left.
    std::u32string s;
    const int step = d.IsBlockStart(U"Select Case x", U"", s);
    EXPECT_EQ(step, 2);
    EXPECT_FALSE(d.IsBlockEnd(U"Select Case x", s, s));
    EXPECT_EQ(s, U"select");
    EXPECT_TRUE(d.IsBlockEnd(U"End Select", s, s));
    EXPECT_EQ(s, U"");
}

TEST(HighlightDefinition, LineContinuationTestsOnlyTheFirstMarker)
{
    HighlightDefinition d;
    EXPECT_EQ(d.IsLineContinuation(U"a _\r"), 0);
    EXPECT_EQ(d.LineContinuationIndent(), 0);
    d.lineContinuationDef().push_back({RegexSearch(U"_\\s*$"), 2});
    d.lineContinuationDef().push_back({RegexSearch(U","), 7});
    EXPECT_EQ(d.IsLineContinuation(U"a = b _\r"), 2);
    EXPECT_EQ(d.IsLineContinuation(U"a, b\r"), 0);
}

TEST(HighlightDefinition, EmptyMarkerPatternHitsWithoutLooping)
{
    HighlightDefinition d;
    d.blockStartDef().set(U"", {marker(U"", 3)});
    std::u32string state;
    EXPECT_EQ(d.IsBlockStart(U"", U"", state), 3);
}

TEST(HighlightDefinition, TwoThreadsHighlightingAtOnceGetWhatOneGetsAlone)
{
    // Each thread searches with match data of its own and shares only the compiled patterns and
    // the numbered looks: the highlighter thread and the main thread's caret line never meet.
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(QStringLiteral(QUORVEL_FIXTURES "/golden-definition.xml")));
    const std::vector<std::u32string> lines = {
        U"def main /* TODO [head 12 tail] */ <#label#> \"a\\\"b\" // x word", U"<<EOT ABC DEF EOT>> if 3.14 then",
        U"print \"unterminated\t%% label:foo", U"/* open [x"};
    const auto describe = [&] {
        std::ostringstream out;
        std::shared_ptr<HighlightContext> open;
        for (const std::u32string& line : lines) {
            std::vector<std::shared_ptr<TextSegment>> segments;
            std::vector<std::shared_ptr<TextPlaceholder>> placeholders;
            open = definition.Highlight(line + U"\r", segments, placeholders, open);
            for (const auto& s : segments)
                out << s->Offset() << '+' << s->Length() << ':' << s->Type << ':' << s->TextColor << ' ';
            out << (open ? "open" : "-") << (definition.ScanSymbols(line) ? " symbols" : "") << '\n';
        }
        return out.str();
    };
    const std::string alone = describe();
    std::string first;
    std::string second;
    {
        std::jthread a([&] {
            for (int i = 0; i < 200; ++i)
                first = describe();
        });
        std::jthread b([&] {
            for (int i = 0; i < 200; ++i)
                second = describe();
        });
    }
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}

TEST(HighlightDefinition, TheContextLeftOpenWithoutColouringIsTheOneColouringLeaves)
{
    // A long line is coloured in its head only, yet what it leaves open comes from a walk over
    // all of it that makes nothing: that walk must end where colouring would, whatever the
    // definition does at the top level (empty end matches, anchors and lookbehinds at a piece's
    // edge, placeholders, a pattern meeting the match limit, a start inside any context).
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(QStringLiteral(QUORVEL_FIXTURES "/golden-definition.xml")));
    std::vector<std::shared_ptr<HighlightContext>> starts = definition.lineSpanningContexts();
    ASSERT_GE(starts.size(), 3u);
    starts.push_back(nullptr);
    const std::vector<std::u32string> pieces = {U"/*",   U"*/",  U"<<EOT", U"EOT>>", U"//",   U"\"", U"%%", U"%",
                                                U"[",    U"]",   U"<#",    U"#>",    U"TODO", U"x",  U" ",  U"\t",
                                                U"\\",   U"1",   U"if",    U"qqqqq", U"Z",    U"\n", U"ab", U"."};
    std::mt19937 random(45);
    int opened = 0;
    for (int round = 0; round < 3000; ++round) {
        std::u32string line;
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i)
            line += pieces[random() % pieces.size()];
        const std::u32string text = line + U"\r";
        for (const auto& start : starts) {
            // Not through highlight(): this definition's pieces may take the added CR.
            Result coloured;
            coloured.open = definition.Highlight(text, coloured.segments, coloured.placeholders, start);
            const std::shared_ptr<HighlightContext> walked = definition.OpenContextAtEnd(text, start);
            ASSERT_EQ(walked, coloured.open) << "text \"" << QString::fromStdU32String(line).toStdString()
                                             << "\", start "
                                             << (start ? QString::fromStdU32String(start->Name()).toStdString() : "-");
            opened += coloured.open != nullptr;
        }
    }
    EXPECT_GT(opened, 1000); // the texts did leave contexts open, and not only so
}

namespace {
int stopQuestions = 0;
bool stopAtTheThirdQuestion()
{
    return ++stopQuestions >= 3;
}
} // namespace

TEST(HighlightDefinition, AWalkAskedToStopEndsAtTheNextMatchInsteadOfGoingOverTheWholeText)
{
    // A close waits for the highlighter's thread, and so for a walk over a long line under way.
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(QStringLiteral(QUORVEL_FIXTURES "/golden-definition.xml")));
    std::u32string text;
    for (int i = 0; i < 10000; ++i)
        text += U"/* a */ x ";
    text += U"\r";
    stopQuestions = 0;
    definition.OpenContextAtEnd(text, nullptr, &stopAtTheThirdQuestion);
    EXPECT_EQ(stopQuestions, 3);
}

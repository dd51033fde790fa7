#include "highlight/HighlightDefinition.h"

#include "platform/CaseFold.h"
#include "platform/TextConvert.h"
#include "textmodel/TextPlaceholder.h"
#include "textmodel/TextSegment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::u32string Declaration = U"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A definition text with the root's children as given.
std::u32string definitionText(const std::u32string& children, const std::u32string& version = U"1.3")
{
    return U"<highlightDefinition version=\"" + version + U"\">" + children + U"</highlightDefinition>";
}

std::u32string contextsText(const std::u32string& contexts, const std::u32string& attributes = U"")
{
    return definitionText(U"<contexts" + attributes + U">" + contexts + U"</contexts>");
}

// The file-made contexts (no built-in white space, no placeholder context).
std::vector<std::shared_ptr<HighlightContext>> fileContexts(const HighlightDefinition& d)
{
    std::vector<std::shared_ptr<HighlightContext>> result;
    for (const auto& c : d.Contexts()) {
        if (!c->isPlaceholder)
            result.push_back(c);
    }
    return result;
}

// A definition with a bit of everything the format carries.
const std::u32string RichDefinition = definitionText(
    U"<name>Sample</name>"
    U"<blockStartMarker indent=\"1\">^Sub\\b</blockStartMarker>"
    U"<blockStartMarker condition=\"inner\" indent=\"2\" newstate=\"\">^Begin</blockStartMarker>"
    U"<blockStartMarker condition=\"INNER\" indent=\"-1\" newstate=\"deep\">^More</blockStartMarker>"
    U"<blockEndMarker>^End Sub</blockEndMarker>"
    U"<blockEndMarker condition=\"inner\" newstate=\"\">^Finish</blockEndMarker>"
    U"<lineContinuationMarker indent=\"2\"> _$</lineContinuationMarker>"
    U"<symbols><symbol type=\"method\"><entryRegEx>^Sub \\w+</entryRegEx></symbol><symbol type=\"empty\"/></symbols>"
    U"<placeholders highlightColor=\"#112233\" backgroundColor=\"#445566\" bold=\"true\">&lt;#([^#]*)#&gt;</placeholders>"
    U"<contexts defaultColor=\"#010203\" caseSensitive=\"yes\">"
    U"<highlightContext name=\"Comment\" highlightColor=\"#00FF00\" backgroundColor=\"#000000\" italic=\"true\">"
    U"<startRegEx>/\\*</startRegEx><endRegEx>\\*/</endRegEx>"
    U"<highlightContext name=\"Tag\" highlightColor=\"#0000FF\" underline=\"TRUE\"><keywords><string>TODO</string>"
    U"<!-- skipped --><string>FIXME</string></keywords></highlightContext>"
    U"</highlightContext>"
    U"<highlightContext name=\"Number\" highlightColor=\"ff8000\" backgroundColor=\"#EEEEEE\" bold=\"true\">"
    U"<entryRegEx>[0-9]+</entryRegEx></highlightContext>"
    U"<highlightContext name=\"Ops\" highlightColor=\"#800000\"><regExes><string>\\+</string><string>-</string></regExes>"
    U"</highlightContext>"
    U"</contexts>");

void expectSameContext(const HighlightContext& a, const HighlightContext& b)
{
    SCOPED_TRACE(TextConvert::toUtf8(a.Name()));
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.HighlightColor(), b.HighlightColor());
    EXPECT_EQ(a.HasBackgroundColor(), b.HasBackgroundColor());
    EXPECT_EQ(a.BackgroundColor(), b.BackgroundColor());
    EXPECT_EQ(a.Bold(), b.Bold());
    EXPECT_EQ(a.Italic(), b.Italic());
    EXPECT_EQ(a.Underline(), b.Underline());
    EXPECT_EQ(a.StartRegEx(), b.StartRegEx());
    EXPECT_EQ(a.EndRegEx(), b.EndRegEx());
    EXPECT_EQ(a.EntryRegEx(), b.EntryRegEx());
    EXPECT_EQ(a.keywords(), b.keywords());
    EXPECT_EQ(a.regexes(), b.regexes());
    EXPECT_EQ(a.isPlaceholder, b.isPlaceholder);
    EXPECT_EQ(a.caseSensitive(), b.caseSensitive());
    EXPECT_EQ(a.searchPattern(), b.searchPattern());
    ASSERT_EQ(a.subContexts().size(), b.subContexts().size());
    for (std::size_t i = 0; i < a.subContexts().size(); ++i)
        expectSameContext(*a.subContexts()[i], *b.subContexts()[i]);
}

void expectSameMarkers(const HighlightDefinition::BlockMarkerTable& a, const HighlightDefinition::BlockMarkerTable& b)
{
    ASSERT_EQ(a.count(), b.count());
    for (std::size_t k = 0; k < a.count(); ++k) {
        EXPECT_TRUE(CaseFold::equals(a.keyAt(k), b.keyAt(k)));
        ASSERT_EQ(a.valueAt(k).size(), b.valueAt(k).size());
        for (std::size_t i = 0; i < a.valueAt(k).size(); ++i) {
            const BlockMarker& x = a.valueAt(k)[i];
            const BlockMarker& y = b.valueAt(k)[i];
            EXPECT_EQ(x.pattern.pattern(), y.pattern.pattern());
            EXPECT_EQ(x.indent, y.indent);
            EXPECT_EQ(x.hasNewState, y.hasNewState);
            EXPECT_EQ(x.newState, y.newState);
        }
    }
}

void expectSameDefinition(const HighlightDefinition& a, const HighlightDefinition& b)
{
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.CaseSensitive(), b.CaseSensitive());
    EXPECT_EQ(a.DefaultColor(), b.DefaultColor());
    expectSameMarkers(a.blockStartDef(), b.blockStartDef());
    expectSameMarkers(a.blockEndDef(), b.blockEndDef());
    ASSERT_EQ(a.lineContinuationDef().size(), b.lineContinuationDef().size());
    for (std::size_t i = 0; i < a.lineContinuationDef().size(); ++i) {
        EXPECT_EQ(a.lineContinuationDef()[i].pattern.pattern(), b.lineContinuationDef()[i].pattern.pattern());
        EXPECT_EQ(a.lineContinuationDef()[i].indent, b.lineContinuationDef()[i].indent);
    }
    ASSERT_EQ(a.Symbols().size(), b.Symbols().size());
    for (std::size_t i = 0; i < a.Symbols().size(); ++i) {
        EXPECT_EQ(a.Symbols()[i]->Type(), b.Symbols()[i]->Type());
        EXPECT_EQ(a.Symbols()[i]->EntryRegex(), b.Symbols()[i]->EntryRegex());
    }
    EXPECT_EQ(a.symbolPattern(), b.symbolPattern());
    ASSERT_EQ(a.PlaceholderContextDef() == nullptr, b.PlaceholderContextDef() == nullptr);
    if (a.PlaceholderContextDef())
        expectSameContext(*a.PlaceholderContextDef(), *b.PlaceholderContextDef());
    ASSERT_EQ(a.subContexts().size(), b.subContexts().size());
    for (std::size_t i = 0; i < a.subContexts().size(); ++i)
        expectSameContext(*a.subContexts()[i], *b.subContexts()[i]);
    EXPECT_EQ(a.searchPattern(), b.searchPattern());
}

} // namespace

// ---------------------------------------------------------------- reading

TEST(HighlightDefinitionXml, VersionRule)
{
    const std::pair<std::u32string, bool> cases[] = {
        {U"1.3", true}, {U"1.30", true}, {U"1.3abc", true}, {U"1.0", true}, {U"", true}, {U"abc", true},
        {U"1.31", false}, {U"2", false}, {U"1.4", false},
    };
    for (const auto& [version, loads] : cases) {
        HighlightDefinition d;
        EXPECT_EQ(d.LoadFromXml(definitionText(U"<name>n</name>", version)), loads) << TextConvert::toUtf8(version);
    }
    HighlightDefinition d;
    EXPECT_TRUE(d.LoadFromXml(std::u32string(U"<highlightDefinition><name>n</name></highlightDefinition>")));
}

TEST(HighlightDefinitionXml, RootMustBeTheFirstNode)
{
    const std::pair<std::u32string, bool> cases[] = {
        {Declaration + U"\n" + definitionText(U""), true},
        {U"<HIGHLIGHTDEFINITION/>", true},
        {U"<!-- first --><highlightDefinition/>", false},
        {U"<?tool run?><highlightDefinition/>", false},
        {U"<otherRoot/>", false},
        {U"", false},
        {U"<highlightDefinition>", false},
        {U"<highlightDefinition><name>a</name></highlightDefinition><!-- after -->", true},
    };
    for (const auto& [text, loads] : cases) {
        HighlightDefinition d;
        EXPECT_EQ(d.LoadFromXml(text), loads) << TextConvert::toUtf8(text);
    }
}

TEST(HighlightDefinitionXml, ColoursStylesAndCase)
{
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(contextsText(
        U"<highlightContext name=\"a\" highlightColor=\"#FF8000\" bold=\"TRUE\" italic=\"yes\" underline=\"\"/>"
        U"<highlightContext name=\"b\" highlightColor=\"#ff8000\" backgroundColor=\"#000000\"/>"
        U"<highlightContext name=\"c\" highlightColor=\"FF8000\" backgroundColor=\"#000001\"/>"
        U"<highlightContext name=\"d\" highlightColor=\"\"/>"
        U"<highlightContext name=\"e\"/>",
        U" defaultColor=\"#123456\" caseSensitive=\"YES\"")));
    const auto contexts = fileContexts(d);
    ASSERT_EQ(contexts.size(), 5u);
    EXPECT_EQ(d.DefaultColor(), 0x123456u);
    EXPECT_TRUE(d.CaseSensitive());
    EXPECT_TRUE(d.contextSearchCaseSensitive());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(contexts[i]->HighlightColor(), 0xFF8000u);
    EXPECT_EQ(contexts[3]->HighlightColor(), 0u);
    EXPECT_EQ(contexts[4]->HighlightColor(), 0u);
    EXPECT_TRUE(contexts[0]->Bold());
    EXPECT_FALSE(contexts[0]->Italic());
    EXPECT_FALSE(contexts[0]->Underline());
    EXPECT_FALSE(contexts[1]->HasBackgroundColor());
    EXPECT_TRUE(contexts[2]->HasBackgroundColor());
    for (const auto& c : contexts)
        EXPECT_TRUE(c->caseSensitive());

    for (const std::u32string value : {U"true", U"no", U""}) {
        HighlightDefinition other;
        ASSERT_TRUE(other.LoadFromXml(contextsText(U"<highlightContext name=\"a\"/>", U" caseSensitive=\"" + value + U"\"")));
        EXPECT_FALSE(other.CaseSensitive());
        EXPECT_FALSE(fileContexts(other)[0]->caseSensitive());
    }
}

TEST(HighlightDefinitionXml, MarkersByConditionInDocumentOrder)
{
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(RichDefinition));
    ASSERT_EQ(d.blockStartDef().count(), 2u);
    const auto* plain = d.blockStartDef().find(U"");
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->size(), 1u);
    EXPECT_EQ((*plain)[0].indent, 1);
    EXPECT_FALSE((*plain)[0].hasNewState);
    // Conditions that differ only in letter case collect into one list.
    const auto* inner = d.blockStartDef().find(U"Inner");
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->size(), 2u);
    EXPECT_EQ((*inner)[0].pattern.pattern(), U"^Begin");
    EXPECT_TRUE((*inner)[0].hasNewState);
    EXPECT_EQ((*inner)[0].newState, U"");
    EXPECT_EQ((*inner)[1].indent, -1);
    EXPECT_EQ((*inner)[1].newState, U"deep");
    ASSERT_EQ(d.blockEndDef().count(), 2u);
    EXPECT_TRUE(d.SupportsCodeBlocks());
    ASSERT_EQ(d.lineContinuationDef().size(), 1u);
    EXPECT_EQ(d.lineContinuationDef()[0].indent, 2);

    std::u32string state;
    EXPECT_EQ(d.IsBlockStart(U"Sub Main", U"", state), 1);
    EXPECT_EQ(d.IsBlockStart(U"Begin", U"INNER", state), 2);
    EXPECT_EQ(state, U"");

    HighlightDefinition indents;
    ASSERT_TRUE(indents.LoadFromXml(definitionText(
        U"<blockStartMarker>a</blockStartMarker><blockStartMarker indent=\"\">b</blockStartMarker>"
        U"<lineContinuationMarker>x</lineContinuationMarker><lineContinuationMarker>x</lineContinuationMarker>")));
    for (const BlockMarker& marker : *indents.blockStartDef().find(U""))
        EXPECT_EQ(marker.indent, 0);
    EXPECT_EQ(indents.lineContinuationDef().size(), 2u); // the same text twice is two entries
}

TEST(HighlightDefinitionXml, SymbolsAndIgnoredChildren)
{
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(definitionText(
        U"<unknown><name/></unknown><!-- note -->"
        U"<symbols><other/><symbol type=\"method\"><extra/><entryRegEx>^Sub \\w+</entryRegEx></symbol>"
        U"<symbol type=\"class\"><entryRegEx>x</entryRegEx><entryRegEx>^Type \\w+</entryRegEx></symbol></symbols>"
        U"<contexts><anyName name=\"a\"><foo/><entryRegEx>a</entryRegEx></anyName><!-- c -->"
        U"<highlightContext name=\"b\"><keywords><!-- c --><string>if</string><word>then</word></keywords>"
        U"</highlightContext></contexts>")));
    ASSERT_EQ(d.Symbols().size(), 2u);
    EXPECT_EQ(d.Symbols()[0]->Type(), U"method");
    EXPECT_EQ(d.Symbols()[1]->EntryRegex(), U"^Type \\w+"); // a later entryRegEx replaces an earlier one
    const auto symbols = d.ScanSymbols(U"Sub Foo()\r");
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(symbols->valueAt(0)->Name, U"Sub Foo");

    const auto contexts = fileContexts(d);
    ASSERT_EQ(contexts.size(), 2u); // every element in "contexts" is a context; the comment is not
    EXPECT_EQ(contexts[0]->Name(), U"a");
    EXPECT_EQ(contexts[1]->keywords(), (std::vector<std::u32string>{U"if", U"then"}));
}

TEST(HighlightDefinitionXml, NestedContextsArePartOfTheirParent)
{
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(RichDefinition));
    const auto contexts = fileContexts(d);
    ASSERT_EQ(contexts.size(), 3u);
    const auto& comment = contexts[0];
    EXPECT_TRUE(comment->isBlockContext());
    const auto nested = comment->Contexts();
    // The nested context, then the placeholder context handed down to the comment.
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_EQ(nested[0]->Name(), U"Tag");
    EXPECT_TRUE(nested[0]->Underline());
    EXPECT_TRUE(nested[0]->caseSensitive());
    EXPECT_EQ(nested[0]->keywords(), (std::vector<std::u32string>{U"TODO", U"FIXME"}));
    EXPECT_TRUE(nested[1]->isPlaceholder);
    EXPECT_NE(comment->searchPattern().find(U"TODO|FIXME"), std::u32string::npos);
    EXPECT_EQ(contexts[2]->regexes(), (std::vector<std::u32string>{U"\\+", U"-"}));
}

TEST(HighlightDefinitionXml, Placeholders)
{
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(RichDefinition));
    const auto placeholder = d.PlaceholderContextDef();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->isPlaceholder);
    EXPECT_EQ(placeholder->Name(), U"Placeholders");
    EXPECT_EQ(placeholder->HighlightColor(), 0x112233u);
    EXPECT_EQ(placeholder->BackgroundColor(), 0x445566u);
    EXPECT_TRUE(placeholder->Bold());
    EXPECT_EQ(placeholder->EntryRegEx(), U"<#([^#]*)#>");
    EXPECT_EQ(d.Contexts().front(), placeholder);
    for (const auto& c : fileContexts(d))
        EXPECT_EQ(c->PlaceholderContextDef(), placeholder);

    // After "contexts" it reaches only what comes later; a second one replaces the first.
    HighlightDefinition late;
    ASSERT_TRUE(late.LoadFromXml(definitionText(
        U"<contexts><highlightContext name=\"before\"><entryRegEx>b</entryRegEx></highlightContext></contexts>"
        U"<placeholders>&lt;#[^#]*#&gt;</placeholders>"
        U"<placeholders highlightColor=\"#0000FF\">\\{[^}]*\\}</placeholders>"
        U"<contexts><highlightContext name=\"after\"><entryRegEx>a</entryRegEx></highlightContext></contexts>")));
    const auto contexts = late.Contexts();
    ASSERT_EQ(contexts.size(), 4u);
    EXPECT_EQ(contexts[0]->PlaceholderContextDef(), nullptr);
    EXPECT_TRUE(contexts[1]->isPlaceholder);
    EXPECT_EQ(contexts[1]->HighlightColor(), 0u); // no colour given: left as made
    EXPECT_EQ(late.PlaceholderContextDef(), contexts[2]);
    EXPECT_EQ(contexts[3]->PlaceholderContextDef(), contexts[2]);
}

TEST(HighlightDefinitionXml, RefusesEmptyElementsAndKeepsTheDefinitionAsItWas)
{
    const std::u32string refused[] = {
        definitionText(U"<name/>"),
        definitionText(U"<name></name>"),
        definitionText(U"<name>   </name>"), // white space only is no text either
        definitionText(U"<blockStartMarker indent=\"1\"/>"),
        definitionText(U"<blockEndMarker/>"),
        definitionText(U"<lineContinuationMarker/>"),
        definitionText(U"<placeholders/>"),
        definitionText(U"<symbols><symbol type=\"m\"><entryRegEx/></symbol></symbols>"),
        contextsText(U"<highlightContext><entryRegEx/></highlightContext>"),
        contextsText(U"<highlightContext><startRegEx/></highlightContext>"),
        contextsText(U"<highlightContext><endRegEx/></highlightContext>"),
        contextsText(U"<highlightContext><keywords><string/></keywords></highlightContext>"),
        contextsText(U"<highlightContext><regExes><string>a</string><string/></regExes></highlightContext>"),
        contextsText(U"<highlightContext><highlightContext><entryRegEx/></highlightContext></highlightContext>"),
    };
    for (const std::u32string& text : refused) {
        HighlightDefinition d;
        ASSERT_TRUE(d.LoadFromXml(RichDefinition));
        HighlightDefinition before;
        ASSERT_TRUE(before.LoadFromXml(RichDefinition));
        // What comes before the refused element is read into nothing that stays.
        const std::u32string withContent = definitionText(
            U"<name>Other</name><blockStartMarker>x</blockStartMarker>"
            U"<contexts><highlightContext name=\"extra\"><entryRegEx>e</entryRegEx></highlightContext></contexts>"
            + text.substr(text.find(U'>') + 1, text.rfind(U'<') - text.find(U'>') - 1));
        EXPECT_FALSE(d.LoadFromXml(withContent)) << TextConvert::toUtf8(withContent);
        expectSameDefinition(d, before);
    }
}

TEST(HighlightDefinitionXml, RefusesPatternsThatCannotBeSearchedAndKeepsTheDefinitionAsItWas)
{
    const auto entry = [](const std::u32string& pattern) {
        return contextsText(U"<highlightContext name=\"c\"><entryRegEx>" + pattern + U"</entryRegEx></highlightContext>");
    };
    const auto keywords = [](const std::u32string& strings) {
        return contextsText(U"<highlightContext name=\"k\"><keywords>" + strings + U"</keywords></highlightContext>");
    };
    struct Case {
        const char* what;
        std::u32string text;
    };
    const Case refused[] = {
        {"entry with a missing parenthesis", entry(U"\"[^\"]*(")},
        {"start", contextsText(U"<highlightContext><startRegEx>[a</startRegEx><endRegEx>b</endRegEx></highlightContext>")},
        {"end", contextsText(U"<highlightContext><startRegEx>a</startRegEx><endRegEx>b)</endRegEx></highlightContext>")},
        {"keyword", keywords(U"<string>if</string><string>*</string>")},
        {"regex", contextsText(U"<highlightContext><regExes><string>a</string><string>+</string></regExes></highlightContext>")},
        {"nested context",
         contextsText(U"<highlightContext><entryRegEx>x</entryRegEx><highlightContext><entryRegEx>(</entryRegEx>"
                      U"</highlightContext></highlightContext>")},
        {"placeholders", definitionText(U"<placeholders>&lt;#(#&gt;</placeholders>")},
        {"symbol", definitionText(U"<symbols><symbol type=\"m\"><entryRegEx>Sub [</entryRegEx></symbol></symbols>")},
        {"block start marker", definitionText(U"<blockStartMarker indent=\"1\">^If (</blockStartMarker>")},
        {"block end marker", definitionText(U"<blockEndMarker>^End)</blockEndMarker>")},
        {"continuation marker", definitionText(U"<lineContinuationMarker>_\\</lineContinuationMarker>")},
        // Each compiles inside the combined pattern, or would, yet reaches out of its own group.
        {"closes its group and opens another", entry(U")|(")},
        {"closes its group inside", entry(U"a)|(b")},
        {"keyword that closes the keyword group", keywords(U"<string>if</string><string>)|(</string>")},
        {"quote that runs to the end", entry(U"\\Qabc")},
        {"comment that runs to the end", entry(U"(?x)a#")},
        {"trailing backslash", entry(U"ab\\")},
        {"setting only allowed at the very start", entry(U"(*CR)a")},
        {"option in one keyword that comments out the rest", keywords(U"<string>(?x)a</string><string>b#c</string>")},
    };
    for (const Case& c : refused) {
        HighlightDefinition d;
        ASSERT_TRUE(d.LoadFromXml(RichDefinition));
        HighlightDefinition before;
        ASSERT_TRUE(before.LoadFromXml(RichDefinition));
        EXPECT_FALSE(d.LoadFromXml(c.text)) << c.what;
        expectSameDefinition(d, before);
    }

    // Patterns that keep to their group load.
    const std::u32string accepted[] = {
        entry(U"(?i)abc"),      entry(U"(?&lt;name&gt;q)r"), entry(U"\\Qa(b\\E"),  entry(U"[)(]\\)\\("),
        entry(U"(?#note)x"),    entry(U"(?x) a b # note\n"), entry(U"(?|(a)|(b))"),
        keywords(U"<string>C++</string><string>a.b</string>"),
    };
    for (const std::u32string& text : accepted) {
        HighlightDefinition d;
        EXPECT_TRUE(d.LoadFromXml(text)) << TextConvert::toUtf8(text);
    }
}

TEST(HighlightDefinitionXml, LoadingAgainAddsToWhatIsThere)
{
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(contextsText(U"<highlightContext name=\"a\"><entryRegEx>a</entryRegEx></highlightContext>")));
    ASSERT_TRUE(d.LoadFromXml(contextsText(U"<highlightContext name=\"b\"><entryRegEx>b</entryRegEx></highlightContext>")));
    ASSERT_EQ(d.Contexts().size(), 2u);
    EXPECT_EQ(d.Contexts()[1]->Name(), U"b");
}

TEST(HighlightDefinitionXml, LoadsFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    HighlightDefinition d;
    EXPECT_FALSE(d.LoadFromXml(QString()));
    EXPECT_FALSE(d.LoadFromXml(folder.filePath("missing.xml")));

    QFile file(folder.filePath("def.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(TextConvert::toUtf8(definitionText(U"<name>\u00c4rger \u4e2d</name>"))));
    file.close();
    EXPECT_TRUE(d.LoadFromXml(file.fileName()));
    EXPECT_EQ(d.Name(), U"\u00c4rger \u4e2d"); // read as UTF-8
}

namespace {

// A definition whose deepest element lies at `depth` (the root at 1): contexts nested inside each
// other, the innermost context's entry pattern being that element. Each context enters with "x"
// and has its level as its colour, so "x" takes the innermost colour only after the highlighter
// has gone down through every level.
std::u32string nestedContexts(int depth)
{
    const int levels = depth - 3; // the root and "contexts" above, the innermost pattern below
    std::u32string opened;
    for (int level = 1; level <= levels; ++level)
        opened += TextConvert::toU32(QStringLiteral("<highlightContext name=\"level %1\" highlightColor=\"#%2\">"
                                                    "<entryRegEx>x</entryRegEx>")
                                         .arg(level)
                                         .arg(level, 6, 16, QLatin1Char('0')));
    std::u32string closed;
    for (int level = 0; level < levels; ++level)
        closed += U"</highlightContext>";
    return contextsText(opened + closed);
}

// Elements of a kind the reader skips, nested so that the deepest lies at `depth`.
std::u32string nestedNotes(int depth)
{
    std::u32string opened;
    std::u32string closed;
    for (int level = 2; level <= depth; ++level) {
        opened += U"<note>";
        closed += U"</note>";
    }
    return definitionText(opened + closed);
}

// About 10 MB of contexts nested in one another, with nothing else: a file that once kept the
// program in the XML parser for minutes.
std::u32string tenMegabytesOfNesting()
{
    const std::u32string open = U"<highlightContext name=\"c\">";
    const std::u32string close = U"</highlightContext>";
    const std::size_t levels = 10'000'000 / (open.size() + close.size());
    std::u32string text = U"<highlightDefinition version=\"1.3\"><contexts>";
    text.reserve(10'100'000);
    for (std::size_t i = 0; i < levels; ++i)
        text += open;
    for (std::size_t i = 0; i < levels; ++i)
        text += close;
    return text + U"</contexts></highlightDefinition>";
}

// A definition padded with a comment to `bytes` bytes of UTF-8; the comment is made of `padding`
// (one or more bytes each), with blanks where a whole one does not fit.
std::u32string definitionOfSize(std::size_t bytes, char32_t padding)
{
    const std::u32string head = U"<highlightDefinition version=\"1.3\"><name>sized</name><!--";
    const std::u32string tail = U"--></highlightDefinition>";
    const std::size_t each = TextConvert::toUtf8(std::u32string(1, padding)).size();
    const std::size_t room = bytes - head.size() - tail.size();
    return head + std::u32string(room / each, padding) + std::u32string(room % each, U' ') + tail;
}

// Loads text through a file that holds it as UTF-8, as the program reads the definition.
bool loadThroughFile(HighlightDefinition& d, const std::u32string& text)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("vuveZIZED.xml"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::fromStdString(TextConvert::toUtf8(text)));
    file.close();
    return d.LoadFromXml(file.fileName());
}

} // namespace

TEST(HighlightDefinitionXml, RefusesTextAndFilesPastTheNestingAndSizeBounds)
{
    const int limit = HighlightDefinition::maximumNesting;
    const std::size_t size = HighlightDefinition::maximumFileSize;
    QFile shipped(QStringLiteral(QUORVEL_SOURCE_DIR "/resources/vuveZIZED.txt"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    struct Case {
        const char* what;
        std::u32string text;
        bool loads;
    };
    const Case cases[] = {
        {"the shipped definition", TextConvert::toU32(QString::fromUtf8(shipped.readAll())), true},
        {"contexts nested down to the limit", nestedContexts(limit), true},
        {"contexts nested one level deeper", nestedContexts(limit + 1), false},
        {"skipped elements nested down to the limit", nestedNotes(limit), true},
        {"skipped elements nested one level deeper", nestedNotes(limit + 1), false},
        {"10 MB of nested contexts", tenMegabytesOfNesting(), false},
        {"exactly the size bound", definitionOfSize(size, U'x'), true},
        {"one byte more", definitionOfSize(size + 1, U'x'), false},
        // Fewer characters than the bound, yet more bytes in the file that holds them.
        {"two bytes a character past the bound", definitionOfSize(size + 1, U'\u00e9'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HighlightDefinition fromText;
        ASSERT_TRUE(fromText.LoadFromXml(RichDefinition));
        EXPECT_EQ(fromText.LoadFromXml(c.text), c.loads);
        if (!c.loads) {
            EXPECT_EQ(fromText.Name(), U"Sample") << "left as it was";
        }
        HighlightDefinition fromFile;
        EXPECT_EQ(loadThroughFile(fromFile, c.text), c.loads);
    }
}

TEST(HighlightDefinitionXml, ContextsNestedToTheLimitHighlightThroughEveryLevel)
{
    // The reader and the highlighter go down one call per level.
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(nestedContexts(HighlightDefinition::maximumNesting)));
    std::vector<std::shared_ptr<TextSegment>> segments;
    std::vector<std::shared_ptr<TextPlaceholder>> placeholders;
    d.Highlight(U"x", segments, placeholders, nullptr);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0]->TextColor, Color(HighlightDefinition::maximumNesting - 3));
}

// ---------------------------------------------------------------- writing

TEST(HighlightDefinitionXml, WritesTheEmptyDefinitionSoThatItReadsBack)
{
    HighlightDefinition d;
    const std::u32string text = d.ToXML();
    // No "name" element: an empty one would be refused by the reader.
    EXPECT_EQ(text, Declaration + U"\n<highlightDefinition version=\"1.3\">"
                                  U"\n\t<symbols>\n\t</symbols>"
                                  U"\n\t<contexts defaultColor=\"#000000\" caseSensitive=\"no\">\n\t</contexts>"
                                  U"\n</highlightDefinition>");
    HighlightDefinition again;
    ASSERT_TRUE(again.LoadFromXml(text));
    expectSameDefinition(again, d);
}

TEST(HighlightDefinitionXml, WritesAttributesOnlyWhenTheyCarrySomething)
{
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(definitionText(
        U"<name>N</name>"
        U"<blockStartMarker indent=\"0\">a</blockStartMarker>"
        U"<blockStartMarker condition=\"c\" indent=\"2\" newstate=\"s\">b</blockStartMarker>"
        U"<blockEndMarker condition=\"c\" newstate=\"\">e</blockEndMarker>"
        U"<lineContinuationMarker indent=\"-1\">_$</lineContinuationMarker>"
        U"<contexts caseSensitive=\"Yes\">"
        U"<highlightContext name=\"Blue\" highlightColor=\"#0000ff\" backgroundColor=\"#000000\" bold=\"false\"/>"
        U"<highlightContext name=\"FieldWhiteSpace\" highlightColor=\"#FF0000\"/>"
        U"</contexts>",
        U"1.0")));
    const std::u32string expected =
        Declaration + U"\n<highlightDefinition version=\"1.3\">"
                      U"\n\t<name>N</name>"
                      U"\n\t<blockStartMarker indent=\"\">a</blockStartMarker>"
                      U"\n\t<blockStartMarker condition=\"c\" indent=\"2\" newstate=\"s\">b</blockStartMarker>"
                      U"\n\t<blockEndMarker condition=\"c\" newstate=\"\">e</blockEndMarker>"
                      U"\n\t<lineContinuationMarker indent=\"-1\">_$</lineContinuationMarker>"
                      U"\n\t<symbols>\n\t</symbols>"
                      U"\n\t<contexts defaultColor=\"#000000\" caseSensitive=\"yes\">"
                      U"\n\t\t<highlightContext name=\"Blue\" highlightColor=\"#0000FF\">\n\t\t</highlightContext>"
                      U"\n\t</contexts>"
                      U"\n</highlightDefinition>";
    EXPECT_EQ(d.ToXML(), expected);
    EXPECT_EQ(HighlightDefinition::ColorToText(0x0000FF), U"0000FF");
    EXPECT_EQ(HighlightDefinition::bool2YN(true), U"yes");
    EXPECT_EQ(HighlightDefinition::bool2YN(false), U"no");
}

TEST(HighlightDefinitionXml, WritesNestingOneTabDeeperPerLevel)
{
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(RichDefinition));
    const std::u32string text = d.ToXML();
    const std::u32string expectedPart =
        U"\n\t<placeholders highlightColor=\"#112233\" backgroundColor=\"#445566\" bold=\"true\">&lt;#([^#]*)#&gt;</placeholders>"
        U"\n\t<contexts defaultColor=\"#010203\" caseSensitive=\"yes\">"
        U"\n\t\t<highlightContext name=\"Comment\" highlightColor=\"#00FF00\" italic=\"true\">"
        U"\n\t\t\t<startRegEx>/\\*</startRegEx>"
        U"\n\t\t\t<endRegEx>\\*/</endRegEx>"
        U"\n\t\t\t<highlightContext name=\"Tag\" highlightColor=\"#0000FF\" underline=\"true\">"
        U"\n\t\t\t\t<keywords>"
        U"\n\t\t\t\t\t<string>TODO</string>"
        U"\n\t\t\t\t\t<string>FIXME</string>"
        U"\n\t\t\t\t</keywords>"
        U"\n\t\t\t</highlightContext>"
        U"\n\t\t</highlightContext>";
    EXPECT_NE(text.find(expectedPart), std::u32string::npos) << TextConvert::toUtf8(text);
    EXPECT_NE(text.find(U"\n\t<symbols>\n\t\t<symbol type=\"method\">\n\t\t\t<entryRegEx>^Sub \\w+</entryRegEx>"
                        U"\n\t\t</symbol>\n\t\t<symbol type=\"empty\">\n\t\t</symbol>\n\t</symbols>"),
              std::u32string::npos);
}

TEST(HighlightDefinitionXml, RoundTripGivesAnEqualDefinition)
{
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(RichDefinition));
    const std::u32string text = d.ToXML();
    HighlightDefinition again;
    ASSERT_TRUE(again.LoadFromXml(text));
    expectSameDefinition(again, d);
    EXPECT_EQ(again.ToXML(), text);
    // Writing changes nothing: the same text a second time.
    EXPECT_EQ(d.ToXML(), text);
}

namespace {

// What a line looks like: every segment's place, kind and colours, each placeholder's label, and
// the block context left open.
std::vector<std::u32string> appearance(const HighlightDefinition& d, const std::u32string& line)
{
    std::vector<std::shared_ptr<TextSegment>> segments;
    std::vector<std::shared_ptr<TextPlaceholder>> placeholders;
    const auto open = d.Highlight(line + U"\r", segments, placeholders, nullptr);
    std::vector<std::u32string> out;
    for (const auto& s : segments)
        out.push_back(TextConvert::toU32(QStringLiteral("%1+%2 kind %3 #%4/#%5")
                                             .arg(s->Offset())
                                             .arg(s->Length())
                                             .arg(s->Type)
                                             .arg(s->TextColor, 0, 16)
                                             .arg(s->BackgroundColor, 0, 16)));
    for (const auto& p : placeholders)
        out.push_back(U"label " + p->textRange.DebugDescription());
    out.push_back(U"open " + (open ? open->Name() : std::u32string(U"-")));
    return out;
}

} // namespace

TEST(HighlightDefinitionXml, WrittenAndReadBackHighlightsAsBefore)
{
    const std::u32string strings =
        U"<highlightContext name=\"string\" highlightColor=\"#AA0000\"><entryRegEx>\"[^\"]*\"</entryRegEx>"
        U"</highlightContext>";
    const std::u32string upperIf =
        U"<highlightContext name=\"if\" highlightColor=\"#0000AA\"><keywords><string>IF</string></keywords>"
        U"</highlightContext>";
    // Letter case matters to what a context finds inside itself.
    const std::u32string quoted = U"<highlightContext name=\"quoted\" highlightColor=\"#AA00AA\"><entryRegEx>'[^']*'"
                                  U"</entryRegEx>" + upperIf + U"</highlightContext>";
    const std::u32string angled = U"<placeholders highlightColor=\"#112233\">&lt;#([^#]*)#&gt;</placeholders>";
    const std::u32string braced = U"<placeholders highlightColor=\"#445566\">\\{([^}]*)\\}</placeholders>";
    struct Case {
        const char* what;
        std::u32string text;
    };
    const Case cases[] = {
        {"contexts before the placeholders", definitionText(U"<contexts>" + strings + U"</contexts>" + angled)},
        {"placeholders between contexts",
         definitionText(U"<contexts>" + upperIf + U"</contexts>" + angled + braced + U"<contexts>" + strings
                        + U"</contexts>")},
        {"contexts of either letter case",
         definitionText(U"<contexts caseSensitive=\"yes\">" + quoted + U"</contexts><contexts>" + strings
                        + U"</contexts>")},
        {"case-sensitive contexts before a definition that ignores case",
         definitionText(U"<contexts caseSensitive=\"yes\">" + quoted + U"</contexts><contexts/>")},
    };
    const std::u32string lines[] = {U"\"a <#b#> c\" <#d#>", U"if IF 'if IF' \"IF\"", U"{x} \"{y}\" If <#z#>"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HighlightDefinition d;
        ASSERT_TRUE(d.LoadFromXml(c.text));
        const std::u32string written = d.ToXML();
        HighlightDefinition again;
        ASSERT_TRUE(again.LoadFromXml(written)) << TextConvert::toUtf8(written);
        for (const std::u32string& line : lines)
            EXPECT_EQ(appearance(again, line), appearance(d, line)) << TextConvert::toUtf8(written);
        EXPECT_EQ(again.ToXML(), written);
    }
}

TEST(HighlightDefinitionXml, TextsOfWhiteSpaceAndCarriageReturnsReadBackUnchanged)
{
    // White space only can be read from a CDATA section, and a CR from a reference; written as
    // plain text the first would be dropped (and the file refused) and the second read as LF.
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(definitionText(
        U"<name><![CDATA[ ]]></name>"
        U"<blockStartMarker>[^&#13;]x</blockStartMarker>"
        U"<contexts><highlightContext name=\"blank\"><startRegEx><![CDATA[  ]]></startRegEx>"
        U"<keywords><string><![CDATA[\t]]></string></keywords></highlightContext></contexts>")));
    EXPECT_EQ(d.Name(), U" ");
    const std::u32string text = d.ToXML();
    HighlightDefinition again;
    ASSERT_TRUE(again.LoadFromXml(text)) << TextConvert::toUtf8(text);
    expectSameDefinition(again, d);
    EXPECT_EQ(again.blockStartDef().find(U"")->front().pattern.pattern(), U"[^\r]x");
    EXPECT_EQ(again.ToXML(), text);
}

TEST(HighlightDefinitionXml, SavesAtomically)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(RichDefinition));

    const QString path = folder.filePath("vuveZIZED.xml");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x')); // longer than the new text: nothing of it may remain
    old.close();

    ASSERT_TRUE(d.SaveAsXml(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(TextConvert::fromUtf8(saved.readAll().toStdString()), d.ToXML());
    saved.close();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"vuveZIZED.xml"}); // no temporary file left

    EXPECT_FALSE(d.SaveAsXml(QString()));
    EXPECT_FALSE(d.SaveAsXml(folder.filePath("missing/vuveZIZED.xml")));
    EXPECT_FALSE(QFile::exists(folder.filePath("missing")));
    // A folder in the file's place cannot be replaced: the save fails and the folder stays.
    ASSERT_TRUE(QDir(folder.path()).mkpath("taken/inside"));
    EXPECT_FALSE(d.SaveAsXml(folder.filePath("taken")));
    EXPECT_TRUE(QDir(folder.filePath("taken/inside")).exists());
}

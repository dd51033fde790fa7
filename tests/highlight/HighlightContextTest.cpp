/*
 * Checks how a highlighting context is put together by its setters and what it then reports: its
 * sub-contexts, its colours and the pattern text it offers to a search. No text is highlighted
 * here; the tests compare strings, numbers and pointers. Order matters in several of them, because
 * a context remembers its pattern once asked for it.
 */
#include "highlight/HighlightContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pass false for withWhitespace where a test counts sub-contexts or compares joined patterns, so
// that the built-in white space adds nothing.
std::shared_ptr<HighlightContext> named(const std::u32string& name, bool withWhitespace = true)
{
    auto context = std::make_shared<HighlightContext>(false, withWhitespace);
    context->setName(name);
    return context;
}

} // namespace

TEST(HighlightContext, NewContextStartsWithItsWhitespaceSubContext)
{
    HighlightContext context(true, true);
    ASSERT_EQ(context.subContexts().size(), 1u);
    EXPECT_EQ(context.subContexts()[0]->Name(), U"fieldwhitespace");
    EXPECT_EQ(HighlightContext::WhitespacePattern.size(), 27u);
    EXPECT_EQ(context.searchPattern(), U"(" + HighlightContext::WhitespacePattern + U")");
    // The wrapping group is number 1 and the white-space pattern has one group of its own, so two
    // are used and a next alternative would start at 3.
    EXPECT_EQ(context.subExpressionIndex(), std::vector<int>{1});
    EXPECT_EQ(context.subExpressionCount(), 2);
    EXPECT_TRUE(context.caseSensitive());
    EXPECT_TRUE(context.Contexts().empty());
    EXPECT_TRUE(HighlightContext(false, false).isLeaf());
}

TEST(HighlightContext, ContextsLeaveOutWhitespaceInAnyLetterCase)
{
    // Three of the four sub-contexts offered drop out: the built-in white space, the one named
    // like it in other letter case, and the null pointer.
    HighlightContext context(false, true);
    context.addSubContext(named(U"FieldWhiteSpace"));
    context.addSubContext(named(U"strings"));
    context.addSubContext(nullptr);
    ASSERT_EQ(context.Contexts().size(), 1u);
    EXPECT_EQ(context.Contexts()[0]->Name(), U"strings");
}

TEST(HighlightContext, BackgroundColourReachesWhitespaceAndBlackMeansNone)
{
    // Colour 0 doubles as "not set", so 0x000001 is the darkest background that counts.
    HighlightContext context(false, true);
    context.setBackgroundColor(0x000000);
    EXPECT_FALSE(context.HasBackgroundColor());
    context.setBackgroundColor(0x000001);
    EXPECT_TRUE(context.HasBackgroundColor());
    EXPECT_EQ(context.subContexts()[0]->BackgroundColor(), 0x000001u);
    EXPECT_TRUE(context.subContexts()[0]->HasBackgroundColor());
}

TEST(HighlightContext, EndPatternAndBlockContext)
{
    HighlightContext context(false, true);
    context.setStartRegEx(U"<<");
    EXPECT_FALSE(context.isBlockContext()); // no end pattern
    context.setEndRegEx(U">>");
    EXPECT_EQ(context.EndRegEx(), U">>");
    EXPECT_TRUE(context.isBlockContext());
    context.setStartRegEx(U" \t ");
    EXPECT_FALSE(context.isBlockContext()); // blanks only
    context.setEndRegEx(U"");
    EXPECT_EQ(context.EndRegEx(), U"");
}

TEST(HighlightContext, SearchPatternSources)
{
    HighlightContext context(false, false);
    EXPECT_EQ(context.ContextSearchPattern(), U"");
    context.addRegEx(U"r1");
    // An empty regex is dropped: joined as "(r1||r2)" it would match the empty text everywhere.
    context.addRegEx(U"");
    context.addRegEx(U"r2");
    EXPECT_EQ(context.ContextSearchPattern(), U"(r1|r2)");
    context.addKeyword(U"if");
    context.addKeyword(U"a.c");
    // Remembered until a sub-context is added; keywords then win over regexes.
    EXPECT_EQ(context.ContextSearchPattern(), U"(r1|r2)");
    context.addSubContext(named(U"inner", false));
    EXPECT_EQ(context.ContextSearchPattern(), U"\\b(if|a.c)\\b");
    // Entry and start patterns are answered directly, without a new sub-context: entry beats
    // keywords, start beats entry, and its blanks are kept.
    context.setEntryRegEx(U"entry");
    EXPECT_EQ(context.ContextSearchPattern(), U"entry");
    context.setStartRegEx(U" start ");
    EXPECT_EQ(context.ContextSearchPattern(), U" start ");

    // Without a pattern source of its own, a context joins those of its sub-contexts.
    HighlightContext parent(false, false);
    auto a = named(U"a", false);
    a->setEntryRegEx(U"x");
    auto b = named(U"b", false);
    b->setEntryRegEx(U"y");
    parent.addSubContext(a);
    parent.addSubContext(b);
    EXPECT_EQ(parent.ContextSearchPattern(), U"(x|y)");
}

TEST(HighlightContext, PlaceholderIsHandedDownOnceEverywhere)
{
    auto outer = named(U"outer");
    auto inner = named(U"inner");
    outer->addSubContext(inner);
    auto first = named(U"Placeholders", false);
    auto second = named(U"Other", false);
    outer->setPlaceholderContextDef(first);
    // The second call must change nothing, or outer would end with four sub-contexts.
    outer->setPlaceholderContextDef(second);
    EXPECT_EQ(outer->PlaceholderContextDef(), first);
    EXPECT_EQ(outer->subContexts().size(), 3u); // white space, inner, placeholder
    EXPECT_EQ(inner->subContexts().size(), 2u); // white space, placeholder
    for (const auto& context : {outer, inner}) {
        EXPECT_EQ(context->subContexts().back(), first);
        // The built-in white space takes one blank, tab or line end: it stays a leaf, so that its
        // piece keeps its kind.
        EXPECT_EQ(context->subContexts()[0]->PlaceholderContextDef(), nullptr);
        EXPECT_TRUE(context->subContexts()[0]->isLeaf());
    }
    // The placeholder is not handed to itself, which would make a context its own sub-context.
    EXPECT_EQ(first->PlaceholderContextDef(), nullptr);
}

TEST(HighlightContext, ListKeywordsDepthFirst)
{
    HighlightContext context(false, true);
    context.addKeyword(U"w1");
    context.addKeyword(U"w2");
    auto sub = named(U"sub");
    sub->addKeyword(U"w3");
    context.addSubContext(sub);
    // The list is appended to, not cleared: w0 stays in front, then come the context's own words,
    // then its sub-context's.
    std::vector<std::u32string> words{U"w0"};
    context.ListKeywords(words);
    EXPECT_EQ(words, (std::vector<std::u32string>{U"w0", U"w1", U"w2", U"w3"}));
}

/*
 * Checks the pieces a line is made of: how the colours given at construction are read, and what
 * cloning and splitting carry over. Copies must be independent of their source, and a placeholder
 * must stay one through both operations.
 */
#include "textmodel/TextLine.h"
#include "textmodel/TextLineAttributes.h"
#include "textmodel/TextPlaceholder.h"

#include <gtest/gtest.h>

// A background argument of 0 is read as no background, so black cannot be chosen as one.
TEST(TextSegment, BlackBackgroundMeansNone)
{
    const TextSegment plain(0, 3, TextSegment::TypeText, 0x112233, 0, true, false, true);
    EXPECT_FALSE(plain.HasBackgroundColor);
    EXPECT_EQ(plain.Width, -1);
    const TextSegment coloured(0, 3, TextSegment::TypeText, 0, 0x00FF00, false, false, false);
    EXPECT_TRUE(coloured.HasBackgroundColor);
}

TEST(TextSegment, CloneIsIndependentAndKeepsTheWidthCache)
{
    TextSegment s(4, 6, TextSegment::TypeText, 0x123456, 0xABCDEF, true, true, false);
    s.Width = 42.5;
    s.lastFont = QStringLiteral("Mono");
    s.lastSize = 12;
    // The ID is filled so that the clone's empty one shows it is not copied, whereas the width
    // comes along with the font and size stored beside it.
    s.ID.assign(1, U'x');
    const auto c = s.Clone();
    EXPECT_EQ(c->Offset(), 4);
    EXPECT_EQ(c->Length(), 6);
    EXPECT_EQ(c->TextColor, 0x123456u);
    EXPECT_TRUE(c->HasBackgroundColor);
    EXPECT_EQ(c->Width, 42.5);
    EXPECT_EQ(c->lastFont, QStringLiteral("Mono"));
    EXPECT_EQ(c->lastSize, 12);
    EXPECT_TRUE(c->ID.empty());
    c->setLength(1);
    EXPECT_EQ(s.Length(), 6);
}

TEST(TextSegment, CloneOfALineIsAPlainSegment)
{
    // The printer splits a line's pieces through Clone; a piece must never be a line of its own.
    TextLine line(7, 4, 1, 4, 0, -1);
    line.Bold = true;
    line.TextColor = 0x334455;
    const auto c = line.Clone();
    // The cast gives null when the clone is a plain segment rather than a line.
    EXPECT_EQ(dynamic_cast<TextLine*>(c.get()), nullptr);
    EXPECT_EQ(c->Offset(), 7);
    EXPECT_EQ(c->Length(), 4);
    EXPECT_TRUE(c->Bold);
    EXPECT_EQ(c->TextColor, 0x334455u);
}

TEST(TextSegment, SplitAtLengthEdges)
{
    TextSegment s(10, 5, TextSegment::TypeText, 0, 0, false, false, false);
    s.Width = 30;
    // The segment keeps 2 characters and the tail starts at 10 + 2 = 12 with 5 - 2 = 3. Both
    // widths go back to -1, since 30 was measured for the whole.
    auto tail = s.SplitAtLength(2);
    EXPECT_EQ(s.Length(), 2);
    EXPECT_EQ(tail->Offset(), 12);
    EXPECT_EQ(tail->Length(), 3);
    EXPECT_EQ(s.Width, -1);
    EXPECT_EQ(tail->Width, -1);

    TextSegment whole(0, 4, TextSegment::TypeText, 0, 0, false, false, false);
    // Both edges are allowed: 0 moves everything into the tail, and the full length gives an empty
    // tail at 4.
    auto all = whole.SplitAtLength(0);
    EXPECT_EQ(whole.Length(), 0);
    EXPECT_EQ(all->Offset(), 0);
    EXPECT_EQ(all->Length(), 4);
    auto none = all->SplitAtLength(4);
    EXPECT_EQ(none->Offset(), 4);
    EXPECT_EQ(none->Length(), 0);
}

TEST(TextPlaceholder, BoxColourAndStrictContainment)
{
    const TextPlaceholder byDefault(0, 2, 1, 0, 0, 0, false, false, false);
    // Passing 0 selects the default box colour. The box colour has its own field, so
    // HasBackgroundColor stays false even when a colour is given, as below.
    EXPECT_EQ(byDefault.placeholderBackgroundColor, 0xE9EFFAu);
    EXPECT_EQ(byDefault.BackgroundColor, 0u);
    EXPECT_FALSE(byDefault.HasBackgroundColor);
    EXPECT_EQ(byDefault.Type, TextSegment::TypePlaceholder);
    // Both ends are excluded: a placeholder from 0 to 2 contains just 1, and one of length 1
    // contains no offset.
    EXPECT_FALSE(byDefault.InRange(0));
    EXPECT_TRUE(byDefault.InRange(1));
    EXPECT_FALSE(byDefault.InRange(2));
    EXPECT_FALSE(TextPlaceholder(5, 1, 5, 1, 0, 0, false, false, false).InRange(5));

    const TextPlaceholder coloured(0, 4, 1, 2, 0, 0x102030, false, false, false);
    EXPECT_EQ(coloured.placeholderBackgroundColor, 0x102030u);
    EXPECT_FALSE(coloured.HasBackgroundColor);
}

TEST(TextPlaceholder, CloneAndSplitStayPlaceholdersWithTheirOwnLabel)
{
    TextPlaceholder p(3, 8, 5, 4, 0x111111, 0x222222, false, true, false);
    const auto clone = std::dynamic_pointer_cast<TextPlaceholder>(p.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->placeholderBackgroundColor, 0x222222u);
    EXPECT_EQ(clone->textRange.Offset(), 5);
    clone->textRange.setOffset(0);
    EXPECT_EQ(p.textRange.Offset(), 5);

    const auto tail = std::dynamic_pointer_cast<TextPlaceholder>(p.SplitAtLength(3));
    ASSERT_TRUE(tail);
    // The tail begins at 3 + 3 = 6, yet it keeps the whole label range, which starts at 5.
    EXPECT_EQ(tail->textRange.Offset(), 5);
    EXPECT_EQ(tail->textRange.Length(), 4);
}

TEST(TextLineAttributes, StartsWithoutIcon)
{
    const TextLineAttributes a;
    EXPECT_TRUE(a.Icon.isNull());
}

/*
 * Checks DataRange as a half-open range, start included and end excluded, through its membership,
 * overlap and length notices. A subclass counts the notices by overriding the virtual hook that a
 * changed length calls.
 */
#include "textmodel/DataRange.h"

#include <gtest/gtest.h>

namespace {
struct CountingRange : DataRange {
    using DataRange::DataRange;
    int changes = 0;
    void LengthChanged() override { ++changes; }
};
}

TEST(DataRange, ContainsItsStartButNotItsEnd)
{
    const DataRange r(3, 5);
    EXPECT_TRUE(r.InRange(3));
    EXPECT_TRUE(r.InRange(7));
    EXPECT_FALSE(r.InRange(8));
    EXPECT_FALSE(r.InRange(2));
    EXPECT_FALSE(DataRange(4, 0).InRange(4));
    EXPECT_EQ(r.EndOffset(), 8);
    EXPECT_EQ(r.DebugDescription(), U"[3,8[");
}

TEST(DataRange, OverlapAndTouch)
{
    struct Case {
        int a0, aLen, b0, bLen;
        bool overlaps, touches;
    };
    // An empty range overlaps only when it lies strictly inside the other: the empty range at 5
    // overlaps [3,8[ but merely touches [5,8[.
    const Case cases[] = {
        {0, 5, 5, 3, false, true},  // meet at an end
        {3, 5, 5, 0, true, true},   // empty range strictly inside
        {5, 0, 5, 3, false, true},  // empty range at the start
        {0, 5, 6, 2, false, false}, // apart
        {0, 5, 2, 10, true, true},
    };
    for (const Case& c : cases) {
        const DataRange a(c.a0, c.aLen), b(c.b0, c.bLen);
        EXPECT_EQ(a.OverlapsRange(b), c.overlaps);
        EXPECT_EQ(a.OverlapsRange(b), b.OverlapsRange(a));
        EXPECT_EQ(a.OverlapsOrTouchesRange(b), c.touches);
    }
}

TEST(DataRange, OnlyAChangedLengthIsAnnounced)
{
    CountingRange r(1, 2);
    // The length is 2 already, so setting it again must stay silent, and so must a move of the
    // offset.
    r.setLength(2);
    r.setOffset(9);
    EXPECT_EQ(r.changes, 0);
    r.setLength(3);
    EXPECT_EQ(r.changes, 1);
    EXPECT_EQ(r.Length(), 3);
    EXPECT_EQ(r.Offset(), 9);
}

#include "textmodel/CharSelection.h"

#include <gtest/gtest.h>

TEST(CharSelection, ConstructorsSetFocusBehaviour)
{
    const CharSelection plain;
    EXPECT_EQ(plain.Offset(), 0);
    EXPECT_EQ(plain.Length(), 0);
    EXPECT_FALSE(plain.LosesFocus);
    EXPECT_FALSE(plain.Rounded);
    EXPECT_EQ(plain.SelectionColor, 0u);

    const CharSelection word(4, 3, 1, 2, 0xFF0000);
    EXPECT_EQ(word.EndOffset(), 7);
    EXPECT_EQ(word.StartLine, 1);
    EXPECT_EQ(word.EndLine, 2);
    EXPECT_EQ(word.SelectionColor, 0xFF0000u);
    EXPECT_TRUE(word.LosesFocus);
    EXPECT_FALSE(word.Rounded);
}

TEST(CharSelection, LineIndexRangeIncludesBothEnds)
{
    const CharSelection s(0, 1, 2, 4, 1);
    EXPECT_FALSE(s.IsLineIndexInRange(1));
    EXPECT_TRUE(s.IsLineIndexInRange(2));
    EXPECT_TRUE(s.IsLineIndexInRange(4));
    EXPECT_FALSE(s.IsLineIndexInRange(5));
    const CharSelection noSelection(-1, -1, -1, -1, 1);
    EXPECT_FALSE(noSelection.IsLineIndexInRange(0));
}

TEST(CharSelection, OverlapCodes)
{
    struct Case {
        int offset, length;            // the range asked
        int otherOffset, otherLength;  // the other range
        int code;
    };
    const Case cases[] = {
        {10, 10, 10, 10, 7}, // same characters
        {15, 5, 10, 10, 3},  // tail of the other
        {10, 5, 10, 10, 6},  // head of the other
        {10, 10, 15, 10, 1}, // other covers the tail
        {10, 10, 15, 5, 1},  // other ends together with this one
        {10, 10, 5, 10, 4},  // other covers the head
        {10, 10, 10, 15, 6}, // a head of a longer range
        {12, 5, 10, 10, 2},  // inside the other
        {10, 10, 12, 5, 5},  // other inside
        {10, 10, 10, 5, 4},  // other is this one's head
        {0, 5, 5, 5, 0},     // touching
        {5, 5, 0, 5, 0},
        {0, 5, 20, 5, 0},    // apart
    };
    for (const Case& c : cases) {
        const CharSelection s(c.offset, c.length, 0, 0, 1);
        const CharSelection r(c.otherOffset, c.otherLength, 0, 0, 2);
        EXPECT_EQ(s.OverlapsSelection(r), c.code)
            << "[" << c.offset << "," << c.offset + c.length << "[ against [" << c.otherOffset << ","
            << c.otherOffset + c.otherLength << "[";
    }
}

#include "highlight/CaptureGroupCounter.h"

#include "platform/TextConvert.h"

#include <gtest/gtest.h>

TEST(CaptureGroupCounter, CountsByTheFixedRule)
{
    const struct {
        const char* pattern;
        int groups;
    } cases[] = {
        {"", 0},
        {"(a)(?:b)(c)", 2},            // "(?" never counts
        {"(a(b))", 2},                 // nested
        {"\\(a", 0},                   // escaped parenthesis
        {"\\\\(a)", 1},                // escaped backslash, then a group
        {"[(]", 0},                    // inside a class
        {"[](]", 0},                   // "]" right after "[" belongs to the class
        {"[\\](]", 0},                 // escaped "]" inside the class
        {"[a](b)", 1},                 // the class is closed again
        {"a(", 1},                     // a parenthesis as the last character
        {"(?=x)(?<n>y)(?P<m>z)", 0},   // look-around and named groups are not counted
        {"([ ]|\\t|\\x0A|(?:\\x0D\\x0A?))", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptureGroupCounter::count(TextConvert::fromUtf8(c.pattern)), c.groups) << c.pattern;
}

/*
 * Checks how values in syntax definition files are turned from text into numbers, colours and
 * flags and back, and how XML elements are read and laid out. Reading is lenient: a malformed
 * number or colour yields what its start gives, or zero. An element without content is an error
 * instead.
 */
#include "highlight/SyntaxFileFormat.h"

#include "platform/Exceptions.h"
#include "platform/TextConvert.h"
#include "platform/XmlDocument.h"

#include <gtest/gtest.h>

TEST(SyntaxFileFormat, ReadsNumbersFromTheStartOfAValue)
{
    // The longest valid start counts: "2e+x" gives 2 because the exponent has no digits, and "1,5"
    // stops at the comma. Words such as "inf" and hexadecimal forms are not numbers here.
    const std::pair<std::u32string, double> cases[] = {
        {U"1.3", 1.3},  {U"1.3abc", 1.3}, {U"2", 2},     {U"-1", -1}, {U"+4", 4},   {U".5", 0.5},
        {U"1e2", 100},  {U"2e", 2},       {U"2e+x", 2},  {U"", 0},    {U"abc", 0},  {U"-", 0},
        {U" 7", 7},     {U"1.31", 1.31},  {U"3.", 3},    {U"1,5", 1}, {U"inf", 0},  {U"0x10", 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_DOUBLE_EQ(SyntaxFileFormat::readNumber(value), expected) << TextConvert::toUtf8(value);
}

TEST(SyntaxFileFormat, WritesWholeNumbersWithoutAForcedDigit)
{
    EXPECT_EQ(SyntaxFileFormat::writeWholeNumber(0), U"");
    EXPECT_EQ(SyntaxFileFormat::writeWholeNumber(2), U"2");
    EXPECT_EQ(SyntaxFileFormat::writeWholeNumber(-1), U"-1");
    EXPECT_EQ(SyntaxFileFormat::writeWholeNumber(1.6), U"2");
    // Rounding comes before the test for zero, so 0.4 is written as empty text, which readNumber
    // turns back into 0.
    EXPECT_EQ(SyntaxFileFormat::writeWholeNumber(0.4), U"");
}

TEST(SyntaxFileFormat, ReadsAndWritesColours)
{
    // Digits are read up to the first one that is not hexadecimal, and only the low 24 bits
    // remain: 1FF8000 becomes FF8000.
    const std::pair<std::u32string, Color> cases[] = {
        {U"#FF8000", 0xFF8000}, {U"#ff8000", 0xFF8000}, {U"FF8000", 0xFF8000}, {U"", 0},
        {U"#", 0},              {U"#12zz", 0x12},       {U"#1FF8000", 0xFF8000}, {U"red", 0},
        {U"#0000ff", 0x0000FF},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(SyntaxFileFormat::readColor(value), expected) << TextConvert::toUtf8(value);
    EXPECT_EQ(SyntaxFileFormat::writeColor(0x0000FF), U"#0000FF");
    EXPECT_EQ(SyntaxFileFormat::writeColor(0xABCDEF), U"#ABCDEF");
    EXPECT_EQ(SyntaxFileFormat::writeColor(0), U"#000000");
}

TEST(SyntaxFileFormat, StyleFlags)
{
    EXPECT_TRUE(SyntaxFileFormat::readStyleFlag(U"TRUE", false));
    // The default applies to an empty value only; an unknown word is false even when the default
    // is true.
    EXPECT_FALSE(SyntaxFileFormat::readStyleFlag(U"yes", true));
    EXPECT_TRUE(SyntaxFileFormat::readStyleFlag(U"", true));
    EXPECT_FALSE(SyntaxFileFormat::readStyleFlag(U"", false));
}

TEST(SyntaxFileFormat, ElementTextNeedsAChildNode)
{
    const auto document = XmlDocument::parse(U"<r><a>x</a><b/><c></c></r>");
    ASSERT_TRUE(document);
    const XmlNode root = document->firstChild();
    EXPECT_EQ(SyntaxFileFormat::elementText(root.child(0)), U"x");
    EXPECT_THROW(SyntaxFileFormat::elementText(root.child(1)), QuorvelException);
    EXPECT_THROW(SyntaxFileFormat::elementText(root.child(2)), QuorvelException);
}

TEST(SyntaxFileFormat, IndentsElementsOntoTheirOwnLines)
{
    XmlDocument document;
    XmlNode root = document.appendChild(document.createElement(U"r"));
    XmlNode list = root.appendChild(document.createElement(U"list"));
    XmlNode item = SyntaxFileFormat::appendTextElement(list, U"item", U"x");
    // The number is the depth in tabs; passing true also puts the closing tag on its own line.
    SyntaxFileFormat::IndentNode(item, 2, false);
    SyntaxFileFormat::IndentNode(list, 1, true);
    SyntaxFileFormat::IndentNode(root, 0, true);
    EXPECT_EQ(document.toString(), U"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n\t<list>\n\t\t<item>x</item>\n\t</list>\n</r>");
}

/*
 * Checks that comparing and hashing text ignore case for both string types, and that a dictionary
 * built on such keys finds, replaces and removes entries under any spelling while keeping their
 * order.
 */
#include "platform/CaseFold.h"
#include "platform/CaseInsensitiveDictionary.h"

#include <gtest/gtest.h>

TEST(CaseFold, EqualityIgnoresCaseForBothStringTypes)
{
    EXPECT_TRUE(CaseFold::equals(std::u32string(U"Print"), std::u32string(U"PRINT")));
    // Letters beyond ASCII fold too: U+00C9 and U+00E9 are the capital and small form of one
    // letter.
    EXPECT_TRUE(CaseFold::equals(std::u32string(U"\u00c9t\u00c9"), std::u32string(U"\u00e9t\u00e9")));
    EXPECT_FALSE(CaseFold::equals(std::u32string(U"abc"), std::u32string(U"abd")));
    EXPECT_FALSE(CaseFold::equals(std::u32string(U"ab"), std::u32string(U"abc")));
    EXPECT_TRUE(CaseFold::equals(QStringLiteral("Version"), QStringLiteral("VERSION")));
    // Keys that compare equal must hash alike, or a hashed lookup would miss a key stored in
    // another case.
    EXPECT_EQ(CaseFold::hash(std::u32string(U"Sub")), CaseFold::hash(std::u32string(U"sUB")));
}

TEST(CaseInsensitiveDictionary, KeysIgnoreCaseAndKeepInsertionOrder)
{
    CaseInsensitiveDictionary<QString, int> d;
    d.set(QStringLiteral("Zeta"), 1);
    d.set(QStringLiteral("alpha"), 2);
    d.set(QStringLiteral("Mid"), 3);
    d.set(QStringLiteral("ZETA"), 10); // replaces, keeps first spelling and place
    ASSERT_EQ(d.count(), 3u);
    EXPECT_EQ(d.keyAt(0), QStringLiteral("Zeta"));
    EXPECT_EQ(d.valueAt(0), 10);
    EXPECT_EQ(d.value(QStringLiteral("ALPHA")), 2);
    EXPECT_EQ(d.value(QStringLiteral("none"), -1), -1);

    EXPECT_TRUE(d.remove(QStringLiteral("alpha")));
    EXPECT_FALSE(d.remove(QStringLiteral("alpha")));
    // Mid moves up from place 2 to place 1.
    EXPECT_EQ(d.keys(), (std::vector<QString>{QStringLiteral("Zeta"), QStringLiteral("Mid")}));
    EXPECT_EQ(d.value(QStringLiteral("mid")), 3); // index of later entries follows the removal
}

TEST(CaseInsensitiveDictionary, WorksWithCodePointKeys)
{
    CaseInsensitiveDictionary<std::u32string, std::u32string> d;
    d.set(U"Keyword", U"x");
    EXPECT_TRUE(d.contains(U"KEYWORD"));
    // Asserted, so that a failed lookup ends the test before the null pointer is dereferenced.
    ASSERT_NE(d.find(U"keyword"), nullptr);
    EXPECT_EQ(*d.find(U"keyword"), U"x");
}

/*
 * Checks a dictionary keyed by variants through one sequence of calls, where each step builds on
 * the entries the earlier ones left: insertion, lookup, removal, then clearing.
 */
#include "platform/VariantDictionary.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

TEST(VariantDictionary, KeepsInsertionOrderAndComparesKeysAsVariants)
{
    Object line;
    VariantDictionary dictionary;
    dictionary.setValue(U"Name", 1);
    dictionary.setValue(2, U"two");
    dictionary.setValue(Variant::reference(&line), Variant());
    dictionary.setValue(U"NAME", 3); // same key, letter case ignored: keeps its place

    ASSERT_EQ(dictionary.count(), 3);
    // Setting the value under NAME replaced the 1 with 3 but kept the key's first spelling.
    EXPECT_EQ(dictionary.key(0).toString(), U"Name");
    EXPECT_EQ(dictionary.value(U"name"), Variant(3));
    EXPECT_TRUE(dictionary.hasKey(Variant::reference(&line)));
    EXPECT_FALSE(dictionary.hasKey(true)); // a Boolean is not the integer 1 or 2
    EXPECT_EQ(dictionary.lookup(99, U"fallback"), Variant(U"fallback"));
    EXPECT_TRUE(dictionary.value(99).isNil());

    EXPECT_TRUE(dictionary.remove(2));
    EXPECT_FALSE(dictionary.remove(2));
    ASSERT_EQ(dictionary.count(), 2);
    // Removing the key 2 closes the gap, so the reference moves from index 2 to 1 and index 2 is
    // now out of bounds.
    EXPECT_EQ(dictionary.key(1), Variant::reference(&line));
    EXPECT_EQ(dictionary.values(), (std::vector<Variant>{3, Variant()}));
    EXPECT_THROW(dictionary.key(2), OutOfBoundsException);
    EXPECT_THROW(dictionary.key(-1), OutOfBoundsException);

    dictionary.clear();
    EXPECT_EQ(dictionary.count(), 0);
    EXPECT_FALSE(dictionary.hasKey(U"name"));
}

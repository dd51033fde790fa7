/*
 * Pins down how Variant compares, keeps objects alive and hashes. Values of different kinds stay
 * unequal even where they look alike, and text is equal whatever its letter case, so the hash has
 * to ignore case as well.
 */
#include "platform/Variant.h"

#include <gtest/gtest.h>
#include <unordered_set>

namespace {
struct Thing : Object {
    int n = 0;
};
}

TEST(Variant, EqualityFollowsKind)
{
    Thing a, b;
    EXPECT_EQ(Variant(), Variant(nullptr));
    EXPECT_EQ(Variant(3), Variant(std::int64_t(3)));
    EXPECT_NE(Variant(3), Variant(4));
    EXPECT_EQ(Variant(U"Done"), Variant(U"DONE"));
    EXPECT_NE(Variant(U"1"), Variant(1));
    EXPECT_EQ(Variant::reference(&a), Variant::reference(&a));
    EXPECT_NE(Variant::reference(&a), Variant::reference(&b));
    EXPECT_NE(Variant(), Variant(0));
    EXPECT_EQ(Variant(true), Variant(true));
    EXPECT_TRUE(Variant::reference(nullptr).isNil());
}

TEST(Variant, KeptObjectStaysAliveAndCastsBack)
{
    std::weak_ptr<Object> watch;
    {
        auto thing = std::make_shared<Thing>();
        thing->n = 7;
        watch = thing;
        const Variant v = Variant::keep(thing);
        // From here v holds the last strong pointer to the object; it goes at the closing brace,
        // after which the weak pointer must have expired.
        thing.reset();
        ASSERT_FALSE(watch.expired());
        ASSERT_NE(v.as<Thing>(), nullptr);
        EXPECT_EQ(v.as<Thing>()->n, 7);
    }
    EXPECT_TRUE(watch.expired());
}

TEST(Variant, HashAgreesWithEquality)
{
    std::unordered_set<Variant, VariantHash> set;
    set.insert(Variant(U"Key"));
    set.insert(Variant(1));
    // Equal values need equal hashes, or the set would search the wrong bucket and miss "Key".
    EXPECT_EQ(set.count(Variant(U"kEY")), 1u);
    EXPECT_EQ(set.count(Variant(1)), 1u);
    EXPECT_EQ(set.count(Variant(true)), 0u);
    EXPECT_EQ(Variant(12).displayText(), U"12");
}

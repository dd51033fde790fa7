/*
 * Checks a resizable block of UTF-32 code units: reads and writes are clipped to the block instead
 * of failing, growth through setSize is zero-filled, and copies may overlap. Blocks are filled
 * through setStringValue and read back through StringValue.
 */
#include "textmodel/MemoryBlockStorageWide.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(MemoryBlockStorageWide, StartsZeroFilled)
{
    const MemoryBlockStorageWide s(4);
    EXPECT_EQ(s.Size(), 4);
    EXPECT_EQ(s.StringValue(0, 4), std::u32string(4, U'\0'));
}

TEST(MemoryBlockStorageWide, ReadsAndWritesAreCutToTheBlock)
{
    MemoryBlockStorageWide s(5);
    s.setStringValue(0, 5, U"abxcd");
    // The one-unit string is built by count because the literal U"\0" would convert to an empty
    // string and write nothing.
    s.setStringValue(2, 1, std::u32string(1, U'\0'));
    s.setStringValue(3, 5, U"CDEFG");
    EXPECT_EQ(s.StringValue(0, 5), (std::u32string{U'a', U'b', U'\0', U'C', U'D'}));
    EXPECT_EQ(s.StringValue(1, 100), (std::u32string{U'b', U'\0', U'C', U'D'}));
    EXPECT_EQ(s.StringValue(5, 1), U"");
    EXPECT_EQ(s.StringValue(0, 0), U"");
    s.setStringValue(0, 0, U"zz");
    EXPECT_EQ(s.StringValue(0, 1), U"a");
}

TEST(MemoryBlockStorageWide, ByteAtIsTheLowByteOfTheCodePoint)
{
    MemoryBlockStorageWide s(2);
    // U+0141 loses its high byte and reads as 0x41, the same as the A after it. Offset 2 lies past
    // the end and gives 0.
    s.setStringValue(0, 2, U"\u0141A");
    EXPECT_EQ(s.ByteAt(0), 0x41);
    EXPECT_EQ(s.ByteAt(1), 0x41);
    EXPECT_EQ(s.ByteAt(2), 0);
}

TEST(MemoryBlockStorageWide, CopyTakesWhatBothSidesHold)
{
    MemoryBlockStorageWide source(4);
    source.setStringValue(0, 4, U"wxyz");
    MemoryBlockStorageWide target(5);
    target.setStringValue(0, 5, U".....");
    // Traced: y and z are all the source has from 2 on, giving "yz...", then w and x fill the two
    // units left from 3 on, giving "yz.wx".
    target.Copy(source, 2, 0, 10); // cut by the source
    target.Copy(source, 0, 3, 10); // cut by the target
    target.Copy(source, 0, 2, 0);  // nothing
    EXPECT_EQ(target.StringValue(0, 5), U"yz.wx");
    target.Copy(MemoryBlockStorageWide(0), 0, 0, 3);
    EXPECT_EQ(target.StringValue(0, 5), U"yz.wx");
}

TEST(MemoryBlockStorageWide, ResizeKeepsPrefixAndZeroFillsGrowth)
{
    MemoryBlockStorageWide s(3);
    s.setStringValue(0, 3, U"abc");
    s.setSize(5);
    EXPECT_EQ(s.StringValue(0, 5), (std::u32string{U'a', U'b', U'c', U'\0', U'\0'}));
    s.setSize(1);
    EXPECT_EQ(s.Size(), 1);
    EXPECT_EQ(s.StringValue(0, 5), U"a");
}

TEST(MemoryBlockStorageWide, CopyWithinItselfMayOverlapEitherWay)
{
    // How a gap buffer moves its gap: the units cross it in one copy inside the same block.
    MemoryBlockStorageWide s(8);
    s.setStringValue(0, 8, U"abcdef..");
    s.Copy(s, 0, 2, 6);
    // A plain front-to-back copy would reread units it had just written and give "abababab".
    EXPECT_EQ(s.StringValue(0, 8), U"ababcdef");
    s.Copy(s, 2, 0, 6);
    EXPECT_EQ(s.StringValue(0, 8), U"abcdefef");
}

TEST(MemoryBlockStorageWide, SizingForOverwriteKeepsThePrefix)
{
    MemoryBlockStorageWide s(3);
    s.setStringValue(0, 3, U"abc");
    s.setSizeForOverwrite(1000);
    EXPECT_EQ(s.Size(), 1000);
    EXPECT_EQ(s.StringValue(0, 3), U"abc");
    // Fills the storage behind the prefix, so that without the zero fill of setSize the last
    // growth could bring back old units at offsets 2 and 3.
    std::fill_n(s.Data() + 3, 997, U'x');
    s.setSizeForOverwrite(2);
    EXPECT_EQ(s.StringValue(0, 5), U"ab");
    s.setSize(4);
    EXPECT_EQ(s.StringValue(0, 4), (std::u32string{U'a', U'b', U'\0', U'\0'})) << "setSize still fills";
}

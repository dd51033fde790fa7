/*
 * Checks a text store of char32_t units that moves its free room, the gap, to where text is
 * inserted, so that typing in one place copies little. Small fixed inputs pin down the gap's size
 * after each kind of change and the handling of offsets and counts out of range; long seeded runs
 * of edits are mirrored in a std::u32string and compared with it. Later tests cover loading UTF-8,
 * reading the text as one run, the baseline that tells whether the text has changed, and line
 * endings at the edges of a change.
 */
#include "textmodel/GapBuffer.h"

#include "platform/Exceptions.h"
#include "platform/TextConvert.h"
#include "tests/textmodel/LineEndingTexts.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

namespace {

// Exposes the gap's position so that the growth rules can be checked unit by unit.
class ProbedGapBuffer : public GapBuffer {
public:
    int physicalSize() const { return buffer->Size(); }
    int gapStartIndex() const { return gapStart; }
};

std::u32string repeated(char32_t c, int count)
{
    return std::u32string(static_cast<std::size_t>(count), c);
}

} // namespace

TEST(GapBuffer, NewBufferIsEmpty)
{
    ProbedGapBuffer b;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.GapLength(), 0);
    EXPECT_EQ(b.physicalSize(), 0);
    EXPECT_EQ(b.getText(0, 5), U"");
    EXPECT_EQ(b.getCharAt(0), U"");
    // Nothing can be taken from an empty buffer, so this is false although offset 0 is its end; at
    // the end of a text that is not empty, RemoveResults expects true.
    EXPECT_FALSE(b.remove(0, 1));
    EXPECT_EQ(b.Stats(), QStringLiteral("buffer physical: 0, logical: 0, gap: 0"));
}

TEST(GapBuffer, FirstInsertOpensGapOf256)
{
    ProbedGapBuffer b;
    b.insert(0, U"abc");
    EXPECT_EQ(b.physicalSize(), 256);
    EXPECT_EQ(b.gapStartIndex(), 3);
    EXPECT_EQ(b.GapLength(), 253);
    EXPECT_EQ(b.Length(), 3);
    EXPECT_EQ(b.Stats(), QStringLiteral("buffer physical: 256, logical: 3, gap: 253"));
    EXPECT_EQ(b.getText(0, 3), U"abc");
}

TEST(GapBuffer, TypingWidensGapOnlyWhenItFallsBelow32)
{
    ProbedGapBuffer b;
    // The first insert opens 256 units and each further one takes a unit, so the 225th still finds
    // 32 and leaves 31.
    for (int i = 0; i < 225; ++i)
        b.insert(b.Length(), U"x");
    EXPECT_EQ(b.physicalSize(), 256) << "a gap of 32 still takes a character";
    EXPECT_EQ(b.GapLength(), 31);
    b.insert(b.Length(), U"x");
    // With 31 left, the next insert rebuilds the storage as the 225 characters present plus a
    // fresh gap of 256, which is 481; the new character then takes one unit of that gap.
    EXPECT_EQ(b.physicalSize(), 481);
    EXPECT_EQ(b.Length(), 226);
    EXPECT_EQ(b.GapLength(), 255);
    EXPECT_EQ(b.getText(0, 226), repeated(U'x', 226));
}

TEST(GapBuffer, LargeInsertGetsGapOfItsOwnSize)
{
    ProbedGapBuffer b;
    b.insert(0, repeated(U'a', 1000));
    // An insert larger than the usual gap gets exactly the room it needs, so nothing is left over
    // and the next insert has to make room again.
    EXPECT_EQ(b.physicalSize(), 1000);
    EXPECT_EQ(b.GapLength(), 0);
    b.insert(500, U"b"); // a full gap is widened to the usual size
    EXPECT_EQ(b.GapLength(), 255);
    EXPECT_EQ(b.getText(499, 3), U"aba");
}

TEST(GapBuffer, DeletionLeavesLargeGapThatNextChangeShrinks)
{
    ProbedGapBuffer b;
    b.insert(0, repeated(U'a', 400));
    // The 400 letters filled their storage, so this insert opens a gap of 256 and leaves 255;
    // removing 300 characters then adds their room to it, 555 units in all.
    b.insert(400, U"z");
    ASSERT_TRUE(b.remove(50, 300));
    EXPECT_GT(b.GapLength(), 256);
    EXPECT_EQ(b.Length(), 101);
    b.insert(50, U"b");
    // An oversized gap is cut to 32 before the insert, not to the 256 a fresh one gets, so one
    // character later 31 remain.
    EXPECT_EQ(b.GapLength(), 31);
    EXPECT_EQ(b.physicalSize(), 102 + 31);
    EXPECT_EQ(b.getText(0, b.Length()), repeated(U'a', 50) + U"b" + repeated(U'a', 50) + U"z");
}

TEST(GapBuffer, GapGrowsWithALargeText)
{
    // Typing into a long text must not copy the whole text every couple of hundred keystrokes.
    ProbedGapBuffer b;
    b.setText(repeated(U'a', 64000));
    b.insert(32000, U"b");
    // At 64000 characters a new gap is 1000 units, not 256, and this insert has used one.
    EXPECT_EQ(b.GapLength(), 999);
    const int size = b.physicalSize();
    // These 959 inserts bring the gap from 999 down to 40, still above the limit of 32, so the
    // storage keeps its size; with gaps of 256 it would have been rebuilt several times.
    for (int i = 1; i < 960; ++i)
        b.insert(32000 + i, U"b");
    EXPECT_EQ(b.physicalSize(), size);
    for (int i = 0; i < 960; ++i)
        ASSERT_TRUE(b.remove(32000 + 959 - i, 1));
    EXPECT_EQ(b.physicalSize(), size) << "a gap of twice the grown size stays";
    EXPECT_EQ(b.getText(0, b.Length()), repeated(U'a', 64000));
}

TEST(GapBuffer, OffsetOutsideTextRaisesWithBothNumbers)
{
    GapBuffer b;
    b.insert(0, U"hello");
    b.insert(b.Length(), U"!"); // the end itself is a valid place
    EXPECT_EQ(b.getText(0, 6), U"hello!");
    try {
        b.insert(b.Length() + 1, U"x");
        FAIL() << "no exception";
    } catch (const OutOfBoundsException& e) {
        EXPECT_STREQ(e.what(), "Tried to access the buffer at invalid index.\nLogic length = 6, index = 7");
    }
    // replace and getText raise on an offset outside 0 to Length(), whereas remove answers false
    // and getCharAt(-1) gives an empty text.
    EXPECT_THROW(b.replace(-1, 0, U"x"), OutOfBoundsException);
    EXPECT_THROW(b.getText(7, 1), OutOfBoundsException);
    EXPECT_EQ(b.getText(0, 6), U"hello!") << "a refused change changes nothing";
}

TEST(GapBuffer, CountsPastTheEndAreCut)
{
    GapBuffer b;
    b.setText(U"abcde");
    EXPECT_EQ(b.getText(3, 10), U"de");
    // With the largest int, offset plus count would overflow at any offset above 0, as in the
    // replace at offset 1 below, so the count has to be cut against the text that is left.
    EXPECT_EQ(b.getText(0, std::numeric_limits<int>::max()), U"abcde");
    EXPECT_EQ(b.getText(5, 1), U"");
    EXPECT_EQ(b.getCharAt(5), U"");
    EXPECT_EQ(b.getCharAt(-1), U"");
    b.replace(3, 10, U"X");
    EXPECT_EQ(b.getText(0, b.Length()), U"abcX");
    b.replace(1, std::numeric_limits<int>::max(), U"");
    EXPECT_EQ(b.getText(0, b.Length()), U"a");
}

TEST(GapBuffer, RemoveResults)
{
    GapBuffer b;
    b.setText(U"abcde");
    // True means that the offset was valid, not that something went: at the end there is nothing
    // to remove and the text stays.
    EXPECT_TRUE(b.remove(5, 3));
    EXPECT_TRUE(b.remove(0, 0));
    EXPECT_EQ(b.getText(0, 5), U"abcde");
    EXPECT_FALSE(b.remove(-1, 1));
    EXPECT_FALSE(b.remove(6, 1));
    EXPECT_TRUE(b.remove(1, 2));
    EXPECT_EQ(b.getText(0, 5), U"ade");
}

TEST(GapBuffer, SetTextLeavesNoFreeRoomAndGapInTheMiddle)
{
    ProbedGapBuffer b;
    b.insert(0, U"old text");
    b.setText(U"hello world");
    EXPECT_EQ(b.physicalSize(), 11);
    EXPECT_EQ(b.GapLength(), 0);
    EXPECT_EQ(b.gapStartIndex(), 5);
    EXPECT_EQ(b.getText(0, 11), U"hello world");
    b.setText(U"");
    EXPECT_EQ(b.physicalSize(), 0);
    EXPECT_EQ(b.Length(), 0);
}

TEST(GapBuffer, ATextForEditingHasRoomInItsMiddle)
{
    // The first keystroke anywhere must not copy the whole text into a larger storage.
    ProbedGapBuffer b;
    b.insert(0, U"old text");
    const std::u32string text = repeated(U'a', 64000) + U"z";
    b.setTextForEditing(text);
    // The text is 64001 characters long, so its middle rounds down to 32000, and the gap of 1000
    // is there at once instead of being opened by the first insert.
    EXPECT_EQ(b.gapStartIndex(), 32000);
    EXPECT_EQ(b.GapLength(), 1000);
    EXPECT_EQ(b.getText(0, b.Length()), text);
    const int size = b.physicalSize();
    b.insert(10, U"b");
    b.insert(b.Length(), U"c");
    EXPECT_EQ(b.physicalSize(), size);
    EXPECT_EQ(b.getText(0, 12), U"aaaaaaaaaaba");
    EXPECT_EQ(b.getText(b.Length() - 2, 2), U"zc");
    b.setTextForEditing(U"");
    EXPECT_EQ(b.Length(), 0);
    // An empty text still gets the least gap of 256, where setText leaves no storage at all.
    EXPECT_EQ(b.GapLength(), 256);
}

TEST(GapBuffer, ReadsTheSameWhereverTheGapSits)
{
    const std::u32string text = U"0123456789abcdefghij";
    for (const int gapAt : {0, 1, 7, 10, 19, 20}) {
        GapBuffer b;
        b.setText(text);
        b.insert(gapAt, U""); // moves the gap without changing the text
        SCOPED_TRACE(gapAt);
        EXPECT_EQ(b.getText(0, b.Length()), text);
        for (int offset = 0; offset < 20; ++offset) {
            EXPECT_EQ(b.getCharAt(offset), text.substr(offset, 1));
            EXPECT_EQ(b.getByteAt(offset), static_cast<int>(text[offset]));
            for (const int count : {1, 3, 25})
                EXPECT_EQ(b.getText(offset, count), text.substr(offset, count)) << offset << "," << count;
        }
    }
}

TEST(GapBuffer, EditsAgreeWithAPlainString)
{
    // Changes hopping back and forth across the text move the gap both ways and rebuild the
    // storage in both directions.
    GapBuffer b;
    std::u32string expected;
    unsigned seed = 12345;
    const auto next = [&seed](int bound) {
        // Unsigned arithmetic wraps, so the sequence is the same in every run; the shift drops the
        // low bits, which repeat soonest in such a generator.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(bound));
    };
    for (int step = 0; step < 2000; ++step) {
        const int offset = next(static_cast<int>(expected.size()) + 1);
        // About one change in three may take out up to 399 characters and the others at most 3, so
        // both large removals and small edits near a standing gap occur. A count past the end is
        // cut by std::u32string::replace just as it is by the buffer.
        const int count = next(3) == 0 ? next(400) : next(4);
        const std::u32string text = repeated(static_cast<char32_t>(U'a' + step % 26), next(3) == 0 ? next(300) : next(3));
        b.replace(offset, count, text);
        expected.replace(offset, count, text);
        ASSERT_EQ(b.Length(), static_cast<int>(expected.size())) << "step " << step;
    }
    EXPECT_EQ(b.getText(0, b.Length()), expected);
}

TEST(GapBuffer, KeepsNulAndEverythingAfterIt)
{
    // Built from a list because a literal converted to a string would stop at its first NUL.
    const std::u32string text{U'a', U'\0', U'b', U'\0', U'\0', U'\U0001F600', U'c'};
    ProbedGapBuffer b;
    b.setText(text);
    EXPECT_EQ(b.Length(), 7);
    EXPECT_EQ(b.getText(0, 7), text);
    EXPECT_EQ(b.getCharAt(1), std::u32string(1, U'\0'));
    EXPECT_EQ(b.getCharAt(5), U"\U0001F600");

    // Through a rebuild of the storage and gap moves in both directions.
    b.insert(2, std::u32string{U'\0', U'x', U'\0'});
    std::u32string expected = text;
    expected.insert(2, std::u32string{U'\0', U'x', U'\0'});
    EXPECT_EQ(b.getText(0, b.Length()), expected);
    // Empty inserts change no text but move the gap, first to the front and then to the end.
    b.insert(0, U"");
    b.insert(b.Length(), U"");
    EXPECT_EQ(b.getText(0, b.Length()), expected);
    EXPECT_EQ(b.getText(1, 4), expected.substr(1, 4));
}

TEST(GapBuffer, LoadingUtf8DecodesAsTheConverterAndLeavesAGrownGapAtTheEnd)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"ascii", "Sub Main()\n  Print \"hi\"\nEnd Sub\n"},
        {"every width", "caf\xC3\xA9 \xE4\xB8\xAD\r\n\xF0\x9F\x98\x80"},
        {"invalid bytes and a cut sequence", "a\xFF\xC0\xAF\xED\xA0\x80z\xE2\x82"},
        {"leading mark", "\xEF\xBB\xBFx"},
        {"nul", std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u32string expected =
            TextConvert::toU32(QString::fromUtf8(c.bytes.data(), static_cast<qsizetype>(c.bytes.size())));
        ProbedGapBuffer b;
        b.setText(U"an older, longer text that must go");
        b.setTextFromUtf8(c.bytes);
        EXPECT_EQ(b.Length(), static_cast<int>(expected.size()));
        EXPECT_EQ(b.getText(0, b.Length()), expected);
        EXPECT_EQ(b.gapStartIndex(), b.Length());
        EXPECT_EQ(b.GapLength(), 256);
        EXPECT_EQ(b.physicalSize(), b.Length() + 256);
    }
}

TEST(GapBuffer, TheFirstChangesAfterALoadMoveTextButNeverRebuild)
{
    ProbedGapBuffer b;
    b.setTextFromUtf8(std::string(64000, 'a'));
    EXPECT_EQ(b.GapLength(), 1000) << "the size a growing gap gets at this length";
    const int size = b.physicalSize();
    // Three inserts take 3 of the 1000 free units and the removal gives one back; the gap travels
    // from the end to the front, yet the storage keeps its size.
    b.insert(b.Length(), U"z");
    b.insert(10, U"b");
    b.insert(11, U"c");
    ASSERT_TRUE(b.remove(0, 1));
    EXPECT_EQ(b.physicalSize(), size);
    EXPECT_EQ(b.getText(0, b.Length()), repeated(U'a', 9) + U"bc" + repeated(U'a', 63990) + U"z");
}

TEST(GapBuffer, ContiguousTextIsTheWholeTextWhereverTheGapWas)
{
    const std::u32string text = U"0123456789abcdefghij";
    for (const int gapAt : {0, 7, 20}) {
        SCOPED_TRACE(gapAt);
        GapBuffer b;
        b.setText(text);
        b.insert(gapAt, U"+");
        const auto at = static_cast<std::size_t>(gapAt);
        std::u32string expected = text.substr(0, at) + U"+" + text.substr(at);
        EXPECT_EQ(std::u32string(b.contiguousText()), expected);
        b.insert(3, U"-"); // the text stays editable after the view
        expected = expected.substr(0, 3) + U"-" + expected.substr(3);
        EXPECT_EQ(b.getText(0, b.Length()), expected);
        EXPECT_EQ(std::u32string(b.contiguousText()), expected);
    }
    GapBuffer empty;
    EXPECT_TRUE(empty.contiguousText().empty());
}

TEST(GapBuffer, TheTextFromAnOffsetIsOneRunWhereverTheGapWas)
{
    const std::u32string text = U"0123456789abcdefghij";
    for (const int gapAt : {0, 7, 20}) {
        // The text with its plus is 21 characters long, so 21 asks for the empty rest at the end,
        // while the smaller offsets fall on both sides of the gap.
        for (const int from : {0, 5, 7, 15, 21}) {
            SCOPED_TRACE(std::to_string(gapAt) + " from " + std::to_string(from));
            GapBuffer b;
            b.setText(text);
            b.insert(gapAt, U"+");
            const auto at = static_cast<std::size_t>(gapAt);
            const std::u32string whole = text.substr(0, at) + U"+" + text.substr(at);
            EXPECT_EQ(std::u32string(b.contiguousTextFrom(from)), whole.substr(static_cast<std::size_t>(from)));
            EXPECT_EQ(b.getText(0, b.Length()), whole);
        }
    }
    GapBuffer b;
    b.setText(U"abc");
    EXPECT_THROW(b.contiguousTextFrom(4), OutOfBoundsException);
    EXPECT_THROW(b.contiguousTextFrom(-1), OutOfBoundsException);
    GapBuffer empty;
    EXPECT_TRUE(empty.contiguousTextFrom(0).empty());
}

TEST(GapBuffer, TheBaselineCompareAgreesWithAFullCompareAfterAnyEdits)
{
    // Small edits over a small alphabet, so that the text often comes back to the baseline: a
    // letter typed and deleted, one letter replaced by itself, a change undone at the other end.
    unsigned seed = 777;
    const auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(bound));
    };
    for (int round = 0; round < 200; ++round) {
        GapBuffer b;
        std::u32string text = U"ab\nba\nabab\n";
        b.setTextForEditing(text);
        const std::u32string baseline = text;
        b.markBaseline();
        for (int step = 0; step < 12; ++step) {
            const int offset = next(static_cast<int>(text.size()) + 1);
            const int count = std::min(next(3), static_cast<int>(text.size()) - offset);
            const std::u32string inserted(static_cast<std::size_t>(next(3)), next(2) ? U'a' : U'b');
            b.replace(offset, count, inserted);
            text.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(count), inserted);
            // Checked both ways: the buffer must neither miss a difference nor report one after
            // the text has come back to the baseline by other steps.
            ASSERT_EQ(b.equalsBaseline(baseline), text == baseline) << "round " << round << " step " << step;
        }
    }

    // A new text forgets the baseline: the whole text is compared again.
    GapBuffer b;
    b.setTextForEditing(U"one");
    b.markBaseline();
    b.setTextForEditing(U"two");
    // The mark is gone, so the answer depends only on the text handed in, and "two" matches
    // without ever having been marked.
    EXPECT_FALSE(b.equalsBaseline(U"one"));
    EXPECT_TRUE(b.equalsBaseline(U"two"));
}

// A saved text kept as the baseline and brought up to date where it lies after every few edits
// equals the text, whatever the edits did to its length and wherever the gap stood; a new copy,
// as a save makes once the saved text has no room left, starts the next round.
TEST(GapBuffer, ABaselineBroughtUpToDateWhereItLiesEqualsTheText)
{
    std::mt19937 random(91);
    const auto next = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    GapBuffer b;
    std::u32string text(1000, U'a');
    b.setTextForEditing(text);
    // The copy and the mark are taken with no edit between them, because later answers rest on
    // both describing the same text.
    std::u32string baseline = b.baselineCopy();
    b.markBaseline();
    int inPlace = 0;
    for (int round = 0; round < 300; ++round) {
        for (int step = next(4); step > 0; --step) {
            const int offset = next(static_cast<int>(text.size()) + 1);
            const int count = std::min(next(40), static_cast<int>(text.size()) - offset);
            // Inserts average 24.5 characters and removals at most 19.5, so the text tends to grow
            // over the rounds and in time outgrows the saved room.
            const std::u32string inserted(static_cast<std::size_t>(next(50)), char32_t(U'b' + next(3)));
            b.replace(offset, count, inserted);
            text.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(count), inserted);
        }
        if (baseline.capacity() < text.size()) {
            baseline = b.baselineCopy();
            b.markBaseline();
        } else {
            const char32_t* const room = baseline.data();
            // This must also renew the mark: no markBaseline follows here, yet the next round's
            // edits are measured from the text as it is now.
            b.updateBaseline(baseline);
            ASSERT_EQ(baseline.data(), room) << "round " << round << ": the baseline moved";
            ++inPlace;
        }
        ASSERT_EQ(baseline, text) << "round " << round;
        ASSERT_TRUE(b.equalsBaseline(baseline)) << "round " << round;
    }
    // Guards the test itself: if the copies came without spare room, many rounds would copy again
    // and the path that updates in place would hardly be tried.
    EXPECT_GT(inPlace, 200);

    // Without a mark the whole text is copied.
    b.setTextForEditing(U"new text");
    baseline = U"old";
    baseline.reserve(100);
    b.updateBaseline(baseline);
    EXPECT_EQ(baseline, U"new text");
}

TEST(GapBuffer, AChangeKeepsTheLineEndingsAtItsEdgesApart)
{
    struct Case {
        const char* what;
        std::u32string text;
        int offset;
        int count;
        std::u32string inserted;
        std::u32string kept;
    };
    // The last member is what must be inserted in place of the text given. In the first case, a
    // bare \n after x\r would merge with it into a single CR+LF; with \r\n the text becomes
    // x\r\r\ny, which still has two endings.
    const Case cases[] = {
        {"an LF after a lone CR becomes a CR+LF", U"x\ry", 2, 0, U"\n", U"\r\n"},
        {"a CR before a lone LF takes an LF", U"x\ny", 1, 0, U"\r", U"\r\n"},
        {"a removal between a lone CR and a lone LF gives the LF a CR", U"a\rx\nb", 2, 1, U"", U"\r"},
        {"an LF after a CR+LF, a CR before a text", U"a\r\nb\n", 3, 0, U"\nz\r", U"\nz\r"},
        {"both edges of a lone CR and LF", U"a\rb\n", 2, 1, U"\nz\r", U"\r\nz\r\n"},
        {"a CR+LF before the change is whole already", U"a\r\nb", 3, 1, U"\n", U"\n"},
        {"an ending that meets a text is left as it is", U"a\rb", 2, 0, U"q\n", U"q\n"},
        {"an LF after an LF", U"a\nb", 2, 0, U"\n", U"\n"},
        {"a CR before a CR", U"a\rb", 1, 0, U"\r", U"\r"},
        {"a removal that takes a CR+LF whole", U"a\r\r\n\nb", 2, 2, U"", U"\r"},
        {"a removal that meets a text", U"a\r\r\nb", 2, 2, U"", U""},
        {"a removal at the text's end", U"a\rb", 2, 1, U"", U""},
    };
    for (const Case& c : cases) {
        GapBuffer b;
        b.setText(c.text);
        EXPECT_EQ(b.keepLineEndingsApart(c.offset, c.count, c.inserted), c.kept) << c.what;
    }

    // Any change whose edges lie on whole endings: read as LF, the text is the same as the
    // change makes in the text read as LF.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525U + 1013904223U;
        return (seed >> 8) % bound;
    };
    const auto randomText = [&](std::uint32_t length) {
        std::u32string text;
        for (std::uint32_t i = 0; i < length; ++i)
            text += U"a\r\n"[next(3)];
        return text;
    };
    for (int round = 0; round < 5000; ++round) {
        const std::u32string text = randomText(next(8));
        GapBuffer b;
        b.setText(text);
        int offset = static_cast<int>(next(static_cast<std::uint32_t>(text.size()) + 1));
        int end = offset + static_cast<int>(next(static_cast<std::uint32_t>(text.size()) - offset + 1));
        // An edge between a CR and its LF is skipped because the expected text is joined from
        // pieces read separately: cut at offset 2, a\r\nb would read as a, two line breaks and b,
        // where the text has one break.
        if (b.splitsLineEnding(offset) || b.splitsLineEnding(end))
            continue;
        const std::u32string inserted = randomText(next(4));
        const std::u32string kept = b.keepLineEndingsApart(offset, end - offset, inserted);
        b.replace(offset, end - offset, kept);
        // Built from the inserted text as first given, so a CR or LF added by keepLineEndingsApart
        // must vanish once the result is read as LF.
        const std::u32string expected = asLf(text.substr(0, offset)) + asLf(inserted) + asLf(text.substr(end));
        ASSERT_EQ(asLf(b.getText(0, b.Length())), expected)
            << TextConvert::toUtf8(text) << " at " << offset << " to " << end << " inserting " << inserted.size();
    }
}

/*
 * Compares SegmentList, which keeps a line's segments in a compact form until they are needed as
 * objects, with a plain vector of TextSegment objects given the same changes. The describe
 * functions turn both sides into text, so a mismatch shows the fields that differ. Reading an
 * element ends the compact form, which is why isCompact is checked before elements are read.
 * Further tests cover object identity, copies, and visiting backgrounds.
 */
#include "textmodel/SegmentList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Everything a reader of a segment sees, placeholders' labels included, as one text.
std::string describe(const std::vector<std::shared_ptr<TextSegment>>& segments)
{
    std::ostringstream out;
    for (const auto& s : segments) {
        // Hex output stays set on the stream until it is changed, so std::dec must come back
        // before the width, the label and the next segment's offset.
        out << s->Offset() << '+' << s->Length() << " t" << s->Type << std::hex << " fg" << s->TextColor << " bg"
            << s->BackgroundColor << std::dec << (s->HasBackgroundColor ? " hasBg" : "") << (s->Bold ? " b" : "")
            << (s->Italic ? " i" : "") << (s->Underline ? " u" : "") << " w" << s->Width;
        if (const auto* p = dynamic_cast<const TextPlaceholder*>(s.get()))
            out << " label " << p->textRange.Offset() << '+' << p->textRange.Length();
        out << '\n';
    }
    return out.str();
}

std::string describe(const SegmentList& list)
{
    // The cast selects the overload for a vector of objects. Passing the list as it is would
    // choose this function again and recurse without end.
    return describe(static_cast<const SegmentList::Objects&>(list));
}

// A plain vector of objects, changed the way the list says it changes, to compare the list with.
struct Reference {
    std::vector<std::shared_ptr<TextSegment>> segments;

    void appendRun(int offset, int length, int type, const SegmentStyles::Style& s)
    {
        segments.push_back(std::make_shared<TextSegment>(offset, length, type, s.text, s.background, s.bold, s.italic,
                                                         s.underline));
    }
    // What a line does with what reaches past its end.
    void cutAt(int length)
    {
        // Shortens before erasing. Cut at 5, a segment at 3 of length 4 keeps 2 characters, while
        // one that starts at 5 or later is removed. Empty segments go too, wherever they stand.
        for (const auto& s : segments) {
            if (s->Offset() < length && s->EndOffset() > length)
                s->setLength(length - s->Offset());
        }
        std::erase_if(segments, [length](const auto& s) { return s->Offset() >= length || s->Length() <= 0; });
    }
};

} // namespace

TEST(SegmentList, ReadsBackExactlyWhatWasAppendedWhateverForm)
{
    // Each row appends what the compact form can hold and, where the row says so, what it cannot;
    // the list must read back like the plain vector it replaces.
    struct Case {
        const char* what;
        std::vector<std::tuple<int, int, int>> runs; // offset, length, type (4 = a placeholder)
    };
    // The rows after the first each depart from it in one respect: a gap, a start other than 0, an
    // empty run or placeholder, a length of 70000 that 16 bits cannot hold, or the type 7.
    const Case cases[] = {
        {"contiguous runs of every kind", {{0, 3, 0}, {3, 1, 1}, {4, 1, 2}, {5, 4, 4}, {9, 2, 3}}},
        {"a gap between runs", {{0, 3, 0}, {5, 1, 1}, {6, 2, 0}}},
        {"a run that does not start at 0", {{2, 3, 0}, {5, 1, 3}}},
        {"an empty run", {{0, 3, 0}, {3, 0, 0}, {3, 2, 1}}},
        {"an empty placeholder", {{0, 3, 0}, {3, 0, 4}, {3, 2, 1}}},
        {"a run of 64K characters", {{0, 2, 0}, {2, 70000, 0}, {70002, 1, 3}}},
        {"a kind the compact form has no room for", {{0, 2, 0}, {2, 2, 7}}},
    };
    // Dealt out in turn, so neighbouring runs differ in look and a style attached to the wrong run
    // shows up in the comparison.
    const SegmentStyles::Style looks[] = {{0x112233, 0, true, false, false},
                                          {0x445566, 0xFFEE00, false, true, true},
                                          {0, 0, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SegmentList list;
        Reference reference;
        int n = 0;
        for (const auto& [offset, length, type] : c.runs) {
            const SegmentStyles::Style& look = looks[n++ % 3];
            if (type == TextSegment::TypePlaceholder) {
                // Both sides can share one placeholder because nothing here changes it. The random
                // test below needs a clone, since cutting shortens segments in place.
                auto placeholder = std::make_shared<TextPlaceholder>(offset, length, offset, length, look.text, 0,
                                                                     false, false, false);
                list.appendPlaceholder(placeholder);
                reference.segments.push_back(placeholder);
            } else {
                list.appendRun(offset, length, type, look);
                reference.appendRun(offset, length, type, look);
            }
        }
        EXPECT_EQ(list.size(), reference.segments.size());
        EXPECT_EQ(describe(list), describe(reference.segments));
    }
}

TEST(SegmentList, ALookWithoutANumberIsKeptAsAnObject)
{
    SegmentList list;
    list.appendRun(0, 2, TextSegment::TypeText, {0x010203, 0, false, false, false});
    // Passing noLook means there is no number through which to find the style again, so its
    // colours and flags have to be kept with the segment itself.
    list.appendRun(2, 3, TextSegment::TypeText, {0x0A0B0C, 0x0D0E0F, true, true, true}, SegmentStyles::noLook);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->TextColor, 0x0A0B0Cu);
    EXPECT_EQ(list[1]->BackgroundColor, 0x0D0E0Fu);
    EXPECT_TRUE(list[1]->Underline);
}

TEST(SegmentList, ObjectsAreMadeOnceSoIdentityAndWritesPersist)
{
    SegmentList list;
    list.appendRun(0, 2, TextSegment::TypeText, {0x010203, 0, false, false, false});
    auto placeholder = std::make_shared<TextPlaceholder>(2, 5, 4, 1, 0, 0, false, false, false);
    list.appendPlaceholder(placeholder);
    EXPECT_TRUE(list.isCompact());

    // Indexing makes the objects and ends the compact form. From then on the list hands out the
    // same ones, so a width written through this pointer is seen through front().
    const std::shared_ptr<TextSegment> first = list[0];
    first->Width = 17;
    EXPECT_FALSE(list.isCompact());
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(list.front()->Width, 17);
    EXPECT_EQ(list.back(), placeholder); // a placeholder is its own object throughout
    EXPECT_NE(std::find(list.begin(), list.end(), placeholder), list.end());

    // A copy shares the objects, as a copied vector of them would.
    const SegmentList copy = list;
    EXPECT_EQ(copy[0], first);
}

TEST(SegmentList, RandomFillingsTakeBacksAndCutsAgreeWithAPlainVector)
{
    // As a line walk uses the list: runs and placeholders appended, the unfinished step taken back,
    // then everything cut at the end of the line.
    std::mt19937 random(7);
    // Gives 0 to n - 1, so n must be above 0. The generator's output for a fixed seed is set by
    // the standard, so a failing round can be repeated anywhere.
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE(round);
        SegmentList list;
        Reference reference;
        const auto end = [&] { return reference.segments.empty() ? 0 : reference.segments.back()->EndOffset(); };
        for (int i = below(14); i > 0; --i) {
            const int offset = end() + (below(40) == 0 ? 1 : 0); // now and then a gap
            const int length = below(5);
            // A braced list is evaluated from left to right, so the random draws go to the same
            // fields on every compiler.
            const SegmentStyles::Style look{static_cast<Color>(below(3)), static_cast<Color>(below(2) * 0xFF),
                                            below(2) == 0, false, below(2) == 0};
            if (below(4) == 0) {
                auto placeholder = std::make_shared<TextPlaceholder>(offset, length, offset, length, look.text, 0,
                                                                     false, false, false);
                // Has to come before the next statement, which moves the pointer away and leaves
                // nothing to clone.
                reference.segments.push_back(placeholder->Clone()); // cut apart from the list's
                list.appendPlaceholder(std::move(placeholder));
            } else {
                // Draws types 0 to 3; type 4, the placeholder, is made in the other branch.
                const int type = below(4);
                list.appendRun(offset, length, type, look);
                reference.appendRun(offset, length, type, look);
            }
            if (below(8) == 0) {
                // Ranges from 0 to the current size inclusive, so taking back everything and
                // taking back nothing both occur.
                const auto keep = static_cast<std::size_t>(below(static_cast<int>(reference.segments.size()) + 1));
                list.truncate(keep);
                reference.segments.resize(keep);
            }
        }
        // Ranges from 0 to two past the end, so a cut may remove everything, fall inside a
        // segment, or land at or beyond the end. Even then cutting matters, as it also drops empty
        // segments.
        const int length = below(end() + 3);
        list.cutAt(length);
        reference.cutAt(length);
        EXPECT_EQ(list.size(), reference.segments.size());
        EXPECT_EQ(describe(list), describe(reference.segments)) << "cut at " << length;
    }
}

TEST(SegmentList, BackgroundsAreVisitedWithoutMakingObjects)
{
    SegmentList list;
    list.appendRun(0, 2, TextSegment::TypeText, {1, 0, false, false, false});
    list.appendRun(2, 3, TextSegment::TypeText, {1, 0xFFEE00, false, false, false});
    list.appendRun(5, 1, TextSegment::TypeSpace, {1, 0x00EEFF, false, false, false});
    std::vector<std::tuple<int, int, Color>> seen;
    list.forEachBackground([&](int offset, int length, Color background) { seen.emplace_back(offset, length, background); });
    // The run at 0 has background 0, which counts as none, so it is not visited.
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, Color>>{{2, 3, 0xFFEE00}, {5, 1, 0x00EEFF}}));
    EXPECT_TRUE(list.isCompact());
}

TEST(SegmentList, ACompactCopyTakesTheContentAndItsPlaceholders)
{
    SegmentList made;
    made.appendRun(0, 2, TextSegment::TypeText, {1, 0, false, false, false});
    auto placeholder = std::make_shared<TextPlaceholder>(2, 3, 3, 1, 0, 0, false, false, false);
    made.appendPlaceholder(placeholder);
    SegmentList kept;
    kept.push_back(std::make_shared<TextSegment>(0, 9, 0, 0, 0, false, false, false)); // replaced whole
    // Takes over the content rather than a link to it: clearing the source afterwards must leave
    // both segments here. The placeholder is still the same object, not a clone.
    kept.assignCompact(made);
    made.clear();
    // Must be checked before the indexing below, which would end the compact form.
    EXPECT_TRUE(kept.isCompact());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1], placeholder);
    EXPECT_EQ(kept[0]->Length(), 2);
}

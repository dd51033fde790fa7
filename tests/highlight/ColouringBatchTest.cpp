// The highlighter's batch: which lines it copies, and when the colours it made of the copies may
// still be kept, after the text, the start of a line or a style changed meanwhile.
#include "highlight/ColouringBatch.h"

#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr Color kCommentColor = 0x00AA00;

// "a /* b", "c */ d", "e", "f": a comment over the first two lines.
const std::u32string kText = U"a /* b\nc */ d\ne\nf";

// A line table over kText, every line pending, and a batch to take from it.
struct BatchFixture {
    BatchFixture()
    {
        definition->setDefaultColor(0x111111);
        comment->setName(U"comment");
        comment->setHighlightColor(kCommentColor);
        comment->setStartRegEx(U"/\\*");
        comment->setEndRegEx(U"\\*/");
        definition->addContext(comment);
        buffer.setText(kText);
        lines.setText(buffer.Length());
        pending.AddRange(0, lines.Count());
    }

    // What the line table makes of line index from start, where the line lies: segments and end.
    std::string inPlace(int index, const std::shared_ptr<HighlightContext>& start)
    {
        GapBuffer copy;
        copy.setText(buffer.getText(0, buffer.Length()));
        LineManager fresh(copy, 4);
        fresh.setText(copy.Length());
        const auto line = fresh.getLine(index);
        line->Highlight(definition.get(), copy, start, 0);
        return described(line->segments(), line->Context);
    }

    static std::string described(const SegmentList& segments, const std::shared_ptr<HighlightContext>& open)
    {
        std::string text;
        for (const auto& s : segments)
            text += std::to_string(s->Offset()) + "+" + std::to_string(s->Length()) + ":" +
                    std::to_string(s->TextColor) + " ";
        return text + (open ? "| open" : "| closed");
    }

    void takeAndColour(int first = 0, std::shared_ptr<HighlightContext> start = nullptr)
    {
        batch.take(lines, buffer, pending, first, std::move(start), true);
        batch.colour(*definition);
    }

    std::shared_ptr<HighlightDefinition> definition = std::make_shared<HighlightDefinition>();
    std::shared_ptr<HighlightContext> comment = std::make_shared<HighlightContext>(false, true);
    GapBuffer buffer;
    LineManager lines{buffer, 4};
    ModifiedLineRangeManager pending;
    ColouringBatch batch;
};

} // namespace

TEST(ColouringBatchTest, ColoursEachLineFromTheEndOfTheOneAboveAsTheLineTableWould)
{
    BatchFixture t;
    ColouringBatch& batch = t.batch;
    t.takeAndColour();
    ASSERT_EQ(batch.firstLine(), 0);
    ASSERT_EQ(batch.lastLine(), 3);
    std::shared_ptr<HighlightContext> start;
    for (int i = 0; i <= 3; ++i) {
        ColouredText* const made = batch.coloured(i, start, t.lines, t.buffer);
        ASSERT_NE(made, nullptr) << "line " << i;
        EXPECT_EQ(BatchFixture::described(made->segments, made->open), t.inPlace(i, start)) << "line " << i;
        start = made->open;
    }
    // Handed out once.
    EXPECT_EQ(batch.coloured(3, start, t.lines, t.buffer), nullptr);
}

TEST(ColouringBatchTest, TakesOnlyFollowingPendingLinesThatKeepTheirColoursInTheTable)
{
    struct Case {
        const char* what;
        std::function<void(BatchFixture&)> before;
        int lastLine;
    };
    const Case cases[] = {
        {"line 2 not pending", [](BatchFixture& t) { t.pending.RemoveLine(2); }, 1},
        {"line 1 made", [](BatchFixture& t) { t.lines.getLine(1); }, 0},
        {"line 2 longer than a line's coloured head",
         [](BatchFixture& t) {
             const int at = t.lines.lineStart(2);
             const std::u32string tail(TextLine::longLineHead + 1, U'x');
             t.buffer.replace(at, 0, tail);
             t.lines.replace(at, 0, tail, true);
             t.pending.AddRange(0, t.lines.Count());
         },
         1},
    };
    for (const Case& c : cases) {
        BatchFixture t;
        c.before(t);
        t.batch.take(t.lines, t.buffer, t.pending, 0, nullptr, true);
        EXPECT_EQ(t.batch.lastLine(), c.lastLine) << c.what;
    }
}

TEST(ColouringBatchTest, ColoursMadeBeforeAChangeAreNotHandedOut)
{
    struct Case {
        const char* what;
        std::function<void(BatchFixture&)> change;
        int line;
        bool startsInComment;
    };
    const Case cases[] = {
        // Whatever the table records of an edit, the text itself is compared.
        {"the line's text changed in the buffer, its place and length kept",
         [](BatchFixture& t) { t.buffer.replace(t.lines.lineStart(2), 1, U"x"); }, 2, false},
        {"a character typed above the line",
         [](BatchFixture& t) {
             t.buffer.replace(0, 0, U"z");
             t.lines.replace(0, 0, U"z", true);
         },
         2, false},
        {"the line made meanwhile", [](BatchFixture& t) { t.lines.getLine(2); }, 2, false},
        {"a style changed", [](BatchFixture& t) { t.comment->setBold(true); }, 1, true},
        {"a background colour changed", [](BatchFixture& t) { t.comment->setBackgroundColor(0x0000FF); }, 1,
         true},
    };
    for (const Case& c : cases) {
        BatchFixture t;
        t.takeAndColour();
        const std::shared_ptr<HighlightContext> start = c.startsInComment ? t.comment : nullptr;
        c.change(t);
        EXPECT_EQ(t.batch.coloured(c.line, start, t.lines, t.buffer), nullptr) << c.what;
    }
}

TEST(ColouringBatchTest, ALineAskedForFromAnotherStartIsColouredAnew)
{
    BatchFixture t;
    t.takeAndColour();
    // Line 1 was coloured inside the comment opened by line 0.
    EXPECT_EQ(t.batch.coloured(1, nullptr, t.lines, t.buffer), nullptr);
    // A batch that starts below a line left inside the comment starts there too.
    ColouringBatch fromLine1;
    fromLine1.take(t.lines, t.buffer, t.pending, 1, t.comment, true);
    fromLine1.colour(*t.definition);
    ColouredText* const made = fromLine1.coloured(1, t.comment, t.lines, t.buffer);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(BatchFixture::described(made->segments, made->open), t.inPlace(1, t.comment));
}

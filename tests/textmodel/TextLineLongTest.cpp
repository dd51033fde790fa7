// A long line: segments, colours and glyph-by-glyph measuring for its head only; its tail one
// segment of cells, measured by multiplication and painted where it is in view.
#include "LinePaintFixture.h"

#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "highlight/SymbolsDefinition.h"
#include "platform/GraphemeClusters.h"
#include "textmodel/LineManager.h"
#include "tests/editor/view/RecordedPages.h"


namespace {

constexpr int head = TextLine::longLineHead;
constexpr Color keywordColour = 0x0A0B0C;

// "if " over and over: a keyword every three characters, a symbol where "sub " stands.
std::shared_ptr<HighlightDefinition> keywordDefinition()
{
    auto definition = std::make_shared<HighlightDefinition>();
    auto keyword = std::make_shared<HighlightContext>(false, true);
    keyword->setName(U"keyword");
    keyword->setEntryRegEx(U"\\bif\\b");
    keyword->setHighlightColor(keywordColour);
    definition->addContext(keyword);
    auto kind = std::make_shared<SymbolsDefinition>();
    kind->setType(U"function");
    kind->setEntryRegex(U"sub \\w+");
    definition->addSymbol(kind);
    return definition;
}

// A comment "/* ... */" that may run over lines, and strings, in which "/*" opens nothing.
std::shared_ptr<HighlightDefinition> commentDefinition()
{
    auto definition = std::make_shared<HighlightDefinition>();
    auto comment = std::make_shared<HighlightContext>(false, true);
    comment->setName(U"comment");
    comment->setStartRegEx(U"/\\*");
    comment->setEndRegEx(U"\\*/");
    definition->addContext(comment);
    auto string = std::make_shared<HighlightContext>(false, true);
    string->setName(U"string");
    string->setEntryRegEx(U"\"[^\"\r\n]*\"?");
    definition->addContext(string);
    return definition;
}

std::string repeated(const std::string& piece, std::size_t length)
{
    std::string text;
    while (text.size() < length)
        text += piece;
    text.resize(length);
    return text;
}

class TextLineLong : public LinePaintFixture {
protected:
    double cell() const { return QFontMetricsF(painter->font(), &image).averageCharWidth(); }

    // The segments as (offset, length, kind).
    static std::vector<std::tuple<int, int, int>> tailOf(const PaintedLine& line)
    {
        std::vector<std::tuple<int, int, int>> after;
        for (const auto& segment : line.words)
            if (segment->EndOffset() > head)
                after.emplace_back(segment->Offset(), segment->Length(), segment->Type);
        return after;
    }
};

TEST_F(TextLineLong, OnlyTheHeadIsSplitTheTailIsOneSegmentBeforeTheEnding)
{
    using Segments = std::vector<std::tuple<int, int, int>>;
    constexpr int tail = TextSegment::TypeLongTail;
    constexpr int ending = TextSegment::TypeEndOfLine;
    const struct {
        const char* what;
        int length; // of the text before the ending
        std::string ending;
        Segments after; // the segments that reach past the head
    } cases[] = {
        {"exactly the head: an ordinary line", head, "\n", {{head, 1, ending}}},
        {"one more: a tail of one", head + 1, "\n", {{head, 1, tail}, {head + 1, 1, ending}}},
        {"CR+LF", head + 500, "\r\n", {{head, 500, tail}, {head + 500, 2, ending}}},
        {"no ending, a million characters", 1000000, "", {{head, 1000000 - head, tail}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto line = makeLine(repeated("ab cd\t", std::size_t(c.length)) + c.ending);
        for (const bool highlighted : {false, true}) {
            if (highlighted)
                line->Highlight(keywordDefinition().get(), buffer, nullptr, Ink);
            else
                line->TextWidth(&buffer, painter.get(), false, -1);
            EXPECT_EQ(tailOf(*line), c.after) << highlighted;
            EXPECT_LE(line->words.size(), std::size_t(head) + 2) << highlighted;
            int covered = 0;
            for (const auto& segment : line->words)
                covered += segment->Length();
            EXPECT_EQ(covered, line->Length()) << highlighted;
        }
    }
}

TEST_F(TextLineLong, TheHeadIsColouredAndHoldsTheSymbolsTheTailIsPlainText)
{
    auto line = makeLine(repeated("if ", head) + "sub inTail if if\n");
    ASSERT_TRUE(line->isLong());
    line->Highlight(keywordDefinition().get(), buffer, nullptr, Ink);
    EXPECT_TRUE(line->isHighlighted());
    EXPECT_EQ(line->words.front()->TextColor, keywordColour);
    const auto& tail = line->words[line->words.size() - 2];
    EXPECT_EQ(tail->Type, TextSegment::TypeLongTail);
    EXPECT_EQ(tail->TextColor, Ink);
    EXPECT_FALSE(line->hasSymbols()) << "the symbol stands in the tail";

    // The line table makes a line object for a long line it highlights.
    LineManager table(buffer, 4);
    table.highlightLine(0, keywordDefinition().get(), buffer, nullptr, Ink);
    ASSERT_NE(table.madeLine(0), nullptr);
    EXPECT_EQ(table.madeLine(0)->segments()[table.madeLine(0)->segments().size() - 2]->Type,
              TextSegment::TypeLongTail);
}

TEST_F(TextLineLong, TheTailMeasuresInCellsAndPaintsTheCellsInView)
{
    constexpr int tailLength = 2000000;
    auto line = makeLine(repeated("ab cd ", head) + std::string(tailLength, 'x'));
    const double headWidth = line->TextWidth(&buffer, painter.get(), false, head);
    for (const int into : {1, 100, 12345, tailLength}) {
        EXPECT_NEAR(line->TextWidth(&buffer, painter.get(), false, head + into) - headWidth, into * cell(), 1.0)
            << into;
    }
    EXPECT_NEAR(line->TextWidth(&buffer, painter.get(), false, -1), headWidth + tailLength * cell(), 1.0);

    // Scrolled a million cells into the tail: the x's in view are drawn from the left edge to the
    // right one, and the line's width is the whole line's.
    const double shift = headWidth + 1000000 * cell();
    line->Paint(&buffer, painter.get(), -shift, 20, Ink, false, 0, 0, true, false);
    const auto [first, last] = inkColumns();
    EXPECT_GE(first, 0) << "nothing of the tail was drawn";
    EXPECT_LT(first, 2 * cell());
    EXPECT_GT(last, image.width() - 2 * cell());
    EXPECT_NEAR(line->TotalWidth(), headWidth + tailLength * cell(), 1.0);
}

// A flag is drawn whole wherever it stands: across the head's end, where the tail takes it, and in
// a run of flags deep in the tail, which pairs from the run's start as a short line's does.
TEST_F(TextLineLong, TheTailDrawsEachCharacterWholeAFlagAcrossTheHeadsEndToo)
{
    const std::string france = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
    const std::string germany = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
    std::string flags = "x"; // from an odd offset
    for (int i = 0; i < 3000; ++i)
        flags += france;
    const struct {
        const char* what;
        std::string text;
        int shown; // the first offset in view
    } cases[] = {
        {"a flag across the head's end", std::string(head - 1, 'x') + germany + " ab " + repeated("cd ", 300), head - 20},
        {"a run of flags from an odd offset", flags, 5002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto line = makeLine(c.text);
        RecordedPages page(image.width(), image.height());
        QPainter onPage(&page);
        onPage.setFont(painter->font());
        const double shift = line->TextWidth(&buffer, &onPage, false, c.shown);
        line->Paint(&buffer, &onPage, -shift, 20, Ink, false, 0, 0, true, false);
        int drawnFlags = 0;
        for (const RecordedPages::DrawnText& drawn : page.drawn()) {
            const std::string text = drawn.text.toStdString();
            if (text.find("\xF0\x9F\x87") == std::string::npos)
                continue;
            EXPECT_TRUE(text == france || text == germany) << "drawn as " << text;
            ++drawnFlags;
        }
        EXPECT_GT(drawnFlags, 0) << "no flag in view";
    }
}

// Where a run of flags pairs is kept with the text only until it changes: after a letter put into
// the run (a run of its own begins after it, an odd distance from the tail's start), an indicator
// put in before what is in view, and each taken out again, the very next paint draws the flags in
// view as the changed line pairs them.
TEST_F(TextLineLong, TheTailDrawsARunsFlagsAsTheyPairAfterEachChangeInsideIt)
{
    std::string flags = "x";
    for (int i = 0; i < 4000; ++i)
        flags += "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"; // France
    auto line = makeLine(flags);
    constexpr int shown = 7000;
    const struct {
        const char* what;
        int offset;
        int count;
        std::u32string inserted;
    } changes[] = {
        {"as made", 0, 0, U""},
        {"a letter put in", 5001, 0, U"x"},
        {"an indicator put in", 5500, 0, U"\U0001F1EB"},
        {"the letter taken out", 5001, 1, U""},
        {"the indicator taken out", 5499, 1, U""},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // The line over the changed text, as the line table would have it: the storage goes on.
        buffer.replace(c.offset, c.count, c.inserted);
        line = std::make_shared<PaintedLine>(0, buffer.Length(), 0, 4, 0, -1);
        const std::u32string text = buffer.getText(0, buffer.Length());
        const GraphemeClusters whole(text);
        int flagStart = shown;
        while (!whole.beginsAt(flagStart))
            ++flagStart;
        const QString pair = TextConvert::toQString(text.substr(static_cast<std::size_t>(flagStart), 2));

        RecordedPages page(image.width(), image.height());
        QPainter onPage(&page);
        onPage.setFont(painter->font());
        const double shift = line->TextWidth(&buffer, &onPage, false, shown);
        line->Paint(&buffer, &onPage, -shift, 20, Ink, false, 0, 0, true, false);
        int drawnFlags = 0;
        for (const RecordedPages::DrawnText& drawn : page.drawn()) {
            const std::u32string drawnText = drawn.text.toStdU32String();
            if (drawnText.empty() || drawnText.front() < U'\U0001F1E6' || drawnText.front() > U'\U0001F1FF')
                continue;
            EXPECT_EQ(drawn.text, pair) << "drawn as " << drawn.text.toStdString();
            ++drawnFlags;
        }
        EXPECT_GT(drawnFlags, 10) << "no flags in view";
    }
}

TEST_F(TextLineLong, TheContextLeftOpenComesFromTheWholeLine)
{
    // Colours stop at the head; what the line leaves open for the next one does not.
    const auto definition = commentDefinition();
    const std::shared_ptr<HighlightContext> comment = definition->Contexts().front();
    const std::string filler(head + 100, 'y');
    const struct {
        const char* what;
        std::string text;
        bool startsInComment;
        bool endsInComment;
    } cases[] = {
        {"opened in the head, closed in the tail", "a /* " + filler + " */ b\n", false, false},
        {"opened in the tail", "a " + filler + " /* b\n", false, true},
        {"started inside, closed in the tail", filler + " */ b\n", true, false},
        {"closed and opened again in the tail", "/* " + filler + " */ b /* c", false, true},
        {"a string in the tail holds the opening", "a " + filler + " \"/*\" b\n", false, false},
        {"a string opened in the head holds it past the head", "a \"" + filler + " /* b\" c\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto line = makeLine(c.text);
        ASSERT_TRUE(line->isLong());
        const std::shared_ptr<HighlightContext> start = c.startsInComment ? comment : nullptr;
        LineManager table(buffer, 4);
        EXPECT_EQ(table.endContextFrom(0, *definition, buffer, start) == comment, c.endsInComment);
        line->Highlight(definition.get(), buffer, start, Ink);
        EXPECT_EQ(tailOf(*line).front(), std::make_tuple(head, line->Length() - line->delimiterLength - head,
                                                         int(TextSegment::TypeLongTail)));
    }
}

} // namespace

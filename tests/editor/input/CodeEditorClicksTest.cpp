#include "MouseFixture.h"

#include "highlight/HighlightContext.h"
#include "platform/GraphemeClusters.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/TextLine.h"

#include <QTest>

namespace {
class CodeEditorClicksTest : public MouseFixture {
protected:
    // Clicks at a point after a number of ticks.
    void clickAfter(int ticks, QPoint point)
    {
        now += ticks;
        click(point);
    }

    // The double-click selection with the caret at offset.
    std::string doubleClickAt(int offset)
    {
        editor->changeSelection(offset, 0, false);
        mouse->handleDoubleClick();
        return selected();
    }

    // Placeholders "<#name#>" become placeholders of their lines.
    void loadWithPlaceholders(const std::u32string& text)
    {
        load(text);
        auto context = std::make_shared<HighlightContext>(false, false);
        context->isPlaceholder = true;
        context->setEntryRegEx(U"<#[a-z]+#>");
        placeholders.setPlaceholderContextDef(context);
        placeholders.addContext(context);
        const auto table = editor->private_lines();
        for (int i = 0; i < table->Count(); ++i)
            table->getLine(i)->Highlight(&placeholders, *editor->TextStorage(), nullptr, 0);
        log.clear();
    }

    HighlightDefinition placeholders;
};
} // namespace

TEST_F(CodeEditorClicksTest, TwoClicksAreADoubleClickWithinTheIntervalAndFourPixels)
{
    load(U"alpha beta gamma");
    const QPoint word = at(0, 8);
    const struct {
        const char* what;
        int systemInterval;
        int ticksApart;
        QPoint shift;
        bool doubleClick;
    } cases[] = {
        {"31 ticks within an interval of 31", 31, 31, {0, 0}, true},
        {"31 ticks past an interval of 30", 30, 31, {0, 0}, false},
        {"no interval from the system: 30 ticks hold", 0, 30, {0, 0}, true},
        {"no interval from the system: 31 ticks do not", 0, 31, {0, 0}, false},
        {"4 pixels to the side", 30, 10, {4, 0}, true},
        {"5 pixels to the side", 30, 10, {5, 0}, false},
        {"4 pixels down", 30, 10, {0, 4}, true},
        {"5 pixels up", 30, 10, {0, -5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        interval = c.systemInterval;
        clickAfter(1000, word);
        EXPECT_EQ(editor->SelLength(), 0);
        clickAfter(c.ticksApart, word + c.shift);
        EXPECT_EQ(selected(), c.doubleClick ? "\"beta\"" : "\"\"");
    }
}

TEST_F(CodeEditorClicksTest, ADoubleClickSelectsTheUnitAtTheCaret)
{
    const struct {
        const char* what;
        std::u32string text;
        int caret;
        std::string selection;
    } cases[] = {
        {"a word from its middle", U"alpha beta gamma", 8, "\"beta\""},
        {"after a word's last letter: the blank and the next word too", U"alpha beta gamma", 10, "\"beta gamma\""},
        {"before a word behind a one-character separator: the word before too", U"ab.cd ef", 3, "\"ab.cd\""},
        {"a run of blanks", U"ab    cd", 4, "\"    \""},
        {"a run of other characters", U"ab+-*cd", 3, "\"+-*\""},
        {"an opening bracket: the text inside", U"x(abc)y", 1, "\"abc\""},
        {"a closing bracket: the text inside", U"x(abc)y", 5, "\"abc\""},
        {"nested brackets: the outer pair's text", U"[a[b]c]", 0, "\"a[b]c\""},
        {"an opening bracket without partner: nothing", U"ab(cd", 2, "\"\""},
        {"a closing bracket without partner: nothing", U"ab)cd", 2, "\"\""},
        {"at the end of the text: the word before, as after a word", U"alpha beta", 10, "\"beta\""},
        {"an empty text", U"", 0, "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.text);
        EXPECT_EQ(doubleClickAt(c.caret), c.selection);
    }
}

// A mark takes the class of the character it is written on, which the scans may not look at: a run
// of blanks or of other characters may end between its last character and a mark on it, and the
// selection then takes the whole character, whichever character the caret stands before.
TEST_F(CodeEditorClicksTest, ADoubleClickSelectsWholeCharacters)
{
    const std::u32string texts[] = {
        U"foo ne\u0301e\u0301s bar",        // a word with its accents
        U"x a\u0301\u0301b",                // two accents on one letter
        U"ab  \u0301cd",                    // blanks end before an accent on the last blank
        U"e\u0301+-x",                      // other characters begin after an accent
        U"s = (\u0301ab) \u0928\u093F\u0932", // a bracket with a mark; a Devanagari word
    };
    // With the caret before each character from offset from on.
    const auto expectWholeCharacters = [&](const std::u32string& text, int from) {
        load(text);
        const GraphemeClusters characters(text);
        for (int caret = from; caret <= static_cast<int>(text.size()); ++caret) {
            if (!characters.beginsAt(caret))
                continue;
            SCOPED_TRACE(testing::Message() << EventLog::show(text.substr(static_cast<std::size_t>(from)))
                                            << ", caret " << caret);
            doubleClickAt(caret);
            EXPECT_TRUE(characters.beginsAt(editor->SelStart()));
            EXPECT_TRUE(characters.beginsAt(editor->SelStart() + editor->SelLength()));
        }
    };
    for (const std::u32string& text : texts)
        expectWholeCharacters(text, 0);
    // In a long line's tail too, past the head whose characters are shaped.
    const std::u32string head(TextLine::longLineHead + 10, U'a');
    expectWholeCharacters(head + U" " + texts[0], static_cast<int>(head.size()));

    // Double-clicked on the first é, the word takes its accents: a letter typed over it leaves none
    // behind to stand on the letter.
    load(U"foo ne\u0301e\u0301s bar");
    clickAfter(1000, at(0, 5));
    clickAfter(10, at(0, 5));
    EXPECT_EQ(editor->SelStart(), 4);
    EXPECT_EQ(editor->SelLength(), 6);
    QTest::keyClicks(editor.get(), "Z");
    EXPECT_EQ(editor->Text(), U"foo Z bar");
}

TEST_F(CodeEditorClicksTest, ThreeQuickClicksSelectTheLineAfterAPauseAndAFourthTheWordAgain)
{
    load(U"alpha beta gamma\nnext line");
    const QPoint word = at(0, 8);
    clickAfter(5000, word);
    clickAfter(10, word);
    EXPECT_EQ(selected(), "\"beta\"");
    clickAfter(10, word);
    EXPECT_EQ(selected(), "\"alpha beta gamma\"") << "the line, without its delimiter";
    clickAfter(10, word);
    EXPECT_EQ(selected(), "\"beta\"");

    // A third click too late after the double click is an ordinary click: the caret stays where
    // the press put it, inside the selected word.
    clickAfter(1000, word);
    clickAfter(10, word);
    clickAfter(31, word);
    EXPECT_EQ(editor->SelLength(), 0);
    EXPECT_EQ(editor->CaretPos(), 8);
}

TEST_F(CodeEditorClicksTest, ATripleClickToleratesNoMoreThanADoubleClick)
{
    load(U"alpha beta gamma\nnext line");
    const QPoint word = at(0, 8);
    interval = 0;
    clickAfter(5000, word);
    clickAfter(30, word);
    clickAfter(30, word);
    EXPECT_EQ(selected(), "\"alpha beta gamma\"") << "30 ticks hold also for the third click";

    interval = 30;
    clickAfter(5000, word);
    clickAfter(10, word);
    clickAfter(10, word + QPoint(5, 0));
    EXPECT_EQ(selected(), "\"beta\"") << "too far for a triple click: one more double click";
}

TEST_F(CodeEditorClicksTest, ADoubleClickInAPlaceholderSelectsItWhole)
{
    loadWithPlaceholders(U"call <#name#> now");
    // The middle of the placeholder's box, which shows its label only.
    const QPoint inside = (at(0, 5) + at(0, 13)) / 2;
    clickAfter(1000, inside);
    clickAfter(5, inside);
    EXPECT_EQ(selected(), "\"<#name#>\"");
    EXPECT_NE(std::find(log.entries.begin(), log.entries.end(), "PlaceholderSelected \"<#name#>\" 0 double"),
              log.entries.end());
}

TEST_F(CodeEditorClicksTest, TheNextPlaceholderIsFoundOnwardsThenFromTheStartOnce)
{
    loadWithPlaceholders(U"<#first#> a <#second#>\nplain\n<#third#> b");
    const int line2 = editor->CharPosAtLineNum(2);
    const struct {
        const char* what;
        int caret;
        std::string selection;
    } cases[] = {
        {"later in the caret's line", 0, "\"<#second#>\""},
        {"at the start of a later line", 13, "\"<#third#>\""},
        {"past the last: round to the start of the text", line2 + 5, "\"<#first#>\""},
        {"one starting at the caret is passed over", line2, "\"<#first#>\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor->changeSelection(c.caret, 0, false);
        editor->SelectNextPlaceholder();
        EXPECT_EQ(selected(), c.selection);
    }
    // From the last one the search wraps and finds the first in the caret's own line.
    editor->SelectNextPlaceholder();
    EXPECT_EQ(selected(), "\"<#second#>\"");
    editor->SelectNextPlaceholder();
    editor->SelectNextPlaceholder();
    EXPECT_EQ(selected(), "\"<#first#>\"");
}

TEST_F(CodeEditorClicksTest, TheNextPlaceholderSkipsFoldedLinesAndWithoutAnyNothingHappens)
{
    editor->setEnableLineFoldings(true);
    loadWithPlaceholders(U"start\n{\n<#hidden#>\n}\nend <#shown#>");
    BlockMarks().apply(*editor);
    editor->ToggleLineFold(1);
    ASSERT_FALSE(editor->private_lines()->getLine(2)->visible());
    editor->changeSelection(0, 0, false);
    editor->SelectNextPlaceholder();
    EXPECT_EQ(selected(), "\"<#shown#>\"");

    load(U"no placeholders\nanywhere");
    editor->changeSelection(3, 0, false);
    log.clear();
    editor->SelectNextPlaceholder();
    EXPECT_EQ(editor->CaretPos(), 3);
    EXPECT_TRUE(log.entries.empty());
}

/*
 * Changes the text through the editor's public and internal entries and checks the result together
 * with its side effects: the owner's events and their order, the caret and selection, the line
 * count, the undo history, highlighted ranges and the change count. Insert and private_replace do
 * the full work of an edit, private_remove deletes without a replacement, and internalReplace
 * changes text and line table but leaves events of the edit, caret and undo alone. Most checks
 * load a text, make one change and compare, and where several changes follow one another each
 * starts from the text the last one left.
 */
#include "../EditorFixture.h"

#include "platform/Exceptions.h"
#include "textmodel/CharSelection.h"
#include "textmodel/CharSelectionManager.h"

namespace {
class CodeEditorEditingTest : public EditorFixture {
protected:
    // The owner's events of one change, with the line count the owner saw at TextRemoved.
    std::vector<std::string> eventsOf(const std::function<void()>& change)
    {
        log.bindTo(*editor);
        // Set after bindTo, so that nothing bound there can take its place. The line count is read
        // inside the handler because it is the state at that moment that matters; after the change
        // it would already be the new one.
        editor->events.TextRemoved = [this](CodeEditor& control, int offset, const std::u32string& text) {
            log.add("TextRemoved " + std::to_string(offset) + " " + EventLog::show(text) + " lines "
                    + std::to_string(control.LineCount()));
        };
        // Clearing last keeps events from loading or from moving the selection out of the result.
        log.clear();
        change();
        return log.entries;
    }
};
} // namespace

TEST_F(CodeEditorEditingTest, EachChangeTellsTheOwnerInItsOrder)
{
    load(U"hello world");
    EXPECT_EQ(eventsOf([&] { editor->Insert(5, U","); }),
              (std::vector<std::string>{"SelChanged 1 6 0", "TextChanged", "TextInserted 5 \",\""}));
    EXPECT_EQ(editor->CaretPos(), 6);
    EXPECT_EQ(editor->SelLength(), 0);

    // The text is now "hello, world" and the selection covers "llo". Replacing it gives "hey,
    // world" with the caret behind the "y" at 3, and SelChanged comes before the text events.
    editor->setSelStart(2);
    editor->setSelLength(3);
    EXPECT_EQ(eventsOf([&] { editor->private_replace(2, 3, U"y", true, -1, false, false); }),
              (std::vector<std::string>{"SelChanged 1 3 0", "TextChanged", "TextRemoved 2 \"llo\" lines 1",
                                        "TextInserted 2 \"y\""}));

    // An empty replacement is still told as an insertion of nothing, so a handler of TextInserted
    // must cope with empty text. A plain removal, as below, sends no such event.
    EXPECT_EQ(eventsOf([&] { editor->private_replace(0, 5, U"", true, -1, false, false); }),
              (std::vector<std::string>{"SelChanged 1 0 0", "TextChanged", "TextRemoved 0 \"hey, \" lines 1",
                                        "TextInserted 0 \"\""}));
}

TEST_F(CodeEditorEditingTest, ARemovalIsToldBeforeTheLineTableFollows)
{
    load(U"ab\ncdefghij");
    editor->setSelStart(3);
    // Backward deletion of the line break: the owner still sees two lines.
    EXPECT_EQ(eventsOf([&] { editor->private_remove(2, 1, true); }),
              (std::vector<std::string>{"TextRemoved 2 \"\\n\" lines 2", "LineCountChanged 1", "SelChanged 1 2 0",
                                        "TextChanged"}));
    EXPECT_EQ(editor->LineCount(), 1);
    // Forward deletion leaves the caret alone.
    EXPECT_EQ(eventsOf([&] { editor->private_remove(2, 1, false); }),
              (std::vector<std::string>{"TextRemoved 2 \"c\" lines 1", "TextChanged"}));
    EXPECT_EQ(editor->Text(), U"abdefghij");
}

TEST_F(CodeEditorEditingTest, RemovalsThatChangeNothingTellAndRecordNothing)
{
    load(U"abc");
    struct Removal {
        int offset;
        int length;
    };
    // An empty range and one that starts before the text are passed over silently here, whereas
    // private_replace raises for a negative offset.
    for (const Removal removal : {Removal{1, 0}, Removal{-1, 1}}) {
        EXPECT_TRUE(eventsOf([&] { editor->private_remove(removal.offset, removal.length, true); }).empty())
            << removal.offset;
    }
    load(U"");
    EXPECT_TRUE(eventsOf([&] { editor->private_remove(0, 1, true); }).empty());
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(CodeEditorEditingTest, ALoneReturnOrEnterBecomesTheDocumentsLineEnding)
{
    struct Case {
        const char* what;
        std::u32string document;
        std::u32string typed;
        std::u32string result;
    };
    // Conversion applies to a text that is exactly one Return or Enter character: typed at 1 into
    // "ab\r\ncd", Enter becomes CR+LF. With no ending in the document LF is used. Two CRs or a
    // pasted CR+LF go in unchanged, so a document can hold mixed endings.
    const Case cases[] = {
        {"Return after LF", U"ab\ncd", U"\r", U"a\nb\ncd"},
        {"Enter after CR+LF", U"ab\r\ncd", U"\x03", U"a\r\nb\r\ncd"},
        {"Return while no ending was met", U"abcd", U"\r", U"a\nbcd"},
        {"a pasted text keeps its own endings", U"ab\ncd", U"x\r\ny", U"ax\r\nyb\ncd"},
        {"so does a longer text with a CR", U"ab\ncd", U"\r\r", U"a\r\rb\ncd"},
    };
    for (const Case& c : cases) {
        load(c.document);
        editor->Insert(1, c.typed);
        EXPECT_EQ(editor->Text(), c.result) << c.what;
    }
}

TEST_F(CodeEditorEditingTest, AKeptSelectionMovesWithTheChangeBeforeIt)
{
    struct Case {
        const char* what;
        int offset;
        int length;
        std::u32string text;
        int selStart;
        int selEnd;
    };
    // The selection starts as 10 to 20, its end exclusive, and shifts by the difference in length:
    // four characters becoming one move it by -3 to 7 and 17. Removing 8 to 11 takes two selected
    // characters along, so the start falls back to 8 and the end to 16.
    const Case cases[] = {
        {"same length: untouched", 0, 4, U"wxyz", 10, 20},
        {"four characters become one before it", 0, 4, U"x", 7, 17},
        {"one becomes four before it", 2, 1, U"wxyz", 13, 23},
        {"a change after it", 22, 2, U"", 10, 20},
        {"a removal across its start", 8, 4, U"", 8, 16},
    };
    for (const Case& c : cases) {
        load(U"0123456789abcdefghijklmnopqrstuvwxyz");
        editor->setSelStart(10);
        editor->setSelLength(10);
        editor->private_replace(c.offset, c.length, c.text, false, -1, true, true);
        EXPECT_EQ(editor->SelStart(), c.selStart) << c.what;
        EXPECT_EQ(editor->SelStart() + editor->SelLength(), c.selEnd) << c.what;
    }
}

TEST_F(CodeEditorEditingTest, AReadOnlyControlRefusesEveryChange)
{
    load(U"abc\ndef");
    editor->setSelStart(2);
    editor->setReadOnly(true);
    const auto refused = eventsOf([&] {
        editor->Insert(0, U"x");
        editor->setSelText(U"y");
        editor->private_remove(0, 2, true);
        editor->internalReplace(0, 1, U"z");
    });
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(editor->Text(), U"abc\ndef");
    EXPECT_EQ(editor->CaretPos(), 2);
    EXPECT_FALSE(editor->CanUndo());

    // The same kind of insertion now succeeds, which shows that it was the read-only state that
    // refused it.
    editor->setReadOnly(false);
    editor->Insert(0, U"x");
    EXPECT_EQ(editor->Text(), U"xabc\ndef");
}

TEST_F(CodeEditorEditingTest, ARangeOutsideTheTextRaisesBeforeAnythingIsRecorded)
{
    load(U"abc\ndef");
    const std::u32string before = editor->Text();
    // The text has seven characters. Offset 8 is past the end even for an empty range, 5 plus 3
    // ends at 8, and the other two have a negative offset or length.
    for (const auto& [offset, length] : {std::pair{8, 0}, std::pair{-1, 1}, std::pair{5, 3}, std::pair{2, -1}}) {
        EXPECT_THROW(editor->private_replace(offset, length, U"x", true, -1, false, false), OutOfBoundsException)
            << offset << "," << length;
        EXPECT_EQ(editor->Text(), before);
        EXPECT_EQ(editor->LineCount(), 2);
        EXPECT_FALSE(editor->CanUndo()) << "a record of a change that never happened";
        // The exception must not leave the lock held, or another thread that needs the lines would
        // wait for good.
        EXPECT_FALSE(editor->private_lines()->linesLock->isHeldByCurrentThread());
    }
    // Offset 7, the very end, is still valid. A single undo must then lead back to the text as
    // loaded, which a leftover record from the failed calls would prevent.
    editor->Insert(7, U"!");
    editor->Undo();
    EXPECT_EQ(editor->Text(), before);
}

TEST_F(CodeEditorEditingTest, EditsClearHighlightedRangesUnlessTheOwnerKeepsThem)
{
    load(U"abcdef");
    const auto addRange = [&] {
        editor->HighlightedRanges()->AddSelection(std::make_shared<CharSelection>(1, 2, 0, 0, 0x00FF00));
    };
    addRange();
    editor->Insert(0, U"x");
    EXPECT_EQ(editor->HighlightedRanges()->SelectionCount(), 0);
    addRange();
    editor->private_remove(0, 1, false);
    EXPECT_EQ(editor->HighlightedRanges()->SelectionCount(), 0);

    // With the flag off neither the insertion nor its undo clears the ranges. The list was empty
    // before, so the count of 1 is the range added next.
    editor->ClearHighlightedRangesOnTextChange = false;
    addRange();
    editor->Insert(0, U"x");
    editor->Undo();
    EXPECT_EQ(editor->HighlightedRanges()->SelectionCount(), 1);
}

TEST_F(CodeEditorEditingTest, ThePublicEntriesAndTheBareChange)
{
    load(U"abc");
    editor->AppendText(U"\nxy");
    EXPECT_EQ(editor->Text(), U"abc\nxy");
    EXPECT_EQ(editor->LineCount(), 2);
    editor->Replace(1, 2, U"BC", true);
    EXPECT_EQ(editor->Text(), U"aBC\nxy");
    EXPECT_EQ(editor->CaretPos(), 3);

    // Empties the history of the two edits above, so that CanUndo below speaks for internalReplace
    // alone.
    editor->UndoMgr()->Reset();
    const int caret = editor->CaretPos();
    // Only the line table speaks.
    EXPECT_EQ(eventsOf([&] { editor->internalReplace(0, 1, U"\r"); }),
              (std::vector<std::string>{"LineCountChanged 3"}));
    EXPECT_EQ(editor->Text(), U"\nBC\nxy"); // the line ending of the document
    EXPECT_EQ(editor->LineCount(), 3);
    EXPECT_EQ(editor->CaretPos(), caret);
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(EditorFixture, EveryChangeOfTheTextMovesTheChangeCountAndTheTextComparesInPlace)
{
    load(U"one two");
    std::uint64_t count = editor->ChangeCount();
    // Remembers the count it has just seen, so each call covers what happened since the one
    // before. It asks for growth and not for a fixed step, since one edit may count more than
    // once.
    const auto moved = [&] {
        const bool result = editor->ChangeCount() > count;
        count = editor->ChangeCount();
        return result;
    };
    editor->Insert(3, U"!");
    EXPECT_TRUE(moved());
    editor->setSelStart(0);
    EXPECT_FALSE(moved()); // a selection is no change
    EXPECT_TRUE(editor->TextEquals(U"one! two"));
    // A difference in the last character and one extra character at the end: neither a matching
    // start nor a matching length is enough.
    EXPECT_FALSE(editor->TextEquals(U"one! twO"));
    EXPECT_FALSE(editor->TextEquals(U"one! two "));
    editor->Undo();
    EXPECT_TRUE(moved());
    EXPECT_TRUE(editor->TextEquals(U"one two"));
    editor->Redo();
    EXPECT_TRUE(moved());
    // Backspace and Delete remove without a replacement.
    editor->setSelStart(4);
    editor->DeleteChars(false);
    EXPECT_TRUE(moved());
    EXPECT_TRUE(editor->TextEquals(U"one two"));
    editor->DeleteChars(true);
    EXPECT_TRUE(moved());
    editor->Undo();
    EXPECT_TRUE(moved());
    editor->setText(U"");
    EXPECT_TRUE(moved());
    EXPECT_TRUE(editor->TextEquals(U""));
}

/*
 * Checks the marks an editor shows beside or behind its text: bookmarks, line icons, highlighted
 * ranges and dirty lines. Each test brings the view to rest with settle(), makes one change, then
 * reads what it left pending: line indexes in invalidLines(), or fullRefresh when the whole view
 * must be redrawn. The shared counter tells apart changes that ask for a paint themselves from
 * those that only leave marks. Those marks build up until a paint, so a test that expects none, or
 * an exact set, has to settle first.
 */
#include "ViewFixture.h"

#include "textmodel/CharSelection.h"
#include "textmodel/CharSelectionManager.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/MessageQueue.h"
#include "tests/platform/WaitInEventLoop.h"

namespace {
class CodeEditorMarksTest : public ViewFixture {
protected:
    // Paints, so that the marks start empty, and counts the paints asked for afterwards. Whatever
    // was asked before is painted first (queued messages and the highlighter's run included), and
    // the caret stops blinking: on a slow machine a late one would fall among the counted paints.
    void settle()
    {
        // The order matters: blinking stops before the wait, the wait drains whatever could still
        // ask for a paint, and only then does the grab use up the marks. The count is zeroed last,
        // so the paints made here are not counted.
        editor->enableBlinker(false);
        waitInEventLoop([this] {
            // No queue at all counts as an empty one.
            const auto* queue = MessageCenter::queue();
            return (!queue || queue->count() == 0) && !editor->HighLighterTaskBusy();
        });
        grab();
        counter.settle();
        counter.paints = 0;
    }
    static QImage picture(Color colour)
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(toQColor(colour));
        return image;
    }

    // Bound to the editor while the fixture is being constructed, so the base class must have
    // created the editor by then; SetUp would be too late.
    PaintCounter counter{*editor};
};
} // namespace

TEST_F(CodeEditorMarksTest, BookmarksAreLineIndexesThatStayWhereTheyAre)
{
    load(numberedLines(10));
    settle();
    editor->AddBookmark(7);
    editor->AddBookmark(2);
    // A duplicate adds nothing, and the list comes back sorted: 7, 2, 7 gives {2, 7}. The calls
    // together cost one paint.
    editor->AddBookmark(7);
    EXPECT_EQ(editor->BookmarkList(), (std::vector<int>{2, 7}));
    EXPECT_EQ(editor->invalidLines(), (std::set<int>{2, 7}));
    EXPECT_EQ(counter.settle(), 1);

    editor->Insert(editor->CharPosAtLineNum(1), U"new\n");
    EXPECT_TRUE(editor->LineHasBookmark(7));
    EXPECT_FALSE(editor->LineHasBookmark(8));
    // The index isn't checked against the text, which has far fewer lines, and loading another
    // text drops no bookmark.
    editor->AddBookmark(100);
    EXPECT_EQ(editor->BookmarkList(), (std::vector<int>{2, 7, 100}));
    load(U"other");
    EXPECT_EQ(editor->BookmarkList(), (std::vector<int>{2, 7, 100}));

    settle();
    editor->ClearBookmark(5); // none there
    EXPECT_TRUE(editor->invalidLines().empty());
    EXPECT_EQ(counter.settle(), 0);
    editor->ClearBookmark(7);
    EXPECT_EQ(editor->BookmarkList(), (std::vector<int>{2, 100}));
    EXPECT_EQ(counter.settle(), 1);
    editor->ClearBookmarks();
    EXPECT_TRUE(editor->BookmarkList().empty());
    EXPECT_TRUE(editor->fullRefresh);
}

TEST_F(CodeEditorMarksTest, LineIconsLiveOnTheirLines)
{
    load(U"first\nsecond\nthird");
    settle();
    EXPECT_TRUE(editor->LineIcon(-1).isNull());
    EXPECT_TRUE(editor->LineIcon(3).isNull());
    editor->setLineIcon(3, picture(0xFF0000));
    EXPECT_EQ(counter.settle(), 0) << "no such line: nothing";

    editor->setLineIcon(1, picture(0xFF0000));
    EXPECT_EQ(editor->invalidLines(), std::set<int>{1});
    EXPECT_EQ(counter.settle(), 1);
    editor->Insert(8, U"x"); // typing in the line
    EXPECT_FALSE(editor->LineIcon(1).isNull());
    editor->Insert(9, U"\n"); // Return inside it: the first half keeps the icon
    EXPECT_FALSE(editor->LineIcon(1).isNull());
    EXPECT_TRUE(editor->LineIcon(2).isNull());

    // Joined to the line above, the line's icon goes, and undo brings it back.
    editor->private_remove(5, 1, false);
    EXPECT_TRUE(editor->LineIcon(0).isNull());
    editor->Undo();
    EXPECT_FALSE(editor->LineIcon(1).isNull());

    settle();
    editor->ClearLineIcons();
    EXPECT_TRUE(editor->LineIcon(1).isNull());
    EXPECT_TRUE(editor->fullRefresh);
    EXPECT_EQ(counter.settle(), 0) << "the caller asks for the repaint";
}

TEST_F(CodeEditorMarksTest, HighlightedRangesAreCutToTheTextAndMarkTheirLines)
{
    load(U"abc\ndef\nghi"); // 11 characters
    const Color c = 0x00FF00;
    struct Case {
        const char* what;
        int offset;
        int length;
        int addedOffset; // -1: nothing added
        int addedLength;
    };
    const Case cases[] = {
        {"at the end of the text", 11, 5, -1, 0},
        {"empty", 0, 0, -1, 0},
        {"negative length", 4, -2, -1, 0},
        {"cut at the end", 9, 10, 9, 2},
        {"starting before the text", -3, 5, 0, 2},
        {"wholly before the text", -5, 3, -1, 0},
        {"over two lines", 2, 4, 2, 4},
    };
    for (const Case& k : cases) {
        // Cleared before settling, so that the refresh this asks for is painted and not mistaken
        // for the case's own marks.
        editor->ClearHighlightedCharacterRanges();
        settle();
        editor->HighlightCharacterRange(k.offset, k.length, c, false);
        const auto ranges = editor->HighlightedRanges();
        if (k.addedOffset < 0) {
            EXPECT_EQ(ranges->SelectionCount(), 0) << k.what;
            EXPECT_TRUE(editor->invalidLines().empty()) << k.what;
            continue;
        }
        ASSERT_EQ(ranges->SelectionCount(), 1) << k.what;
        const auto range = ranges->SelectionsForLine(editor->LineNumAtCharPos(k.addedOffset)).at(0);
        EXPECT_EQ(range->Offset(), k.addedOffset) << k.what;
        EXPECT_EQ(range->Length(), k.addedLength) << k.what;
        EXPECT_FALSE(range->LosesFocus) << k.what;
        std::set<int> lines;
        for (int i = range->StartLine; i <= range->EndLine; ++i)
            lines.insert(i);
        EXPECT_EQ(editor->invalidLines(), lines) << k.what;
        // Highlighting marks the lines but asks for no paint.
        EXPECT_EQ(counter.settle(), 0) << k.what;
    }

    settle();
    editor->ClearHighlightedCharacterRanges();
    // The last case left one range, so the first call requests the refresh; this one finds nothing
    // and must not withdraw it.
    editor->ClearHighlightedCharacterRanges();
    EXPECT_TRUE(editor->fullRefresh);
    settle();
    editor->ClearHighlightedCharacterRanges(); // none left: nothing marked
    EXPECT_FALSE(editor->fullRefresh);
}

TEST_F(CodeEditorMarksTest, EditsClearTheRangesUnlessTheOwnerKeepsThem)
{
    load(U"abc def");
    editor->HighlightCharacterRange(0, 3, 0x00FF00, false);
    // The insertion is at the end of the text, outside the range 0 to 3, and still clears it.
    editor->Insert(7, U"x");
    EXPECT_EQ(editor->HighlightedRanges()->SelectionCount(), 0);

    editor->ClearHighlightedRangesOnTextChange = false;
    editor->HighlightCharacterRange(0, 3, 0x00FF00, false);
    editor->Insert(7, U"x");
    EXPECT_EQ(editor->HighlightedRanges()->SelectionCount(), 1);
    // With the flag off, even replacing the whole text keeps the range.
    load(U"new text");
    EXPECT_EQ(editor->HighlightedRanges()->SelectionCount(), 1);
}

TEST_F(CodeEditorMarksTest, ClearingDirtyMarksRepaintsEveryLine)
{
    load(U"ab\ncd");
    editor->Insert(1, U"x");
    ASSERT_TRUE(editor->private_lines()->getLine(0)->isDirty);
    settle();
    editor->ClearDirtyLines();
    EXPECT_FALSE(editor->private_lines()->getLine(0)->isDirty);
    EXPECT_TRUE(editor->fullRefresh);
    // Unlike ClearLineIcons, this asks for the paint itself.
    EXPECT_EQ(counter.settle(), 1);
}

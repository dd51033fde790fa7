/*
 * Checks how the window reacts to the line the caret enters and to a double-clicked word. Both
 * reactions may finish later on a timer, so a test moves the caret or calls the handler, then runs
 * the event loop until SelLineChange or FieldDoubleClick is idle, and only then reads the result.
 * Modifier keys come from a replaced ModifierKeys source, not from the keyboard.
 */
#include "tests/docwindow/EditorWinFixture.h"

#include "docwindow/PictureButton.h"
#include "docwindow/WindowPictures.h"
#include "help/HelpWin.h"
#include "platform/ModifierKeys.h"

#include <QLineEdit>
#include <QTimer>

namespace {
struct HeldKeys {
    explicit HeldKeys(Qt::KeyboardModifiers keys) { ModifierKeys::setSource([keys] { return keys; }); }
    // Leaves an empty source, not the one that was set before, so two of these must not overlap:
    // the inner one's end would drop the outer one's keys too.
    ~HeldKeys() { ModifierKeys::setSource({}); }
};
} // namespace

class EditorWinCaretLineTest : public EditorWinFixture {
protected:
    // A double-click on the word at offset with the keys held, then the wait for the window.
    void doubleClickWord(int offset, int length, Qt::KeyboardModifiers keys)
    {
        field().setSelStart(offset);
        field().setSelLength(length);
        {
            // The keys are held only while the handler runs. They are up again before the wait
            // below, so whatever the timer does has to rest on what the handler noted.
            const HeldKeys held(keys);
            win->TestField_DoubleClick(0, 0);
        }
        if (win->FieldDoubleClick()->isActive()) {
            ASSERT_TRUE(waitInEventLoop([this] { return !win->FieldDoubleClick()->isActive(); }));
        }
    }
};

TEST_F(EditorWinCaretLineTest, TheCommentButtonFollowsACaretLineThatBeginsWithACommentMark)
{
    load(U"  ! a note\nPRINT 1 ! trailing\n\n\t!\r\nlast");
    struct Case {
        int line;
        bool comment;
        const char32_t* text;
    };
    // The caret starts on line 1, so line 2 comes first: each case is a move.
    const Case cases[] = {
        {2, false, U"PRINT 1 ! trailing"},
        {1, true, U"  ! a note"},
        {3, false, U""},
        {4, true, U"\t!\r"},
        {5, false, U"last"},
    };
    for (const Case& c : cases) {
        // The cases count lines from 1, CharPosAtLineNum from 0.
        field().setSelStart(field().CharPosAtLineNum(c.line - 1));
        ASSERT_TRUE(waitInEventLoop([this] { return !win->SelLineChange()->isActive(); }));
        EXPECT_EQ(win->mCommLine, c.comment) << c.line;
        EXPECT_EQ(win->mLastLineString, c.text) << c.line;
        EXPECT_EQ(win->CommBtn()->toolTip(), c.comment ? QStringLiteral("Uncomment") : QStringLiteral("Comment"));
        // Equal cache keys mean the same shared picture, not just one that looks alike.
        EXPECT_EQ(win->CommBtn()->Backdrop().cacheKey(), (c.comment ? Uncommentsmall() : Commentsmalltb()).cacheKey());
    }
}

TEST_F(EditorWinCaretLineTest, ACommandDoubleClickJumpsToTheDefinitionOfExactlyThatName)
{
    load(U"Draw DrawAll Nothing Area\n"
         U"Sub DrawAll()\nEnd Sub\n"
         U"Sub Draw(x)\nEnd Sub\n"
         U"Function Area\nEnd Function\n");
    waitForSymbols();
    struct Case {
        const char* what;
        int offset;
        int length;
        Qt::KeyboardModifiers keys;
        int definitionLine; // -1: the selection stays as the double-click left it
    };
    const Case cases[] = {
        {"Draw is not DrawAll", 0, 4, Qt::ControlModifier, 3},
        {"DrawAll", 5, 7, Qt::ControlModifier, 1},
        {"a name at the end of its definition line", 21, 4, Qt::ControlModifier, 5},
        {"a name nothing defines", 13, 7, Qt::ControlModifier, -1},
        {"both keys jump", 0, 4, Qt::ControlModifier | Qt::AltModifier, 3},
        {"neither key does nothing", 0, 4, Qt::NoModifier, -1},
        {"an empty selection does nothing", 2, 0, Qt::ControlModifier, -1},
    };
    for (const Case& c : cases) {
        // Set afresh so that no case depends on what the double-click before it left here.
        win->mFieldDoubleClickKey = 1;
        doubleClickWord(c.offset, c.length, c.keys);
        if (c.definitionLine < 0) {
            EXPECT_EQ(field().SelStart(), c.offset) << c.what;
            EXPECT_EQ(field().SelLength(), c.length) << c.what;
            continue;
        }
        EXPECT_EQ(field().CaretLine(), c.definitionLine) << c.what;
        // The jump puts the selection's start at the first character of the definition line, not
        // at the name within it.
        EXPECT_EQ(field().SelStart(), field().CharPosAtLineNum(c.definitionLine)) << c.what;
    }
}

TEST_F(EditorWinCaretLineTest, TheDefinitionsAreTheEightPatternsInOrder)
{
    // The line end is passed in and closes the fourth pattern of each keyword. All Sub forms come
    // before the Function forms.
    EXPECT_EQ(EditorWin::definitionPatterns(U"Draw", U"\n"),
              (std::vector<std::u32string>{U"Sub Draw ", U"Sub Draw(", U"Sub Draw!", U"Sub Draw\n", U"Function Draw ",
                                           U"Function Draw(", U"Function Draw!", U"Function Draw\n"}));
}

TEST_F(EditorWinCaretLineTest, AnOptionDoubleClickLooksTheWordUpInTheHelp)
{
    load(U"PRINT 1\n");
    doubleClickWord(0, 5, Qt::AltModifier);
    EXPECT_EQ(win->mFieldDoubleClickKey, 0);
    HelpWin* const help = HelpWin::Instance();
    EXPECT_EQ(help->ftf()->text(), QStringLiteral("PRINT"));
    delete help;
}

// The window's enabling of Save, Undo, Redo and tabs to spaces with its toolbar buttons, and the
// undo, redo and folding commands, with the keys and the comment button that follow them.

#include "tests/app/AppFixture.h"
#include "tests/docwindow/EditorWinFixture.h"
#include "tests/docwindow/NestedBlocksProgram.h"
#include "tests/textmodel/FoldCoverage.h"

#include "docwindow/PictureButton.h"
#include "editor/view/EditorControls.h"
#include "highlight/LinesLock.h"
#include "platform/Ticks.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QAction>
#include <QBackingStore>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <functional>

namespace {

class EditorWinMenusTest : public EditorWinFixture {
protected:
    static QAction* item(const char* name) { return MenuBar1::instance().Item(QString::fromLatin1(name)); }

    // The enabled state of Save, Undo and Redo in the menu and on the toolbar after a pass; a
    // state the two disagree on fails the test.
    std::array<bool, 3> enabledAfterPass()
    {
        win->Event_EnableMenuItems();
        EXPECT_EQ(item("FileSave")->isEnabled(), win->mToolSaveBtn->isEnabled());
        EXPECT_EQ(item("EditUndo")->isEnabled(), win->mToolUndoBtn->isEnabled());
        EXPECT_EQ(item("EditRedo")->isEnabled(), win->mToolRedoBtn->isEnabled());
        return {item("FileSave")->isEnabled(), item("EditUndo")->isEnabled(), item("EditRedo")->isEnabled()};
    }

    int hiddenLines()
    {
        const auto table = field().private_lines();
        int hidden = 0;
        for (int i = 0; i < table->Count(); ++i)
            hidden += !table->getLine(i)->visible();
        return hidden;
    }
};

using State = std::array<bool, 3>; // Save, Undo, Redo

TEST_F(EditorWinMenusTest, SaveUndoAndRedoFollowTheDocumentAndTheModifiedMarkFollowsSave)
{
    item("EditTAB2SPACE")->setEnabled(false);
    EXPECT_EQ(enabledAfterPass(), (State{false, false, false})) << "a new untitled window";
    EXPECT_TRUE(item("EditTAB2SPACE")->isEnabled());

    field().setFocus();
    QTest::keyClicks(&field(), "a");
    EXPECT_EQ(enabledAfterPass(), (State{true, true, false})) << "after typing";
    EXPECT_TRUE(win->isWindowModified());

    // Undo raises no text change: the pass brings the mark back in step.
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("EditUndo")));
    EXPECT_EQ(enabledAfterPass(), (State{false, false, true})) << "after undoing it";
    EXPECT_FALSE(win->isWindowModified());

    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("EditRedo")));
    EXPECT_EQ(field().Text(), U"a");
    EXPECT_EQ(enabledAfterPass(), (State{true, true, false})) << "after redoing it";
    EXPECT_TRUE(win->isWindowModified());

    // Deleting the character again leaves the text as saved: nothing to save and no mark, though
    // there are edits to undo.
    field().setSelStart(0);
    field().setSelLength(1);
    field().setSelText(U"");
    ASSERT_EQ(field().Text(), U"");
    EXPECT_EQ(enabledAfterPass(), (State{false, true, false})) << "after deleting it";
    EXPECT_FALSE(win->isWindowModified());
}

TEST_F(EditorWinMenusTest, AChangeOfLetterCaseAloneIsAChangeToSave)
{
    load(U"Print x");
    EXPECT_FALSE(enabledAfterPass()[0]);
    field().setSelStart(0);
    field().setSelLength(5);
    field().setSelText(U"PRINT");
    EXPECT_TRUE(enabledAfterPass()[0]);
    EXPECT_TRUE(win->isWindowModified());
}

TEST_F(EditorWinMenusTest, UndoAndRedoWithNothingToDoStillCountAsHandled)
{
    load(U"x");
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("EditUndo")));
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("EditRedo")));
    EXPECT_EQ(field().Text(), U"x");
}

TEST_F(EditorWinMenusTest, FoldingCommandsFoldTheBlocksAndUnfoldThemAgain)
{
    ASSERT_TRUE(field().EnableLineFoldings());
    // Block marks as opening a file works them out.
    load(U"Sub A()\n  x = 1\n  y = 2\nEnd Sub\nSub B()\n  z = 3\nEnd Sub\n");
    field().ComputeIndentation();
    ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }));

    // The caret outside every block: nothing to fold.
    field().setSelStart(field().TextLength());
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("ExtrasFoldCurrentBlock")));
    EXPECT_EQ(hiddenLines(), 0);

    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("ExtrasFoldAllLines")));
    EXPECT_GE(hiddenLines(), 4);
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("ExtrasUnfoldAllLines")));
    EXPECT_EQ(hiddenLines(), 0);

    // The block around the caret folds and unfolds in turn.
    field().setSelStart(field().CharPosAtLineNum(1) + 2);
    win->MenuItemAction(QStringLiteral("ExtrasFoldCurrentBlock"));
    const int folded = hiddenLines();
    EXPECT_GE(folded, 2);
    EXPECT_LT(folded, 5) << "only the first block";
    win->MenuItemAction(QStringLiteral("ExtrasFoldCurrentBlock"));
    EXPECT_EQ(hiddenLines(), 0);

    // With folding switched off nothing folds.
    field().setEnableLineFoldings(false);
    win->MenuItemAction(QStringLiteral("ExtrasFoldAllLines"));
    EXPECT_EQ(hiddenLines(), 0);
}

// The user's steps on a document with blocks: clicks in the text and on the gutter's fold marks,
// keys, the window's folding commands, Undo and Redo, and the comment button.
class EditorWinMenusEditingTest : public EditorWinMenusTest {
protected:
    using Step = std::function<void()>;

    void SetUp() override
    {
        EditorWinMenusTest::SetUp();
        // A click long after the one before is never taken for a double click.
        Ticks::setSource([this] { return clock; });
        // Every character as wide as every other: a vertical move keeps the column it began in.
        field().setTextFont(QStringLiteral("DejaVu Sans Mono"));
    }
    void TearDown() override
    {
        Ticks::resetSource();
        EditorWinMenusTest::TearDown();
    }

    void open(const std::vector<std::u32string>& lines)
    {
        load(joined(lines));
        field().ComputeIndentation(); // the block marks an opened file gets
        ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }));
    }

    static std::u32string joined(const std::vector<std::u32string>& lines)
    {
        std::u32string text;
        for (const std::u32string& line : lines)
            text += line + U"\n";
        return text;
    }

    QPoint pointAt(int line, int column)
    {
        int x = 0;
        int y = 0;
        field().XYAtCharPos(field().CharPosAtLineNum(line) + column, x, y);
        return {x + 1, y - field().TextHeight() / 2};
    }
    void mouseClick(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        clock += 10 * Ticks::perSecond;
        QTest::mouseClick(&field(), Qt::LeftButton, modifiers, at);
    }

    Step click(int line, int column)
    {
        return [=, this] { mouseClick(pointAt(line, column)); };
    }
    Step foldMark(int line)
    {
        return [=, this] { mouseClick({field().GutterWidth() - 2, pointAt(line, 0).y()}); };
    }
    Step key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return [=, this] { QTest::keyClick(&field(), key, modifiers); };
    }
    Step type(const char* text)
    {
        return [=, this] { QTest::keyClicks(&field(), QString::fromLatin1(text)); };
    }
    Step command(const char* name)
    {
        return [=, this] { win->MenuItemAction(QString::fromLatin1(name)); };
    }
    Step commentButton()
    {
        return [this] { QTest::mouseClick(win->CommBtn(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8)); };
    }

    // What holds after every step: a line is hidden exactly when a fold covers it, the caret's line
    // is the line of its offset, and the status bar tells where the selection starts.
    void expectSettled(const std::string& when)
    {
        EXPECT_EQ(foldCoverageFaults(*field().private_lines()), "") << when;
        EXPECT_EQ(field().CaretLine(), field().LineNumAtCharPos(field().CaretPos())) << when;
        const int line = field().LineNumAtCharPos(field().SelStart());
        QString status = QStringLiteral("%1:%2").arg(line + 1).arg(field().SelStart() - field().CharPosAtLineNum(line));
        if (field().SelLength() > 0)
            status += QStringLiteral(" (%1)").arg(field().SelLength());
        EXPECT_EQ(win->fieldInfo()->TextSelectionInfo(), status) << when;
    }

    std::int64_t clock = 1000;
};

TEST_F(EditorWinMenusEditingTest, KeysAfterFoldingChangeTheLineTheyAreTypedOnWhichStaysShown)
{
    const std::vector<std::u32string> twoSubs = {
        U"Sub Main()", U"  Dim i As Integer", U"  Print i", U"End Sub", U"Sub B()", U"  Print 2", U"End Sub"};
    const std::vector<std::u32string> loopInSub = {
        U"Sub Main()", U"  For i = 1 To 3", U"    x = 1", U"  Next i", U"End Sub", U"tail = 1"};
    const std::vector<std::u32string> loopThenMore = {
        U"Sub Main()", U"  For i = 1 To 3", U"    x = 1", U"  Next i", U"  y = 2", U"  Next j", U"End Sub",
        U"Sub Other()", U"  z = 3", U"End Sub"};
    const struct {
        const char* what;
        const std::vector<std::u32string>& text;
        std::vector<Step> steps;
        std::vector<std::u32string> saved;
    } cases[] = {
        {"a selection from a hidden line to a hidden line, typed over after Fold All",
         twoSubs,
         {click(2, 4), key(Qt::Key_Up, Qt::ShiftModifier), command("ExtrasFoldAllLines"), type("ab")},
         {U"Sub Main()", U"  Diabint i", U"End Sub", U"Sub B()", U"  Print 2", U"End Sub"}},
        {"Return at a hidden caret after Fold All",
         twoSubs,
         {click(1, 5), command("ExtrasFoldAllLines"), key(Qt::Key_Return), type("ab")},
         // The new line's indentation goes in front of its blank, and the caret stays at its start.
         {U"Sub Main()", U"  Dim", U"ab\t i As Integer", U"  Print i", U"End Sub", U"Sub B()", U"  Print 2",
          U"End Sub"}},
        {"Backspace at a hidden caret after Fold All",
         twoSubs,
         {click(2, 0), command("ExtrasFoldAllLines"), key(Qt::Key_Backspace), type("ab")},
         {U"Sub Main()", U"  Dim i As Integerab  Print i", U"End Sub", U"Sub B()", U"  Print 2", U"End Sub"}},
        {"an undone replacement of a line break, then the comment button",
         twoSubs,
         {click(2, 0), key(Qt::Key_Left, Qt::ShiftModifier), type("x"), command("EditUndo"), commentButton()},
         {U"Sub Main()", U"  Dim i As Integer", U"  !Print i", U"End Sub", U"Sub B()", U"  Print 2", U"End Sub"}},
        {"Fold Current Block at a hidden caret after Fold All, then a key",
         loopInSub,
         {click(2, 5), command("ExtrasFoldAllLines"), command("ExtrasFoldCurrentBlock"), type("2")},
         {U"Sub Main()", U"  For i = 1 To 3", U"    x2 = 1", U"  Next i", U"End Sub", U"tail = 1"}},
        {"a redo that removes exactly the lines a fold hides, then another fold and a key",
         loopThenMore,
         {click(2, 0), key(Qt::Key_Down, Qt::ShiftModifier), key(Qt::Key_Down, Qt::ShiftModifier),
          key(Qt::Key_Delete), command("EditUndo"), foldMark(1), command("EditRedo"), click(2, 7), foldMark(5),
          type("9")},
         {U"Sub Main()", U"  For i = 1 To 3", U"  y = 29", U"  Next j", U"End Sub", U"Sub Other()", U"  z = 3",
          U"End Sub"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.text);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i]();
            expectSettled("after step " + std::to_string(i + 1));
        }
        EXPECT_EQ(TextConvert::toUtf8(field().Text()), TextConvert::toUtf8(joined(c.saved)));
        const auto caretLine = field().private_lines()->getLine(field().CaretLine());
        ASSERT_TRUE(caretLine);
        EXPECT_TRUE(caretLine->visible()) << "the caret's line is shown";
    }
}

// A change made in a block folded since: Undo and Redo put the caret at it, and it shows there,
// in view, with the fold open; sent to a shown line below, the caret would show nothing changed,
// and the user would undo again. Below the text, lines enough to scroll the change out of view.
TEST_F(EditorWinMenusEditingTest, UndoAndRedoOfAChangeInABlockFoldedSinceShowItAtTheCaret)
{
    const std::vector<std::u32string> twoSubs = {U"Sub A()", U"  a = 1", U"  b = 2", U"End Sub",
                                                 U"Sub B()", U"  c = 3", U"End Sub", U"x = 0"};
    constexpr int changedLine = 1;
    constexpr int endOfChange = 7; // after "  a = 1"
    for (const int linesBelow : {0, 80}) {
        SCOPED_TRACE(std::to_string(linesBelow) + " lines below");
        std::vector<std::u32string> text = twoSubs;
        text.insert(text.end(), static_cast<std::size_t>(linesBelow), U"y = 0");
        open(text);
        std::vector<std::u32string> typed = text;
        typed[changedLine] += U"23";
        const std::shared_ptr<LineManager> table = field().private_lines();
        // The caret after the replay: on the changed line, shown, at the column the records give,
        // and in view.
        const auto expectShownAtTheChange = [&](const std::vector<std::u32string>& lines, int column,
                                                const char* when) {
            EXPECT_EQ(TextConvert::toUtf8(field().Text()), TextConvert::toUtf8(joined(lines))) << when;
            EXPECT_TRUE(table->getLine(changedLine)->visible()) << when;
            EXPECT_EQ(field().CaretPos(), field().CharPosAtLineNum(changedLine) + column) << when;
            EXPECT_EQ(field().SelLength(), 0) << when;
            const int row = table->getNumberOfVisibleLinesUpToLine(changedLine);
            EXPECT_GE(row, field().ScrollPosition()) << when;
            EXPECT_LT(row, field().ScrollPosition() + field().MaxVisibleLines()) << when;
            expectSettled(when);
        };
        // Folded again, the caret elsewhere and the view scrolled as far down as it goes.
        const auto foldAndLeave = [&](const char* when) {
            foldMark(0)();
            ASSERT_FALSE(table->getLine(changedLine)->visible()) << when;
            click(7, 0)();
            field().setScrollPosition(field().LineCount());
            ASSERT_EQ(field().CaretLine(), 7) << when;
        };

        click(changedLine, endOfChange)();
        type("23")();
        foldAndLeave("before the undo");
        command("EditUndo")();
        expectShownAtTheChange(text, endOfChange, "after the undo");

        foldAndLeave("before the redo");
        command("EditRedo")();
        expectShownAtTheChange(typed, endOfChange + 2, "after the redo");
    }
}

// Two documents opened from files, both changed.
class EditorWinMenusAppTest : public AppFixture {
protected:
    QString writeFile(const char* name, const QByteArray& bytes)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The control's pixels as its window holds them; null where they cannot be read.
    static QImage windowPixels(CodeEditor& field)
    {
        QPaintDevice* const device = field.backingStore()->paintDevice();
        if (device->devType() != QInternal::Image)
            return {};
        return static_cast<QImage*>(device)->copy(QRect(field.mapTo(field.window(), QPoint(0, 0)), field.size()));
    }

    // Whether the window comes to hold what a paint of everything draws, once the event loop has
    // done the paints asked for. Nothing else paints the control meanwhile: it has no focus, so
    // its caret does not blink.
    static bool windowComesToHoldAFullPaint(CodeEditor& field)
    {
        const QImage window = windowPixels(field);
        if (window.isNull())
            return false;
        QImage full(window.size(), window.format());
        {
            const LinesLock sameLines(field);
            QPainter g(&full);
            field.Event_Paint(g);
        }
        return waitInEventLoop([&] { return windowPixels(field) == full; }, 2000);
    }
};

TEST_F(EditorWinMenusAppTest, SaveWritesTheFrontmostDocumentOnly)
{
    ASSERT_TRUE(app().Event_Open());
    const QString back = writeFile("back.bas", "x = 1\n");
    const QString front = writeFile("front.bas", "y = 2\n");
    app().DoFileOpen(nullptr, back);
    settle();
    app().DoFileOpen(nullptr, front);
    settle();
    ASSERT_EQ(App::EditorWindows().size(), 2);
    EditorWin* const frontWindow = app().FrontmostEditorWin();
    ASSERT_TRUE(frontWindow);
    ASSERT_EQ(frontWindow->mFile, front);
    for (EditorWin* window : App::EditorWindows()) {
        window->TestField()->setSelStart(0);
        window->TestField()->setSelText(U"z");
    }

    menus().EnableMenuItems();
    ASSERT_TRUE(menus().Item(QStringLiteral("FileSave"))->isEnabled());
    menus().Item(QStringLiteral("FileSave"))->trigger();
    EXPECT_EQ(contents(front), QByteArray("zy = 2\n"));
    EXPECT_EQ(contents(back), QByteArray("x = 1\n"));
    menus().EnableMenuItems();
    EXPECT_FALSE(menus().Item(QStringLiteral("FileSave"))->isEnabled());
}

TEST_F(EditorWinMenusAppTest, FoldingCommandsFromTheMenuShowTheirRowsAtOnceWhileTheFindFieldHasTheFocus)
{
    ASSERT_TRUE(app().Event_Open());
    app().DoFileOpen(nullptr, writeFile("blocks.bas", nestedBlocksProgram));
    settle();
    EditorWin* const window = app().FrontmostEditorWin();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    CodeEditor& field = *window->TestField();
    ASSERT_TRUE(waitInEventLoop([&] { return !field.HighLighterTaskBusy() && !field.IndentationPending(); }));

    // A click on the loop's first line, then a word typed into the find field, which keeps the
    // focus. Fold Current Block folds the loop there and leaves the caret where it is: a caret the
    // fold hid would move, and its move would ask for a paint of its own.
    int x = 0;
    int y = 0;
    field.XYAtCharPos(field.CharPosAtLineNum(2), x, y);
    QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, QPoint(x + 1, y - field.TextHeight() / 2));
    window->FindTF()->setFocus();
    QTest::keyClicks(window->FindTF(), QStringLiteral("Print"));
    ASSERT_TRUE(waitInEventLoop([&] { return QApplication::focusWidget() == window->FindTF(); }));

    const auto rows = [&field] { return field.private_lines()->Count() - field.private_lines()->invisibleLines(); };
    for (const char* item :
         {"ExtrasFoldAllLines", "ExtrasUnfoldAllLines", "ExtrasFoldCurrentBlock", "ExtrasFoldCurrentBlock"}) {
        // Each command from a window painted whole, as after an expose: a command that left the
        // window as it was must not pass for the next one, which may bring the old picture back.
        field.repaint();
        ASSERT_TRUE(windowComesToHoldAFullPaint(field)) << "before " << item;
        const int rowsBefore = rows();
        menus().EnableMenuItems();
        QAction* const command = menus().Item(QString::fromLatin1(item));
        ASSERT_TRUE(command->isEnabled()) << item;
        command->trigger();
        ASSERT_NE(rows(), rowsBefore) << item << " showed or hid no line";
        EXPECT_TRUE(windowComesToHoldAFullPaint(field)) << item << ": the window keeps the old rows";
        EXPECT_EQ(QApplication::focusWidget(), window->FindTF()) << item;
    }
}

} // namespace

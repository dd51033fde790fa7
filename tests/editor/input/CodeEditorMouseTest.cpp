/*
 * Sends mouse, wheel, leave and context-menu events to the control and checks what they do to the
 * caret, the selection, folding, the cursor, scrolling and the owner's events. Points come from
 * at(line, column) for the text and inGutter(line) for the gutter. The owner's handlers write to
 * one shared log, which tests clear once their setup is done, so that what remains comes from the
 * mouse action alone. Many checks turn on the gutter's right edge, LineNumOffset, and on the
 * fold-mark column just left of it.
 */
#include "MouseFixture.h"

#include "platform/Beep.h"
#include "platform/PopupMenu.h"
#include "platform/ReportGuard.h"
#include "textmodel/TextLine.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWheelEvent>

namespace {
class CodeEditorMouseTest : public MouseFixture {
protected:
    void SetUp() override
    {
        MouseFixture::SetUp();
        load(U"alpha beta gamma\nsecond line\nthird line\nfourth");
        log.clear();
        editor->events.MouseUp = [this](CodeEditor&, int x, int y) {
            log.add("MouseUp " + std::to_string(x) + " " + std::to_string(y));
        };
        editor->events.GutterClicked = [this](CodeEditor&, int line, int, int) {
            log.add("GutterClicked " + std::to_string(line));
        };
        editor->events.MouseExit = [this](CodeEditor&) { log.add("MouseExit"); };
    }

    bool ibeamShown() const { return editor->cursor().shape() == Qt::IBeamCursor; }

    // Turns the wheel; answers whether the control took the event.
    bool wheel(QPoint angleDelta)
    {
        const QPoint point(50, 20);
        // The angle is in Qt's eighths of a degree, 120 to a notch of a common wheel. The pixel
        // delta is left null, so only the angle says how far to scroll.
        QWheelEvent event(QPointF(point), QPointF(editor->mapToGlobal(point)), QPoint(), angleDelta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor.get(), &event);
        return event.isAccepted();
    }

    // Blocks that can be folded from the gutter: 0 { 1 a 2 } 3 after, and more text below.
    void loadBlocks()
    {
        editor->setEnableLineFoldings(true);
        loadHighlighted(lines({U"{", U"  a", U"}", U"after", U"more"}));
        // Drops whatever loading wrote, as SetUp does.
        log.clear();
    }
};
} // namespace

TEST_F(CodeEditorMouseTest, APressInTheTextPlacesTheCaretAndClosesTheUndoGroup)
{
    // A nonzero ID stands for an undo group still open; the press has to set it back to 0.
    editor->CurrentEventID = 77;
    editor->changeSelection(0, 5, false);
    click(at(1, 3));
    EXPECT_EQ(editor->CaretPos(), editor->CharPosAtLineNum(1) + 3);
    EXPECT_EQ(editor->SelLength(), 0);
    EXPECT_EQ(editor->CurrentEventID, 0);
    ASSERT_FALSE(log.entries.empty());
    // rfind with position 0 matches only at the start, so a result of 0 means the entry begins
    // with "MouseUp ".
    EXPECT_EQ(log.entries.back().rfind("MouseUp ", 0), 0u);
}

TEST_F(CodeEditorMouseTest, AnOwnerThatTakesThePressKeepsTheCaretButStillGetsTheRelease)
{
    // Returning true takes the press: the caret stays at 2 and no selection change is logged, yet
    // the undo group is closed and the release is still reported.
    editor->events.MouseDown = [](CodeEditor&, int, int) { return true; };
    editor->CurrentEventID = 77;
    editor->changeSelection(2, 0, false);
    // The changeSelection above may have logged a SelChanged of its own, which the loop below
    // would take for one caused by the click.
    log.clear();
    click(at(1, 3));
    EXPECT_EQ(editor->CaretPos(), 2);
    EXPECT_EQ(editor->CurrentEventID, 0);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.back().rfind("MouseUp ", 0), 0u);
    for (const auto& entry : log.entries)
        EXPECT_EQ(entry.rfind("SelChanged", 0), std::string::npos);
}

TEST_F(CodeEditorMouseTest, AContextualClickChangesNothingAndShowsTheContextMenu)
{
    editor->changeSelection(6, 4, false);
    log.clear();
    const QPoint point = at(1, 3);
    // The right button's press and release open no menu in this test; the menu is asked for by the
    // separate QContextMenuEvent below.
    send(QEvent::MouseButtonPress, point, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, point, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(editor->SelStart(), 6);
    EXPECT_EQ(editor->SelLength(), 4);
    for (const auto& entry : log.entries)
        EXPECT_EQ(entry.rfind("MouseUp", 0), std::string::npos) << "no release after a press the control did not take";

    std::vector<QPoint> askedAt;
    editor->events.ConstructContextualMenu = [&](CodeEditor&, QMenu& base, int x, int y) {
        askedAt.emplace_back(x, y);
        base.addAction(QStringLiteral("Owner's"));
        return true;
    };
    int shown = 0;
    PopupMenu::setChooser([&](QMenu&, const QPoint&) {
        ++shown;
        return nullptr;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, editor->mapToGlobal(point));
    QApplication::sendEvent(editor.get(), &event);
    // The chooser counts in a local variable, so it is removed before that goes out of scope.
    PopupMenu::setChooser(nullptr);
    EXPECT_EQ(askedAt, std::vector<QPoint>{point});
    // The owner returned true, and its menu is still shown, once.
    EXPECT_EQ(shown, 1);
}

TEST_F(CodeEditorMouseTest, AShiftClickExtendsTheSelectionFromTheCaretAlsoInTheGutter)
{
    // The caret stands between "be" and "ta" and stays the fixed end. A click at 14 selects 8 to
    // 14, "ta gam"; the next one at 2 selects 2 to 8, "pha be", measured again from 8 and not from
    // 14.
    editor->changeSelection(8, 0, false);
    press(at(0, 14), Qt::ShiftModifier);
    release(at(0, 14));
    EXPECT_EQ(selected(), "\"ta gam\"");
    EXPECT_EQ(editor->CaretPos(), 8) << "the caret is the anchor";

    press(at(0, 2), Qt::ShiftModifier);
    EXPECT_EQ(selected(), "\"pha be\"");

    log.clear();
    press(inGutter(1), Qt::ShiftModifier);
    release(inGutter(1));
    EXPECT_EQ(editor->SelStart(), 8);
    EXPECT_GT(editor->SelLength(), 0);
    for (const auto& entry : log.entries)
        EXPECT_EQ(entry.rfind("GutterClicked", 0), std::string::npos) << "no line selected";
}

TEST_F(CodeEditorMouseTest, AGutterClickSelectsTheLineAndTellsTheOwner)
{
    click(inGutter(1));
    // The selection stops before the line break.
    EXPECT_EQ(selected(), "\"second line\"");
    EXPECT_NE(std::find(log.entries.begin(), log.entries.end(), "GutterClicked 1"), log.entries.end());
    for (const auto& entry : log.entries)
        EXPECT_EQ(entry.rfind("MouseUp", 0), std::string::npos) << "a release over the gutter is no mouse-up";
}

TEST_F(CodeEditorMouseTest, AClickOnTheFoldMarkColumnFoldsTheBlockAndOutlinesIt)
{
    loadBlocks();
    const QPoint foldColumn(editor->LineNumOffset() - 2, at(0, 0).y());
    click(foldColumn);
    EXPECT_TRUE(editor->private_lines()->getLine(0)->folded);
    EXPECT_FALSE(editor->private_lines()->getLine(1)->visible());
    // The click outlines the block by itself; HighlightBlocksOnMouseOverGutter is not turned on
    // here.
    ASSERT_TRUE(editor->MouseOverBlock.has_value());
    EXPECT_EQ(editor->MouseOverBlock->startLine, 0);
    EXPECT_EQ(editor->SelLength(), 0) << "no line selected";
    for (const auto& entry : log.entries)
        EXPECT_EQ(entry.rfind("GutterClicked", 0), std::string::npos);

    click(foldColumn);
    EXPECT_FALSE(editor->private_lines()->getLine(0)->folded);

    // Without folding the same column selects the line.
    editor->setEnableLineFoldings(false);
    // The x is worked out again from the current LineNumOffset, since the gutter has just lost its
    // folding.
    click({editor->LineNumOffset() - 2, at(0, 0).y()});
    EXPECT_EQ(selected(), "\"{\"");
    EXPECT_NE(std::find(log.entries.begin(), log.entries.end(), "GutterClicked 0"), log.entries.end());
}

TEST_F(CodeEditorMouseTest, APressInsideTheSelectionArmsADragAndAReleaseThereLeavesACaret)
{
    // The selection runs from 6 to 10, so 8 lies inside it and 10 is its end, which still arms a
    // drag. As the mouse does not move before the release, the selection gives way to a caret at
    // the pressed column.
    for (const int column : {8, 10}) {
        SCOPED_TRACE(column);
        editor->changeSelection(6, 4, false);
        now += 100;
        press(at(0, column));
        EXPECT_TRUE(mouse->DragTextOnDrag) << "both ends of the selection count";
        EXPECT_EQ(selected(), "\"beta\"") << "the selection waits for the drag";
        release(at(0, column));
        EXPECT_FALSE(mouse->DragTextOnDrag);
        EXPECT_EQ(editor->SelLength(), 0);
        EXPECT_EQ(editor->CaretPos(), column);
    }
}

TEST_F(CodeEditorMouseTest, AReleaseCountsAsGutterUpToTheGuttersRightEdge)
{
    const int edge = editor->LineNumOffset();
    const int y = at(1, 0).y();
    const struct {
        // The edge itself still counts as gutter; the first x that raises MouseUp is one pixel to
        // its right.
        int x;
        bool mouseUp;
    } cases[] = {{edge - 1, false}, {edge, false}, {edge + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        log.clear();
        now += 100;
        // The press at the gutter's right edge lies in the text; only the release counts as gutter.
        click({c.x, y});
        const bool raised = std::any_of(log.entries.begin(), log.entries.end(),
                                        [](const std::string& entry) { return entry.rfind("MouseUp", 0) == 0; });
        EXPECT_EQ(raised, c.mouseUp);
    }
}

TEST_F(CodeEditorMouseTest, TheCursorIsAnArrowOverTheGutterAndTheIBeamReturnsOnceOverTheText)
{
    EXPECT_TRUE(ibeamShown());
    move(inGutter(0));
    EXPECT_FALSE(ibeamShown());
    EXPECT_FALSE(mouse->cursorIsIbeam);
    move(at(0, 3));
    EXPECT_TRUE(ibeamShown());
    EXPECT_TRUE(mouse->cursorIsIbeam);

    // Further moves over the text set no cursor.
    editor->setCursor(Qt::WaitCursor);
    move(at(0, 5));
    EXPECT_EQ(editor->cursor().shape(), Qt::WaitCursor);
}

TEST_F(CodeEditorMouseTest, MovingOverTheFoldMarkColumnOutlinesTheBlockUntilTheMouseLeavesIt)
{
    loadBlocks();
    const int foldX = editor->LineNumOffset() - 2;
    move({foldX, at(1, 0).y()});
    EXPECT_FALSE(editor->MouseOverBlock.has_value()) << "the outline is off by default";

    editor->HighlightBlocksOnMouseOverGutter = true;
    move({foldX, at(1, 0).y()});
    ASSERT_TRUE(editor->MouseOverBlock.has_value());
    EXPECT_EQ(editor->MouseOverBlock->startLine, 0);

    move(inGutter(1));
    EXPECT_FALSE(editor->MouseOverBlock.has_value()) << "left of the fold-mark column";

    move({foldX, at(1, 0).y()});
    ASSERT_TRUE(editor->MouseOverBlock.has_value());
    move(at(1, 1));
    EXPECT_FALSE(editor->MouseOverBlock.has_value()) << "back over the text";

    move({foldX, at(1, 0).y()});
    // The move has just set the outline again. Its paint is let through and the count put back to
    // 0, so the one paint counted below belongs to the leave.
    PaintCounter paints(*editor);
    paints.settle();
    paints.paints = 0;
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(editor.get(), &leave);
    EXPECT_FALSE(editor->MouseOverBlock.has_value());
    EXPECT_EQ(paints.settle(), 1);
    EXPECT_EQ(log.entries.back(), "MouseExit");

    // Leaving without an outline asks for no paint.
    paints.paints = 0;
    QApplication::sendEvent(editor.get(), &leave);
    EXPECT_EQ(paints.settle(), 0);
}

TEST_F(CodeEditorMouseTest, TheWheelScrollsTheDesktopsRowsPerNotchKeepingWhatIsLeftOfATurn)
{
    // The setting belongs to the whole application, so it is put back at the end.
    const int desktopRows = QApplication::wheelScrollLines();
    QApplication::setWheelScrollLines(3);
    load(numberedLines(60) + U" and a line long enough to scroll sideways by a good many pixels, at least two hundred");
    // The cases run on from here and from one another, so their order matters. At 3 rows a notch,
    // -240 is 6 rows down, 10 to 16, and 360 is 9 up, to 7. Then -40 is one row, and -20 only half
    // a row, which is kept until the next -20 completes it. Sideways a notch is 5 pixels: 50 to
    // 60, then 55.
    editor->changeScrollValues(50, 10);
    const struct {
        const char* what;
        QPoint angle;
        int x;
        int row;
    } cases[] = {
        {"two notches down", {0, -240}, 50, 16},
        {"three notches up", {0, 360}, 50, 7},
        {"a third of a notch: one row", {0, -40}, 50, 8},
        {"a sixth: nothing yet", {0, -20}, 50, 8},
        {"another sixth: one row", {0, -20}, 50, 9},
        {"two notches right: ten pixels", {-240, 0}, 60, 9},
        {"one notch left", {120, 0}, 55, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(wheel(c.angle)) << "the wheel is always passed on";
        EXPECT_EQ(editor->ScrollPositionX(), c.x);
        EXPECT_EQ(editor->ScrollPosition(), c.row);
    }
    QApplication::setWheelScrollLines(5);
    // The changed setting counts from the next turn: one notch is now 5 rows, 9 to 14.
    wheel({0, -120});
    EXPECT_EQ(editor->ScrollPosition(), 14);
    QApplication::setWheelScrollLines(desktopRows);
}

TEST_F(CodeEditorMouseTest, QtsDoubleClickEventIsAPressAndIsPassedToTheOwner)
{
    std::vector<QPoint> doubleClicks;
    editor->events.DoubleClick = [&](CodeEditor&, int x, int y) { doubleClicks.emplace_back(x, y); };
    editor->CurrentEventID = 5;
    // Sent without a press before it, so the caret and the closed undo group can only come from
    // the double-click event itself.
    send(QEvent::MouseButtonDblClick, at(1, 4), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(editor->CaretPos(), editor->CharPosAtLineNum(1) + 4);
    EXPECT_EQ(editor->CurrentEventID, 0);
    EXPECT_EQ(doubleClicks, std::vector<QPoint>{at(1, 4)});
}

TEST_F(CodeEditorMouseTest, PressesOnAControlWhoseTextWasNeverAssignedKeepTheCaretAtItsStart)
{
    // A control of its own, since the fixture's editor already has a text. The events are built by
    // hand because the fixture's helpers take no target.
    MouseEditor empty;
    empty.resize(Width, Height);
    empty.show();
    empty.setDisplayLineNumbers(true);
    ASSERT_EQ(empty.LineCount(), 1);
    // The count runs on across tests, so only a change from this value matters.
    const int beeps = Beep::count();
    // The first point is in the gutter, the second in the text area right of it.
    for (const QPoint point : {QPoint(2, 5), QPoint(Width / 2, 5)}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), QPointF(empty.mapToGlobal(point)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&empty, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), QPointF(empty.mapToGlobal(point)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&empty, &release);
    }
    EXPECT_EQ(empty.CaretPos(), 0);
    EXPECT_EQ(empty.SelLength(), 0);
    EXPECT_EQ(Beep::count(), beeps) << "the gutter's line is the empty first line";
}

TEST_F(CodeEditorMouseTest, AFailureWhileHandlingTheMouseIsReportedAndLeavesRepaintsOn)
{
    std::vector<std::string> reported;
    // The reporter receives the exception as a pointer and rethrows it to read its message.
    ReportGuard::setReporter([&](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            reported.emplace_back(e.what());
        }
    });
    // Raised in the middle of the press, while repaints are held back.
    editor->events.GutterClicked = [](CodeEditor&, int, int, int) { throw std::runtime_error("owner failed"); };
    click(inGutter(1));
    // The reporter writes to the local vector, so it is removed before the test ends.
    ReportGuard::setReporter({});
    EXPECT_EQ(reported, std::vector<std::string>{"owner failed"});
    // The exception cut the press short, but the hold on repaints must still end, or the control
    // would stop drawing itself.
    EXPECT_FALSE(editor->IgnoreRepaint());
}

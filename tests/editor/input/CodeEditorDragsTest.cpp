/*
 * Drives an editor with simulated mouse input and checks two kinds of drag: one that selects text,
 * scrolling the view when the mouse leaves it, and one that carries selected text to a drop. The
 * second kind begins with a press inside the selection; a runner then receives the QDrag, and the
 * drop is made inside that callback, while the drag is still under way. ViewEditor::DragSource
 * holds the source control until the drop or the drag's end clears it. A drop on the source moves
 * the text; one on another control, or from elsewhere, copies it.
 */
#include "MouseFixture.h"

#include "platform/PixelFont.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMimeData>

#include <functional>

namespace {
class CodeEditorDragsTest : public MouseFixture {
protected:
    // The caller owns the data. Passing *text("XY") straight to a drop works because the temporary
    // lives until the end of that full expression.
    static std::unique_ptr<QMimeData> text(const char* value)
    {
        auto data = std::make_unique<QMimeData>();
        data->setText(QString::fromUtf8(value));
        return data;
    }

    // Counts by undoing until nothing is left, so the count uses up the undo history and leaves
    // the text as it was before the first recorded edit. Callers must check the edited text first,
    // and may check the restored text afterwards.
    int undoSteps()
    {
        int steps = 0;
        for (; editor->CanUndo(); ++steps)
            editor->Undo();
        return steps;
    }
};

// The letters stand at columns 10 to 19, so the range (10, 5) used below is "abcde", and a
// misplaced move shows at once in the digits around it.
const std::u32string moveText = U"0123456789abcdefghij0123456789";
} // namespace

TEST_F(CodeEditorDragsTest, DraggingOverTheGutterSelectsWholeLinesAndOverTheTextCharacters)
{
    load(numberedLines(30));
    press(inGutter(6));
    drag(inGutter(3));
    EXPECT_EQ(selected(), "\"line 3\\nline 4\\nline 5\\nline 6\"") << "up to the pressed line, its delimiter excluded";
    drag(inGutter(8));
    EXPECT_EQ(selected(), "\"line 6\\nline 7\\nline 8\"");
    drag(at(4, 2));
    EXPECT_EQ(selected(), "\"ne 4\\nline 5\\n\"") << "from the caret, left at the pressed line's start";
    release(at(4, 2));
}

// Either end of a drag takes the nearer edge of the character under it, and a letter with an accent
// written after it is one character: dragged to or from its right half, the selection holds both.
TEST_F(CodeEditorDragsTest, EachEndOfADragTakesTheNearerEdgeOfALetterWithItsAccent)
{
    // "n" at 5, the first é's "e" at 6 and its accent at 7.
    load(U"x = \"ne\u0301e\u0301\"");
    const QPoint letter = atOffset(6);
    // Three quarters of the way from offset 6 to offset 8, hence nearer to 8. Rounding to single
    // code points could stop at 7 and part the letter from its accent.
    const QPoint rightHalf((letter.x() + 3 * atOffset(8).x()) / 4, letter.y());
    press(atOffset(5));
    drag(rightHalf);
    release(rightHalf);
    EXPECT_EQ(std::pair(editor->SelStart(), editor->SelLength()), std::pair(5, 3));

    // The point pressed next lies inside the selection just made, and a press on selected text
    // starts a text drag instead of a new selection.
    editor->changeSelection(0, 0, false);
    now += 100;
    press(rightHalf);
    drag(atOffset(5));
    release(atOffset(5));
    EXPECT_EQ(std::pair(editor->SelStart(), editor->SelLength()), std::pair(5, 3));
}

TEST_F(CodeEditorDragsTest, ADragBeginsFourPixelsFromThePress)
{
    load(moveText);
    // The distance counts per axis: (3, 3) adds up to six pixels but stays below four on both
    // axes, so no drag begins. Direction does not matter, as -4 upwards begins one.
    for (const auto& [shift, begins] : {std::pair{QPoint(3, 3), false}, {QPoint(4, 0), true}, {QPoint(0, -4), true}}) {
        SCOPED_TRACE(testing::Message() << shift.x() << "," << shift.y());
        drags = 0;
        editor->changeSelection(10, 5, false);
        // The runner counts the drags that begin and answers as if no target had taken the text,
        // so the selection is neither moved nor copied.
        TextDrag::setRunner([&](QDrag&) {
            ++drags;
            return Qt::IgnoreAction;
        });
        press(at(0, 12));
        drag(at(0, 12) + shift);
        EXPECT_EQ(drags, begins ? 1 : 0);
        release(at(0, 12) + shift);
    }
}

TEST_F(CodeEditorDragsTest, BelowOrAboveTheControlTheViewScrollsByWholeRowsAtMostEveryFiveTicks)
{
    load(numberedLines(60));
    const int row = editor->TextHeight();
    // Multiplying before dividing keeps the half row, which must not add to the scroll: two and a
    // half rows give a step of two.
    const int below = editor->height() + row * 5 / 2;
    press(at(1, 2));
    // Read before the drag, since the scroll it causes would change the answer.
    const int lastRowShown = editor->ScrollPosition() + editor->height() / row;

    drag({50, below});
    EXPECT_EQ(editor->ScrollPosition(), 2) << "two and a half rows below: two rows";
    EXPECT_EQ(editor->SelStart(), editor->CaretPos());
    EXPECT_GT(editor->LineNumAtCharPos(editor->SelStart() + editor->SelLength()), lastRowShown)
        << "the selection reaches the line under the mouse, below the view";

    // Ticks are added before the event is sent, and scroll is the expected position afterwards,
    // not the step. The wait runs from the last scroll, not from the last event: the event at five
    // ticks scrolls nothing and does not restart it, so one more tick is enough to go from 2 to 4.
    const struct {
        const char* what;
        int ticks;
        int y;
        int scroll;
    } steps[] = {
        {"at once again: no step", 0, below + 1, 2},
        {"five ticks later: still none", 5, below, 2},
        {"six ticks later: two more rows", 1, below + 1, 4},
        {"half a row below: none", 10, editor->height() + row / 2, 4},
        {"two and a half rows above: back two", 10, -row * 5 / 2, 2},
        {"inside: none", 10, 30, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        now += s.ticks;
        drag({50, s.y});
        EXPECT_EQ(editor->ScrollPosition(), s.scroll);
    }
    release({50, 30});
}

TEST_F(CodeEditorDragsTest, LeftOverTheGutterOrRightOfTheControlTheViewScrollsOnEveryDragEvent)
{
    load(U"short\n" + std::u32string(200, U'x'));
    editor->changeScrollValues(100, 0);
    press(at(1, 20));
    const int gutter = editor->LineNumOffset();
    const int y = at(1, 0).y();
    // The step is the distance in pixels past the edge of the text area: ten pixels into the
    // gutter take the position from 100 to 90, and thirty beyond the right side later take it from
    // 0 to 30.
    drag({gutter - 10, y});
    EXPECT_EQ(editor->ScrollPositionX(), 90);
    drag({gutter - 10, y + 1});
    EXPECT_EQ(editor->ScrollPositionX(), 80) << "no time limit";
    // More steps than are needed to use up the remaining 80 pixels, so the position must stop at 0
    // and not turn negative.
    for (int i = 0; i < 10; ++i)
        drag({0, y + i % 2});
    EXPECT_EQ(editor->ScrollPositionX(), 0) << "down to the left end";
    drag({editor->width() + 30, y});
    EXPECT_EQ(editor->ScrollPositionX(), 30);
    release({editor->width() + 30, y});
}

TEST_F(CodeEditorDragsTest, TextDraggedWithinTheControlMovesAsOneUndoStep)
{
    // The drop column refers to the text before the move. Dropped at 20, the five characters are
    // first missing from 10 to 14, so they end up at 15; dropped at 3, before the range, they
    // start at 3. Columns 10, 12 and 15 touch or lie inside the range itself, where a move would
    // change nothing, so the text and the selection stay.
    const struct {
        int dropColumn;
        std::u32string text;
        int selStart;
    } cases[] = {
        {20, U"0123456789fghijabcde0123456789", 15},
        {3, U"012abcde3456789fghij0123456789", 3},
        {10, moveText, 10},
        {12, moveText, 10},
        {15, moveText, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropColumn);
        load(moveText);
        const QPoint target = at(0, c.dropColumn);
        dragSelection(10, 5, [&](QDrag& drag) {
            EXPECT_EQ(drag.mimeData()->text(), QStringLiteral("abcde"));
            EXPECT_EQ(ViewEditor::DragSource, editor.get());
            dropAt(target, *drag.mimeData());
        });
        EXPECT_EQ(drags, 1);
        EXPECT_EQ(editor->Text(), c.text);
        EXPECT_EQ(editor->SelStart(), c.selStart);
        EXPECT_EQ(editor->SelLength(), 5);
        // Removal and insertion together make one step, and a drop on the dragged range records
        // none. The undoing also brings back the text compared next.
        EXPECT_EQ(undoSteps(), c.text == moveText ? 0 : 1);
        EXPECT_EQ(editor->Text(), moveText);
        drags = 0;
    }
}

TEST_F(CodeEditorDragsTest, TextDroppedOnAnotherControlIsCopiedThere)
{
    load(moveText);
    MouseEditor other;
    other.resize(Width, Height);
    other.show();
    other.setText(U"other text");
    other.grab();
    int x = 0;
    int y = 0;
    other.XYAtCharPos(6, x, y);
    dragSelection(10, 5, [&](QDrag& drag) {
        // Aims inside the row and just right of the left edge of the "t" at offset 6, so the
        // nearer edge is the one in front of it.
        EXPECT_TRUE(dropAt(other, {x + 1, y - other.TextHeight() / 2}, *drag.mimeData()));
        EXPECT_EQ(ViewEditor::DragSource, nullptr) << "cleared by the drop at once";
    });
    EXPECT_EQ(other.Text(), U"other abcdetext");
    EXPECT_EQ(EventLog::show(other.SelText()), "\"abcde\"");
    EXPECT_EQ(editor->Text(), moveText) << "the source keeps its text";
    EXPECT_FALSE(editor->DragTextSelection.has_value());
}

TEST_F(CodeEditorDragsTest, ADragThatEndsLeavesNoDragUnderWay)
{
    // Qt sends no release after its drag: the drag's end must clear what the release would.
    load(moveText);
    // The runner returns without a drop, as when the user lets go where nothing takes the text.
    dragSelection(10, 5, [](QDrag&) {});
    EXPECT_EQ(ViewEditor::DragSource, nullptr);
    EXPECT_FALSE(editor->DragTextSelection.has_value());
    EXPECT_FALSE(mouse->DragTextOnDrag);

    // So a later drop from elsewhere inserts its text and takes nothing from the old range.
    EXPECT_TRUE(dropAt(at(0, 25), *text("XY")));
    EXPECT_EQ(editor->Text(), U"0123456789abcdefghij01234XY56789");
    EXPECT_EQ(selected(), "\"XY\"");
}

TEST_F(CodeEditorDragsTest, TheDragPictureShowsTheSelectionNoWiderThanTheControlCentredUnderTheMouse)
{
    load(U"abc " + std::u32string(250, U'w'));
    const QFontMetrics metrics(PixelFont::make(editor->TextFont(), editor->TextSize()));

    editor->changeSelection(0, 3, false);
    const QImage small = mouse->SelectedTextDragImage();
    // The picture is two spaces wider than the text it shows.
    EXPECT_EQ(small.width(), metrics.horizontalAdvance(QStringLiteral("abc  ")));
    EXPECT_LT(small.height(), 2 * metrics.height()) << "one line";

    editor->changeSelection(4, 250, false);
    const QImage wide = mouse->SelectedTextDragImage();
    EXPECT_EQ(wide.width(), editor->width());
    EXPECT_GE(wide.height(), 2 * metrics.height()) << "wrapped at the control's width";

    dragSelection(0, 3, [&](QDrag& drag) {
        EXPECT_EQ(drag.pixmap().size(), small.size());
        EXPECT_EQ(drag.hotSpot(), QPoint(small.width() / 2, small.height() / 2));
    });
    EXPECT_EQ(drags, 1);
}

// The picture draws the text as the view does: a line or length separator as the box of a
// character without a glyph (so nothing after it is cut off or drawn over), a right-to-left
// override as nothing that changes no order, and several lines still as several rows.
TEST_F(CodeEditorDragsTest, TheDragPictureDrawsTheSelectionInStoredOrderWithEveryCharacterShown)
{
    // Both texts are loaded as neighbouring lines of one document and their pictures compared
    // pixel by pixel, so font and size cannot differ. The NULs are appended as single characters
    // because a literal holding one would be cut off there when turned into a string.
    const struct {
        const char* what;
        std::u32string selected;
        std::u32string like;
    } cases[]{
        {"separators", U"Alpha(a\u2028b, c\u009Cd)", std::u32string(U"Alpha(a") + U'\0' + U"b, c" + U'\0' + U"d)"},
        {"an override", U"ab\u202Ecdef", U"abcdef"},
        {"an override and a second line", U"ab\u202Ecdef\ngh", U"abcdef\ngh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.selected + U"\n" + c.like);
        editor->changeSelection(0, static_cast<int>(c.selected.size()), false);
        const QImage shown = mouse->SelectedTextDragImage();
        // One further than the length of the first text, to step over the line break between the
        // two.
        editor->changeSelection(static_cast<int>(c.selected.size()) + 1, static_cast<int>(c.like.size()), false);
        EXPECT_EQ(shown, mouse->SelectedTextDragImage());
    }
}

// A text font shorter than the font that draws what it lacks: Hebrew letters, and the mark and
// override that keep them in stored order. The picture's rows are as tall as the view's all the
// same, one per line of the selection, whatever it holds.
TEST_F(CodeEditorDragsTest, TheDragPicturesRowsAreAsTallAsTheViewsWhateverFontDrawsTheSelection)
{
    // Dingbats of the fonts-urw-base35 package (scripts/install-deps.sh), 3 pixels shorter than
    // the DejaVu fonts that stand in for its missing characters.
    const struct LoadedFont {
        // The destructor unregisters the font however the test ends, also when an assertion
        // returns early, so later tests do not find it among the application's fonts.
        int id;
        ~LoadedFont() { QFontDatabase::removeApplicationFont(id); }
    } font{QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/opentype/urw-base35/D050000L.otf"))};
    ASSERT_GE(font.id, 0) << "the URW base 35 fonts are not installed";
    editor->setTextFont(QFontDatabase::applicationFontFamilies(font.id).value(0));

    const struct {
        const char* what;
        std::u32string selected;
        int rows;
    } cases[]{
        {"plain letters", U"abc def", 1},
        {"Hebrew letters", U"\u05D0\u05D1cd", 1},
        {"an override", U"ab\u202Ecdef", 1},
        {"two lines, the second Hebrew", U"abc\n\u05D0\u05D1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.selected);
        editor->changeSelection(0, static_cast<int>(c.selected.size()), false);
        EXPECT_EQ(mouse->SelectedTextDragImage().height(), c.rows * editor->TextHeight());
    }
}

TEST_F(CodeEditorDragsTest, ADropFromElsewhereCopiesItsTextAndOnlyTextIsTaken)
{
    load(moveText);
    EXPECT_TRUE(dropAt(at(0, 7), *text("XY")));
    EXPECT_EQ(editor->Text(), U"0123456XY789abcdefghij0123456789");
    EXPECT_EQ(selected(), "\"XY\"");
    EXPECT_EQ(ViewEditor::DragSource, nullptr);
    // Undoing here also puts moveText back, which the comparison after the refused drop relies on.
    EXPECT_EQ(undoSteps(), 1);

    QMimeData objectOnly;
    objectOnly.setData(QString::fromLatin1(CodeEditor::objectIdMimeType), "42");
    EXPECT_FALSE(dropAt(at(0, 7), objectOnly)) << "welcome over the control, but nothing is dropped";
    EXPECT_EQ(editor->Text(), moveText);

    // QMimeData offers file URLs as text too, so asking whether it has text is not enough to turn
    // files away. An ignored enter event passes on to the parent widget, which lets the window
    // take them.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/program.bas"))});
    QDragEnterEvent enter(at(0, 7), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.get(), &enter);
    EXPECT_FALSE(enter.isAccepted()) << "files are the window's";
}

TEST_F(CodeEditorDragsTest, LoseFocusEndsTheUndoGroupAndTellsTheOwner)
{
    load(moveText);
    editor->Event_GotFocus();
    editor->CurrentEventID = 12;
    // Drops what gaining the focus logged, so that the list compared below holds the loss alone.
    log.clear();
    editor->loseFocus();
    EXPECT_EQ(editor->CurrentEventID, 0);
    EXPECT_FALSE(editor->hasFocus);
    EXPECT_EQ(log.entries, std::vector<std::string>{"LostFocus"});
}

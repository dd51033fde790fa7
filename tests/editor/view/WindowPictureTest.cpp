// A paint into the window keeps the rows it still shows: after every kind of change the window
// must hold, pixel for pixel, what a paint of everything draws.
#include "HighlightFixture.h"

#include "highlight/HighlightContext.h"
#include "highlight/LinesLock.h"
#include "platform/Baton.h"

#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QTest>

#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace {

class WindowPictureTest : public HighlightFixture {
protected:
    void SetUp() override
    {
        HighlightFixture::SetUp();
        editor->setDisplayDirtyLines(true);
        editor->Event_GotFocus();
        loadHighlighted(text());
        editor->setEnableLineFoldings(true);
        editor->setSelStart(editor->CharPosAtLineNum(5) + 2);
        editor->repaint();
    }

    static std::u32string text()
    {
        std::vector<std::u32string> lines;
        for (int i = 0; i < 40; ++i) {
            const std::string line = i == 3 ? "{" : i == 7 ? "}" : "line " + std::to_string(i) + " (x)";
            lines.emplace_back(line.begin(), line.end());
        }
        return HighlightFixture::lines(lines);
    }

    // The control's pixels as its window holds them.
    QImage windowPixels()
    {
        QPaintDevice* const device = editor->backingStore()->paintDevice();
        if (device->devType() != QInternal::Image)
            return {};
        const QImage& window = *static_cast<QImage*>(device);
        return window.copy(QRect(editor->mapTo(editor->window(), QPoint(0, 0)), editor->size()));
    }

    // Repaints the window as the window system does, then paints everything afresh from the same
    // state (the caret's blink phase and the bracket marks that a paint uses up put back) into an
    // image of the window's kind. Both under one hold of the lines lock: a paint that has to wait
    // for the highlighter's batch would draw the lines that batch coloured.
    void expectWindowAsFullPaint(const std::string& what)
    {
        const LinesLock sameLines(*editor);
        const bool caretShown = editor->CaretState;
        const auto partner = editor->MatchingBlockHighlight;
        const int ovalX = editor->blockBeginPosX;
        const int ovalY = editor->blockBeginPosY;
        editor->repaint();
        editor->CaretState = caretShown;
        editor->MatchingBlockHighlight = partner;
        editor->blockBeginPosX = ovalX;
        editor->blockBeginPosY = ovalY;
        expectWindowHoldsFullPaint(what);
    }

    // The window's pixels as they stand against a paint of everything afresh.
    void expectWindowHoldsFullPaint(const std::string& what)
    {
        const LinesLock sameLines(*editor);
        const QImage window = windowPixels();
        ASSERT_FALSE(window.isNull()) << "the window's pixels cannot be read";
        QImage full(window.size(), window.format());
        {
            QPainter g(&full);
            editor->Event_Paint(g);
        }
        // Where they differ, for the failure's message.
        QRect differing;
        QPoint first(-1, -1);
        for (int y = 0; y < full.height(); ++y) {
            for (int x = 0; x < full.width(); ++x) {
                if (window.pixel(x, y) == full.pixel(x, y))
                    continue;
                if (differing.isEmpty())
                    first = QPoint(x, y);
                differing |= QRect(x, y, 1, 1);
            }
        }
        EXPECT_TRUE(differing.isEmpty()) << what << ": pixels differ in rows " << differing.top() / editor->TextHeight()
                                         << " to " << differing.bottom() / editor->TextHeight() << ", x "
                                         << differing.left() << " to " << differing.right() << "; at (" << first.x()
                                         << ", " << first.y() << ") " << std::hex << window.pixel(first) << " for "
                                         << full.pixel(first) << std::dec;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(editor.get(), key, modifiers);
    }

    // From now on counts the rows each paint draws in rowsDrawn; answers how many rows a paint of
    // everything draws, with the count back at 0.
    int countRowsDrawn()
    {
        editor->events.PaintBelowLine = [this](CodeEditor&, int, QPainter&, int, int, int, int) { ++rowsDrawn; };
        rowsDrawn = 0;
        editor->Redraw(false);
        editor->repaint();
        return std::exchange(rowsDrawn, 0);
    }
    int rowsDrawn = 0;

    struct Step {
        const char* what;
        std::function<void()> act;
    };

    void run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            step.act();
            expectWindowAsFullPaint(step.what);
            // What the key set off (colours, block marks) arrives later, with a paint of its own.
            ASSERT_TRUE(waitForHighlighting()) << step.what;
            expectWindowAsFullPaint(std::string(step.what) + ", coloured");
        }
    }
};

} // namespace

TEST_F(WindowPictureTest, TypingAndMovingTheCaretLeaveTheWindowAsAFullPaint)
{
    run({
        {"a letter", [&] { QTest::keyClicks(editor.get(), "q"); }},
        {"more letters", [&] { QTest::keyClicks(editor.get(), "rs"); }},
        {"Return: the rows below move down", [&] { press(Qt::Key_Return); }},
        {"Backspace joins the lines", [&] { press(Qt::Key_Backspace); }},
        {"Backspace in the line", [&] { press(Qt::Key_Backspace); }},
        {"the caret to the row below", [&] { press(Qt::Key_Down); }},
        {"the caret to the row above", [&] { press(Qt::Key_Up); }},
        {"Right at the line's end goes to the next row", [&] { press(Qt::Key_End); press(Qt::Key_Right); }},
        {"the caret blinks", [&] { editor->RedrawCaret(); }},
        {"the caret blinks back", [&] { editor->RedrawCaret(); }},
        {"a new block opens", [&] { press(Qt::Key_Home); QTest::keyClicks(editor.get(), "{"); }},
        {"and closes", [&] { press(Qt::Key_Down); press(Qt::Key_End); press(Qt::Key_Return); QTest::keyClicks(editor.get(), "}"); }},
        {"a comment opens over the lines below", [&] { QTest::keyClicks(editor.get(), "<<"); }},
        {"and goes", [&] { press(Qt::Key_Backspace); press(Qt::Key_Backspace); }},
        {"a line deleted: the rows below move up", [&] { press(Qt::Key_Home); press(Qt::Key_Backspace); press(Qt::Key_Backspace); }},
    });
}

TEST_F(WindowPictureTest, SelectionsBracketsAndScrollingLeaveTheWindowAsAFullPaint)
{
    run({
        {"Shift+Right selects", [&] { press(Qt::Key_Right, Qt::ShiftModifier); }},
        {"Shift+Down selects over two rows", [&] { press(Qt::Key_Down, Qt::ShiftModifier); }},
        {"a letter replaces the selection", [&] { QTest::keyClicks(editor.get(), "k"); }},
        {"a new selection", [&] { press(Qt::Key_Left, Qt::ShiftModifier); }},
        {"Left ends it", [&] { press(Qt::Key_Left); }},
        {"a bracket's partner in an oval", [&] { press(Qt::Key_End); press(Qt::Key_Left); QTest::keyClicks(editor.get(), ")"); }},
        {"the oval goes", [&] { QTest::keyClicks(editor.get(), "m"); }},
        {"a bracket's partner as a range", [&] {
             editor->HighlightMatchingBracketsMode = 1;
             QTest::keyClicks(editor.get(), ")");
         }},
        {"the range goes", [&] { QTest::keyClicks(editor.get(), "n"); }},
        {"Down to the last row", [&] { for (int i = 0; i < 4; ++i) press(Qt::Key_Down); }},
        {"Down past it scrolls", [&] { press(Qt::Key_Down); }},
        {"Down again", [&] { press(Qt::Key_Down); }},
        {"Page Down", [&] { press(Qt::Key_PageDown); }},
        {"to the end of the text", [&] { press(Qt::Key_End, Qt::ControlModifier); }},
        {"a letter on the last line", [&] { QTest::keyClicks(editor.get(), "z"); }},
        {"the last line joined to the one above: one row fewer",
         [&] { press(Qt::Key_Home); press(Qt::Key_Backspace); }},
        {"Return: one row more", [&] { press(Qt::Key_Return); }},
    });
}

TEST_F(WindowPictureTest, TheWindowsCurrentLineColourFollowsTheCaret)
{
    // As the document window colours and frames the caret's line.
    editor->events.UseBackgroundColorForLine = [](CodeEditor& control, int lineIndex, Color& colour) {
        if (lineIndex == control.CaretLine())
            colour = 0xFFFFCC;
        return true;
    };
    editor->events.PaintBelowLine = [](CodeEditor& control, int lineIndex, QPainter& g, int x, int y, int w, int h) {
        if (lineIndex != control.CaretLine())
            return;
        g.setPen(QColor(0x999900));
        g.drawLine(x, y + h - 1, x + w, y + h - 1);
        g.drawLine(x, y, x + w, y);
    };
    editor->Redraw(false);
    run({
        {"the caret to the row below", [&] { press(Qt::Key_Down); }},
        {"a letter", [&] { QTest::keyClicks(editor.get(), "w"); }},
        {"Return", [&] { press(Qt::Key_Return); }},
        {"the caret to the row above", [&] { press(Qt::Key_Up); }},
    });
}

TEST_F(WindowPictureTest, ALetterDrawsOnlyTheRowsAroundTheCaret)
{
    const int rowsInView = countRowsDrawn();
    ASSERT_GT(rowsInView, 6);

    QTest::keyClicks(editor.get(), "q");
    editor->repaint();
    // Its row, and the rows above and below it for what their glyphs may reach into it.
    EXPECT_GE(rowsDrawn, 1);
    EXPECT_LE(rowsDrawn, 3);

    // A paint Qt starts by itself, or a paint elsewhere, draws everything.
    rowsDrawn = 0;
    editor->repaint();
    EXPECT_EQ(rowsDrawn, rowsInView) << "a paint the control did not ask for";
    rowsDrawn = 0;
    grab();
    EXPECT_EQ(rowsDrawn, rowsInView) << "a grab";
}

// The highlighter marks every line it colours, most of them off the window: they must not have
// the next paint (a blink of the caret) draw every row again.
TEST_F(WindowPictureTest, LinesMarkedOffTheWindowDrawNoRow)
{
    std::vector<std::u32string> many;
    for (int i = 0; i < 3000; ++i) {
        const std::string line = "line " + std::to_string(i);
        many.emplace_back(line.begin(), line.end());
    }
    loadHighlighted(HighlightFixture::lines(many));
    const int rowsInView = countRowsDrawn();
    ASSERT_GT(rowsInView, 6);
    ASSERT_LT(rowsInView, 200);

    for (int i = 200; i < 200 + 2 * static_cast<int>(WindowPicture::markedLinesLimit); ++i)
        editor->InvalidateLine(i);
    editor->RedrawCaret();
    editor->repaint();
    EXPECT_LE(rowsDrawn, 3) << "the caret's rows only";

    rowsDrawn = 0;
    editor->InvalidateLine(rowsInView / 2);
    editor->RedrawCaret();
    editor->repaint();
    EXPECT_GE(rowsDrawn, 2) << "the marked line's rows and the caret's";
    EXPECT_LE(rowsDrawn, 6);
    expectWindowAsFullPaint("lines marked off the window and one in it");
}

TEST_F(WindowPictureTest, LinesIndentedAgainWhenIndentingVisuallyLeaveTheWindowAsAFullPaint)
{
    editor->setIndentVisually(true);
    editor->repaint();
    run({
        {"a block opens above lines", [&] { press(Qt::Key_Home); QTest::keyClicks(editor.get(), "{"); press(Qt::Key_Return); }},
        {"and closes", [&] { press(Qt::Key_Down); press(Qt::Key_End); press(Qt::Key_Return); QTest::keyClicks(editor.get(), "}"); }},
        {"the block's start goes", [&] { press(Qt::Key_Up); press(Qt::Key_Up); press(Qt::Key_Up); press(Qt::Key_End); press(Qt::Key_Backspace); }},
    });
}

TEST_F(WindowPictureTest, AControlInsideAWindowOfOtherWidgetsKeepsItsRowsToo)
{
    QWidget window;
    window.resize(Width + 60, Height + 40);
    editor->setParent(&window);
    editor->move(30, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    editor->Event_GotFocus();
    countRowsDrawn();
    run({
        {"a letter", [&] {
             rowsDrawn = 0;
             QTest::keyClicks(editor.get(), "q");
         }},
        {"Return", [&] { press(Qt::Key_Return); }},
        // The pixels under the caret, taken where the control lies in the window.
        {"the caret blinks", [&] { editor->RedrawCaret(); }},
        {"the caret blinks back", [&] { editor->RedrawCaret(); }},
    });
    rowsDrawn = 0;
    QTest::keyClicks(editor.get(), "r");
    editor->repaint();
    EXPECT_GE(rowsDrawn, 1);
    EXPECT_LE(rowsDrawn, 3);
    // The fixture's control goes before the window that now holds it.
    editor->setParent(nullptr);
}

namespace {
// The shipped definition with a block comment that may run over any number of lines.
std::shared_ptr<HighlightDefinition> shippedWithBlockComment()
{
    auto definition = std::make_shared<HighlightDefinition>();
    EXPECT_TRUE(definition->LoadFromXml(QStringLiteral(QUORVEL_SOURCE_DIR "/resources/vuveZIZED.txt")));
    auto comment = std::make_shared<HighlightContext>(false, true);
    comment->setName(U"block comment");
    comment->setHighlightColor(0x00AA00);
    comment->setStartRegEx(U"/\\*");
    comment->setEndRegEx(U"\\*/");
    definition->addContext(comment);
    return definition;
}
} // namespace

// Far below the highlighter's pass, the start of the lines in view cannot be worked out (a block
// comment may be open anywhere above them): the pass colours them when it gets there, long after
// the view was painted. Once it is done the window must show their colours, with no paint asked
// for by anything else: no focus, so no caret blinks.
TEST_F(WindowPictureTest, LinesColouredAfterTheViewWasPaintedAreShown)
{
    definition = shippedWithBlockComment();
    editor->setSyntaxDefinition(definition);
    editor->Event_LostFocus();
    std::u32string code;
    for (int i = 0; i < 12000; ++i) {
        const std::string line = "Dim a" + std::to_string(i) + " As Integer\n";
        code.append(line.begin(), line.end());
    }
    const auto coloured = [&] {
        markBlocks();
        ASSERT_TRUE(waitForHighlighting());
        editor->setCaretPos(0);
    };
    const auto toTheEnd = [&] { press(Qt::Key_End, Qt::ControlModifier); };
    struct Case {
        const char* what;
        std::u32string text;
        std::function<void()> edit; // before the view moves, the text just loaded
        std::function<void()> move;
    };
    const Case cases[] = {
        {"the end at once", code, [] {}, toTheEnd},
        {"the middle at once", code, [] {}, [&] { editor->setScrollPosition(6000); }},
        {"a comment opened then the end", code, [&] { coloured(); QTest::keyClicks(editor.get(), "/*"); }, toTheEnd},
        {"a comment removed then the end", U"/*" + code,
         [&] {
             coloured();
             press(Qt::Key_Delete);
             press(Qt::Key_Delete);
         },
         toTheEnd},
    };
    for (const Case& c : cases) {
        load(c.text);
        c.edit();
        c.move();
        // The view as it stands, before the highlighter's pass gets near it.
        editor->repaint();
        ASSERT_TRUE(waitForHighlighting()) << c.what;
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        expectWindowHoldsFullPaint(c.what);
    }
}

// What a long line leaves open for the lines below it is found by a walk over its whole text,
// long after the lines in view were coloured from its head and painted. The view is painted
// between the two here, and the main thread then stays idle while the walk ends: no focus, no
// caret, nothing else asks for a paint, and no carry down the lines in view stops early for it.
TEST_F(WindowPictureTest, LinesTheWalkOverALongLineRecoloursAreShown)
{
    definition = shippedWithBlockComment();
    editor->setSyntaxDefinition(definition);
    editor->Event_LostFocus();
    std::u32string shortLines;
    for (int i = 0; i < 40; ++i) {
        const std::string line = "\nDim a" + std::to_string(i) + " As Integer";
        shortLines.append(line.begin(), line.end());
    }
    const std::u32string longLine = U"Dim a As Integer " + std::u32string(2 * TextLine::longLineHead, U'y');
    const std::u32string tailToEdit = longLine + U" tail" + shortLines;
    const struct {
        const char* what;
        std::u32string text;
        std::function<void()> edit; // the text just loaded
    } cases[] = {
        {"a long first line opens a comment in its tail", longLine + U" /* opened in the tail" + shortLines, [] {}},
        {"the tail edited to open a comment, then a selection at once (Replace and Find)", tailToEdit,
         [&] {
             markBlocks();
             ASSERT_TRUE(waitForHighlighting());
             editor->setSelStart(static_cast<int>(tailToEdit.find(U"tail")));
             editor->setSelLength(4);
             editor->setSelText(U"/*");
             editor->Redraw(false);
             editor->setSelStart(editor->CharPosAtLineNum(3));
             editor->setSelLength(3);
         }},
    };
    for (const auto& c : cases) {
        load(c.text);
        editor->setCaretPos(0);
        editor->setScrollPosition(0);
        c.edit();
        editor->repaint();
        // The lines in view done, the run waits until the main thread has lined up for the baton,
        // which it gets at the run's next yield, in the walk.
        bool viewDone = false;
        HighlighterSpy spy(*editor);
        spy.onMessage = [&](int kind, int) {
            if (kind != 2 || viewDone)
                return;
            Baton::update([&] { viewDone = true; });
            while (!Baton::mainThreadWaits())
                std::this_thread::yield();
        };
        Baton::waitUntil([&] { return viewDone || !editor->HighLighterTaskBusy(); });
        ASSERT_TRUE(viewDone) << c.what;
        // The paint the lines in view asked for.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        Baton::waitUntil([&] { return !editor->HighLighterTaskBusy(); });
        ASSERT_TRUE(waitForHighlighting()) << c.what;
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        expectWindowHoldsFullPaint(c.what);
    }
}

// A blink puts the caret in or takes it out and draws no other row: a row drawn again takes its
// neighbours along, and a long line beside the caret cost every blink a paint of it. Also under the
// veil of a block outline, which is drawn over the caret.
TEST_F(WindowPictureTest, ABlinkBesideALongLineDrawsNoRowButTheCarets)
{
    // Words in and out of a comment, left open at the end, past the long-line limit.
    std::u32string longLine;
    while (static_cast<int>(longLine.size()) <= 2 * TextLine::longLineHead)
        longLine += U"<< a >> b ";
    loadHighlighted(U"{\nline 1\n}\nline 3\n" + longLine + U"<<\nline 5\nline 6");
    std::vector<int> linesDrawn;
    editor->events.PaintBelowLine = [&](CodeEditor&, int lineIndex, QPainter&, int, int, int, int) {
        linesDrawn.push_back(lineIndex);
    };
    for (const bool veiled : {false, true}) {
        if (veiled) {
            editor->CreateMouseOverBlockHighlight(0);
            ASSERT_TRUE(editor->MouseOverBlock);
        }
        for (const int caretLine : {3, 5}) {
            const std::string where = std::string(veiled ? "veiled, " : "") + "the caret on line "
                                      + std::to_string(caretLine);
            editor->setCaretPos(editor->CharPosAtLineNum(caretLine) + 3);
            expectWindowAsFullPaint(where);
            for (int blink = 0; blink < 4; ++blink) {
                const std::string what = where + ", blink " + std::to_string(blink);
                const bool shown = editor->CaretState;
                linesDrawn.clear();
                editor->RedrawCaret();
                editor->repaint();
                for (const int line : linesDrawn)
                    EXPECT_EQ(line, caretLine) << what;
                if (!veiled) {
                    // The caret's column, a pixel below its row's top.
                    int x = 0;
                    int bottom = 0;
                    editor->XYAtCharPos(editor->CaretPos(), caretLine, x, bottom);
                    const QColor atCaret = windowPixels().pixelColor(x - 1, bottom - editor->TextHeight() + 2);
                    EXPECT_EQ(atCaret == toQColor(editor->CaretColor()), shown) << what;
                }
                // The full paint draws the phase the window's paint drew.
                editor->CaretState = shown;
                expectWindowHoldsFullPaint(what);
            }
        }
    }
}

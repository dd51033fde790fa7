#include "KeyFixture.h"

#include "editor/input/AutocompleteOptions.h"
#include "editor/input/SuggestionWindow.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextCharFormat>

#include <set>
#include <string>
#include <vector>

namespace {
class CodeEditorInputMethodTest : public KeyFixture {
protected:
    // Sends what an input method sends: a committed text, then a preedit with its cursor and the
    // looks of its parts.
    void compose(const QString& commit, const QString& preedit = {}, int cursor = -1,
                 QList<QInputMethodEvent::Attribute> attributes = {})
    {
        if (cursor >= 0)
            attributes.append({QInputMethodEvent::Cursor, cursor, 1, QVariant()});
        QInputMethodEvent event(preedit, attributes);
        event.setCommitString(commit);
        QCoreApplication::sendEvent(editor.get(), &event);
    }

    // Keys that type the characters, one each, as a keyboard with such keys would send them.
    void typeKeys(const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(editor.get(), &press);
        }
    }

    QRect caretForInputMethod() const { return editor->inputMethodQuery(Qt::ImCursorRectangle).toRect(); }
};
} // namespace

TEST_F(CodeEditorInputMethodTest, CommittedTextIsTypedAtTheCaretOrOverTheSelectionAndOneUndoTakesItBack)
{
    struct Case {
        const char* what;
        int start;
        int length;
        QString commit;
        std::u32string result;
    };
    const Case cases[] = {
        {"a dead key's letter", 4, 0, QStringLiteral("é"), U"x = éab cd"},
        {"a dead key and a blank", 4, 0, QStringLiteral("^"), U"x = ^ab cd"},
        {"a word of an input method", 4, 0, QStringLiteral("日本語"), U"x = 日本語ab cd"},
        {"a letter and its accent", 4, 0, QStringLiteral("e\u0301"), U"x = e\u0301ab cd"},
        {"a character beyond the basic plane", 4, 0, QStringLiteral("😀"), U"x = 😀ab cd"},
        {"control characters are no keys", 4, 0, QStringLiteral("a\b\x1B\x7F\x01" "b"), U"x = abab cd"},
        {"a dead key's letter over a selection", 4, 2, QStringLiteral("é"), U"x = é cd"},
        {"a dead key and a blank over a selection", 4, 2, QStringLiteral("^"), U"x = ^ cd"},
        {"a word over a selection", 4, 2, QStringLiteral("日本語"), U"x = 日本語 cd"},
    };
    for (const Case& c : cases) {
        load(U"x = ab cd");
        editor->changeSelection(c.start, c.length, false);
        compose(c.commit);
        EXPECT_EQ(editor->Text(), c.result) << c.what;
        // After the text typed, before what followed the caret or the selection.
        const int after = 9 - c.start - c.length;
        EXPECT_EQ(editor->CaretPos(), static_cast<int>(c.result.size()) - after) << c.what;
        EXPECT_EQ(undoSteps(), 1) << c.what;
        EXPECT_EQ(editor->Text(), U"x = ab cd") << c.what;
    }

    // Alt or Ctrl still held from the keys that composed it neither refuses the text nor moves by words.
    ModifierKeys::setSource([] { return Qt::ControlModifier | Qt::AltModifier; });
    load(U"x = ab cd");
    editor->setSelStart(4);
    compose(QStringLiteral("é"));
    EXPECT_EQ(editor->Text(), U"x = éab cd");
}

TEST_F(CodeEditorInputMethodTest, CommittedTextDoesWhatTypingItsKeysDoes)
{
    struct Case {
        const char* what;
        std::u32string text;
        int caret;
        bool autoClose;
        QString keys;
    };
    const Case cases[] = {
        {"an opening bracket gets its partner", U"f", 1, true, QStringLiteral("(")},
        {"a block's end is indented as its line", U"{\n\tx\n\t", 6, false, QStringLiteral("}")},
        {"each character is a key to the owner", U"x = ", 4, false, QStringLiteral("日本")},
    };
    for (const Case& c : cases) {
        struct Outcome {
            std::u32string text;
            int caret = 0;
            std::vector<std::u32string> keysSeen;
            int undoSteps = 0;
        };
        const auto run = [&](bool composed) {
            Outcome outcome;
            editor->AutoCloseBrackets = c.autoClose;
            editor->events.KeyDown = [&outcome](CodeEditor&, const std::u32string& key) {
                outcome.keysSeen.push_back(key);
                return false;
            };
            loadHighlighted(c.text);
            editor->setSelStart(c.caret);
            if (composed)
                compose(c.keys);
            else
                typeKeys(c.keys);
            outcome.text = editor->Text();
            outcome.caret = editor->CaretPos();
            outcome.undoSteps = undoSteps();
            editor->events.KeyDown = nullptr;
            return outcome;
        };
        const Outcome typed = run(false);
        const Outcome composed = run(true);
        EXPECT_NE(typed.text, c.text) << c.what;
        EXPECT_EQ(composed.text, typed.text) << c.what;
        EXPECT_EQ(composed.caret, typed.caret) << c.what;
        EXPECT_EQ(composed.keysSeen, typed.keysSeen) << c.what;
        EXPECT_EQ(composed.undoSteps, typed.undoSteps) << c.what;
    }
}

TEST_F(CodeEditorInputMethodTest, APreeditChangesNeitherTextNorUndoAndItsCommitGoesInOnce)
{
    load(U"ab cd");
    editor->setSelStart(2);
    compose({}, QStringLiteral("に"), 1);
    compose({}, QStringLiteral("にほ"), 2);
    EXPECT_EQ(editor->Text(), U"ab cd");
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_EQ(editor->CaretPos(), 2);

    compose(QStringLiteral("日本"));
    EXPECT_EQ(editor->Text(), U"ab日本 cd");
    EXPECT_EQ(editor->CaretPos(), 4);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(editor->Text(), U"ab cd");

    // Cancelled, it leaves nothing behind.
    compose({}, QStringLiteral("に"), 1);
    compose({});
    EXPECT_EQ(editor->Text(), U"ab cd");
    EXPECT_FALSE(editor->CanUndo());
}

// The caret stands at a fraction of a pixel below one half: the letter after it begins on the
// pixel before its place rounded up, and moves with the rest of the line.
TEST_F(CodeEditorInputMethodTest, ThePreeditIsDrawnUnderlinedAtTheCaretWithTheRestOfTheLineAfterIt)
{
    // Each picture is taken in the caret's dark phase, so that its blink cannot tell them apart.
    const auto picture = [this](const std::u32string& text, int caret, const QString& preedit) {
        load(text);
        editor->setSelStart(caret);
        compose({}, preedit, static_cast<int>(preedit.size()));
        editor->CaretState = false;
        const QImage image = grab();
        compose({});
        return image;
    };
    const QImage plain = picture(U"abcde\nef", 3, {});
    const QImage composing = picture(U"abcde\nef", 3, QStringLiteral("xo"));
    // Its twin: the same letters typed.
    const QImage typed = picture(U"abcxode\nef", 5, {});
    EXPECT_EQ(editor->Text(), U"abcxode\nef");

    int start = 0;
    int end = 0;
    int y = 0;
    editor->XYAtCharPos(3, start, y);
    editor->XYAtCharPos(5, end, y);
    const int rows = 2 * editor->TextHeight();
    const auto columnsEqual = [&](const QImage& a, int xa, const QImage& b, int xb) {
        for (int row = 0; row < rows; ++row) {
            if (a.pixel(xa, row) != b.pixel(xb, row))
                return false;
        }
        return true;
    };
    // Before the caret the row is as it was.
    for (int x = 0; x < start; ++x)
        EXPECT_TRUE(columnsEqual(composing, x, plain, x)) << "column " << x;
    // From the caret on, the rest of the line as it was, every column of it moved right by the
    // letters' width, give or take the pixel that rounding gives.
    const int width = end - start;
    bool moved = false;
    for (const int shift : {width, width - 1, width + 1}) {
        bool all = true;
        for (int x = start; x + shift < Width && all; ++x)
            all = columnsEqual(composing, x + shift, plain, x);
        moved = moved || all;
    }
    EXPECT_TRUE(moved) << "the rest of the line is not the line after the caret moved right";
    // Between, the letters as typed, with a line of ink under them that the typed ones lack.
    std::set<int> underlineRows;
    for (int x = start + 1; x < end - 1; ++x) {
        for (int row = 0; row < rows; ++row) {
            if (composing.pixel(x, row) == typed.pixel(x, row))
                continue;
            EXPECT_EQ(at(composing, x, row), Ink) << x << "," << row;
            EXPECT_EQ(at(typed, x, row), Back) << x << "," << row;
            underlineRows.insert(row);
        }
    }
    EXPECT_EQ(underlineRows.size(), 1u);
    if (!underlineRows.empty()) {
        const int underline = *underlineRows.begin();
        EXPECT_LT(underline, editor->TextHeight()) << "not in the caret's row";
        int inked = 0;
        for (int x = start + 1; x < end - 1; ++x)
            inked += at(composing, x, underline) == Ink ? 1 : 0;
        EXPECT_EQ(inked, end - start - 2) << "the line runs under every letter";
    }
}

TEST_F(CodeEditorInputMethodTest, TheCaretTheInputMethodIsToldOfMovesAlongALineDownAndIntoThePreedit)
{
    load(U"ab\ncd");
    editor->setSelStart(0);
    const QRect start = caretForInputMethod();
    editor->setSelStart(1);
    const QRect along = caretForInputMethod();
    editor->setSelStart(4);
    const QRect below = caretForInputMethod();
    EXPECT_GT(along.x(), start.x());
    EXPECT_EQ(along.y(), start.y());
    EXPECT_EQ(below.x(), along.x());
    EXPECT_EQ(below.y(), start.y() + editor->TextHeight());
    EXPECT_EQ(start.height(), editor->TextHeight() - 1);

    // Inside a preedit, where the input method put its cursor.
    compose({}, QStringLiteral("xo"), 1);
    const QRect inPreedit = caretForInputMethod();
    compose({}, QStringLiteral("xo"), 2);
    const QRect afterPreedit = caretForInputMethod();
    EXPECT_GT(inPreedit.x(), below.x());
    EXPECT_GT(afterPreedit.x(), inPreedit.x());
    EXPECT_EQ(afterPreedit.y(), below.y());

    // The input method hears of a move once the event loop turns, not before.
    compose({});
    editor->activateWindow();
    editor->setFocus();
    if (!QTest::qWaitForWindowActive(editor.get()) || QGuiApplication::focusObject() != editor.get())
        GTEST_SKIP() << "the platform gives no window the focus";
    QSignalSpy moved(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);
    editor->setSelStart(1);
    EXPECT_TRUE(moved.wait(1000));
    EXPECT_EQ(QGuiApplication::inputMethod()->cursorRectangle().toRect(), along);
}

// Phrases, snippets, on-screen keyboards and dictation commit line breaks and tabs: a break of any
// kind is the Return key, indented as typing indents; a tab goes in as a tab, even where the owner
// takes the Tab key for completion.
TEST_F(CodeEditorInputMethodTest, ALineBreakInACommitIsTypedAsReturnAndATabAsATab)
{
    editor->EnableAutocomplete = true;
    editor->events.ShouldTriggerAutocomplete = [](CodeEditor&, const std::u32string& key, bool) {
        return key == U"\t";
    };
    editor->events.AutocompleteOptionsForPrefix = [](CodeEditor&, const std::u32string&) {
        auto options = std::make_shared<AutocompleteOptions>();
        options->Options = {U"xylophone", U"xenon"};
        return options;
    };
    // The twin: the keys typed, a Return among them, which indents the line it opens in the block.
    loadHighlighted(U"{ab\n}");
    editor->setSelStart(2);
    typeKeys(QStringLiteral("x"));
    key(Qt::Key_Return);
    typeKeys(QStringLiteral("y"));
    const std::u32string withReturn = editor->Text();
    const int caretAfter = editor->CaretPos();
    const int stepsTyped = undoSteps();
    ASSERT_EQ(withReturn.substr(withReturn.size() - 5), U"\tyb\n}");
    for (const QString& commit : {QStringLiteral("x\ny"), QStringLiteral("x\r\ny"), QStringLiteral("x\ry")}) {
        loadHighlighted(U"{ab\n}");
        editor->setSelStart(2);
        compose(commit);
        EXPECT_EQ(editor->Text(), withReturn) << commit.toStdString();
        EXPECT_EQ(editor->CaretPos(), caretAfter) << commit.toStdString();
        EXPECT_EQ(undoSteps(), stepsTyped) << commit.toStdString();
    }

    loadHighlighted(U"ab");
    editor->setSelStart(1);
    compose(QStringLiteral("x\ty"));
    EXPECT_EQ(editor->Text(), U"ax\tyb");
    EXPECT_EQ(editor->CurrentSuggestionWindow(), nullptr) << "the tab opened the completion list";
    // The Tab key itself still asks for completion.
    editor->setSelStart(2);
    key(Qt::Key_Tab);
    EXPECT_NE(editor->CurrentSuggestionWindow(), nullptr);
}

// Nothing is composed in a control the user cannot type into: it says it takes no input method,
// and what one sends anyway shows nothing.
TEST_F(CodeEditorInputMethodTest, AReadOnlyControlTakesNoInputMethodAndShowsNoPreedit)
{
    load(U"ab cd");
    editor->setSelStart(2);
    const auto enabled = [this] {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(editor.get(), &query);
        return query.value(Qt::ImEnabled).toBool();
    };
    EXPECT_TRUE(enabled());
    editor->setReadOnly(true);
    EXPECT_FALSE(enabled());
    EXPECT_FALSE(editor->testAttribute(Qt::WA_InputMethodEnabled));
    editor->CaretState = false;
    const QImage plain = grab();
    const QRect caret = caretForInputMethod();
    compose({}, QStringLiteral("xo"), 2);
    editor->CaretState = false;
    EXPECT_EQ(grab(), plain) << "a preedit is drawn";
    EXPECT_EQ(caretForInputMethod(), caret);
    EXPECT_EQ(editor->Text(), U"ab cd");

    editor->setReadOnly(false);
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(editor->testAttribute(Qt::WA_InputMethodEnabled));
}

// A preedit brings the caret into view as a typed key does, down to a line scrolled away and out
// to a long line's end, and the candidate list the input method opens at the caret rectangle it is
// told of stands beside the control's text, not over something else on the screen.
TEST_F(CodeEditorInputMethodTest, APreeditOutOfViewScrollsItsCursorIntoTheControl)
{
    // Bars as a document window has them: a value they cannot hold would come back and scroll.
    QScrollBar horizontal(Qt::Horizontal);
    QScrollBar vertical(Qt::Vertical);
    editor->SetScrollbars(&horizontal, &vertical);
    QObject::connect(&vertical, &QScrollBar::valueChanged, editor.get(), &CodeEditor::setScrollPosition);
    QObject::connect(&horizontal, &QScrollBar::valueChanged, editor.get(), &CodeEditor::setScrollPositionX);
    const auto inside = [this](const QRect& place) { return editor->rect().contains(place.center()); };

    load(numberedLines(200));
    editor->setSelStart(3);
    editor->setScrollPosition(120);
    editor->CalculateMaxVerticalSB();
    ASSERT_FALSE(inside(caretForInputMethod()));
    compose({}, QStringLiteral("にほ"), 1);
    EXPECT_TRUE(inside(caretForInputMethod())) << "scrolled to row " << editor->ScrollPosition();
    EXPECT_EQ(editor->Text(), numberedLines(200));

    // The end of the longest line, then the cursor at the end of a preedit wider than the control.
    const std::u32string line(60, U'x');
    load(line + U"\nshort");
    editor->setSelStart(static_cast<int>(line.size()));
    ASSERT_TRUE(inside(caretForInputMethod()));
    // Pinyin being typed, wider than the control.
    const QString wide = QStringLiteral("zhongguorenmin").repeated(4);
    for (const int cursor : {0, 30, static_cast<int>(wide.size())}) {
        compose({}, wide, cursor);
        EXPECT_TRUE(inside(caretForInputMethod()))
            << "cursor " << cursor << " at x " << caretForInputMethod().x() << " scrolled to " << editor->ScrollPositionX();
    }
    // Committed, the text is the line's own and the view keeps the caret in it.
    compose(wide);
    EXPECT_EQ(editor->Text(), line + wide.toStdU32String() + U"\nshort");
    EXPECT_TRUE(inside(caretForInputMethod()));
}

// The input method marks the clause it converts (a background, a colour, a kind of underline) as a
// text field shows it; a part it gives no look keeps the plain underline in the text's colour.
TEST_F(CodeEditorInputMethodTest, APreeditsPartsAreDrawnInTheLooksTheInputMethodGivesThem)
{
    constexpr Color Mark = 0xFF0000;
    QTextCharFormat background;
    background.setBackground(toQColor(Mark));
    QTextCharFormat foreground;
    foreground.setForeground(toQColor(Mark));
    foreground.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QTextCharFormat wave;
    wave.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    wave.setUnderlineColor(toQColor(Mark));
    const std::pair<const char*, QTextCharFormat> cases[] = {
        {"a background", background},
        {"a text colour, underlined", foreground},
        {"a wavy underline of its own colour", wave},
    };
    for (const auto& [what, look] : cases) {
        load(U"ab\ncd");
        editor->setSelStart(2);
        // Three letters, the middle one in the case's look; the edges of the letters are where the
        // input method's cursor stands before each.
        const QList<QInputMethodEvent::Attribute> clause = {
            {QInputMethodEvent::TextFormat, 1, 1, QVariant(QTextFormat(look))}};
        std::vector<int> edges;
        for (int cursor = 0; cursor <= 3; ++cursor) {
            compose({}, QStringLiteral("xox"), cursor, clause);
            edges.push_back(caretForInputMethod().x() + 1);
        }
        editor->CaretState = false;
        const QImage image = grab();
        compose({});

        const int rows = editor->TextHeight();
        int marked = 0;
        int markedOutside = 0;
        for (int x = 0; x < Width; ++x) {
            for (int row = 0; row < rows; ++row) {
                if (at(image, x, row) == Mark)
                    ++(x >= edges[1] - 1 && x <= edges[2] ? marked : markedOutside);
            }
        }
        EXPECT_GT(marked, 0) << what;
        EXPECT_EQ(markedOutside, 0) << what;
        // The letters around the clause are underlined in ink along one row; under the clause that row
        // holds no ink: the clause is drawn in its own look, underlined only where the look says so.
        int underline = -1;
        for (int row = 0; row < rows && underline < 0; ++row) {
            bool all = true;
            for (int x = edges[0] + 1; x < edges[1] - 1 && all; ++x)
                all = at(image, x, row) == Ink;
            if (all)
                underline = row;
        }
        ASSERT_GE(underline, 0) << what << ": the letter before the clause has no underline";
        for (int x = edges[2] + 1; x < edges[3] - 1; ++x)
            EXPECT_EQ(at(image, x, underline), Ink) << what << ": the letter after the clause, column " << x;
        for (int x = edges[1] + 1; x < edges[2] - 1; ++x)
            EXPECT_NE(at(image, x, underline), Ink) << what << ": the clause, column " << x;
    }
}

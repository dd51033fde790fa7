#include "tests/docwindow/EditorWinFixture.h"

#include "dialogs/FindWindow.h"
#include "editor/input/AutocompleteOptions.h"
#include "editor/input/PaTrie.h"
#include "editor/view/EditorControls.h"
#include "highlight/DocumentSymbol.h"
#include "platform/CaseFold.h"
#include "platform/ModifierKeys.h"
#include "tests/dialogs/FindStateFixture.h"

#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <set>

namespace {
// Holds the modifier keys outside any key event for the test's life.
struct HeldKeys {
    explicit HeldKeys(Qt::KeyboardModifiers keys) { ModifierKeys::setSource([keys] { return keys; }); }
    ~HeldKeys() { ModifierKeys::setSource({}); }
};

// Counts the window's modified-mark settings: the widget sends ModifiedChange for every one,
// whether the mark flips or not, and on X11 each rewrites the title.
class ModifiedMarkSettings : public QObject {
public:
    explicit ModifiedMarkSettings(QWidget& window) { window.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ModifiedChange)
            ++count;
        return false;
    }
};

// The text repeated times, one copy after another.
std::u32string repeated(const std::u32string& text, int times)
{
    std::u32string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::vector<std::u32string> words(const std::u32string& list)
{
    std::vector<std::u32string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(U' ', start), list.size());
        out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}
} // namespace

using EditorWinEditorEventsTest = EditorWinFixture;

TEST_F(EditorWinEditorEventsTest, TheKeywordListGivesTheTreeEachWordOnceWhateverItsCase)
{
    const std::u32string& list = EditorWin::keywordList();
    EXPECT_EQ(list.size(), 3891u);
    const std::vector<std::u32string> all = words(list);
    EXPECT_EQ(all.size(), 353u);
    std::set<std::u32string> distinct;
    for (const std::u32string& word : all)
        distinct.insert(CaseFold::fold(word));
    EXPECT_EQ(distinct.size(), 337u);
    EXPECT_EQ(all.front(), U"ABS");
    EXPECT_EQ(all.back(), U"ZER");

    // SUB stands twice in the list, once in the tree; members sit below their head.
    std::u32string common;
    const std::vector<std::u32string> sub = win->MyAutocomplete()->wordsForPrefix(U"SU", common);
    EXPECT_EQ(std::count(sub.begin(), sub.end(), U"SUB"), 1);
    const std::vector<std::u32string> members = win->MyAutocomplete()->wordsForPrefix(U"Graphics.drawR", common);
    EXPECT_EQ(members, (std::vector<std::u32string>{U"drawRect", U"drawRoundRect"}));

    const auto options = win->TestField_AutocompleteOptionsForPrefix(U"Graphics.drawR");
    EXPECT_EQ(options->Prefix, U"Graphics.drawR");
    EXPECT_EQ(options->Options, members);
    EXPECT_TRUE(options->CurrentPathComponent.empty());
}

TEST_F(EditorWinEditorEventsTest, OnlyATabWithOptionsAndWithoutOptionInItsOwnEventTriggersCompletion)
{
    struct Case {
        const char* what;
        std::u32string key;
        bool hasOptions;
        Qt::KeyboardModifiers eventKeys;
        bool expected;
    };
    const Case cases[] = {
        {"tab with options", U"\t", true, Qt::NoModifier, true},
        {"tab with Option", U"\t", true, Qt::AltModifier, false},
        {"tab without options", U"\t", false, Qt::NoModifier, false},
        {"another key", U"a", true, Qt::NoModifier, false},
    };
    // The live keyboard says Option is down; only the key event's own state counts.
    const HeldKeys live(Qt::AltModifier);
    for (const Case& c : cases) {
        const ModifierKeys::Scope event(c.eventKeys);
        EXPECT_EQ(win->TestField_ShouldTriggerAutocomplete(c.key, c.hasOptions), c.expected) << c.what;
    }
}

TEST_F(EditorWinEditorEventsTest, ASelectionChangeShowsLineColumnAndLengthAndStartsTheCaretLineTimer)
{
    load(U"first\nsecond line\nthird\n");
    struct Case {
        int start;
        int length;
        const char* shown;
        int line;
    };
    const Case cases[] = {{10, 0, "2:4", 2}, {10, 7, "2:4 (7)", 2}, {0, 0, "1:0", 1}, {24, 0, "4:0", 4}};
    for (const Case& c : cases) {
        field().setSelStart(c.start);
        field().setSelLength(c.length);
        EXPECT_EQ(win->fieldInfo()->TextSelectionInfo(), QString::fromLatin1(c.shown)) << c.shown;
        EXPECT_EQ(win->lastLine, c.line) << c.shown;
        EXPECT_EQ(win->mLastLineNum[0], c.line) << c.shown;
        EXPECT_TRUE(win->SelLineChange()->isActive()) << c.shown;
    }
}

TEST_F(EditorWinEditorEventsTest, TheSymbolBarFollowsTheCaretIntoAnotherSymbolAndJumpsToAChosenOne)
{
    load(U"Sub First()\n  PRINT 1\nEnd Sub\nSub Second()\n  PRINT 2\nEnd Sub\n");
    waitForSymbols();
    const auto symbols = win->fieldInfo_GetSymbols();
    ASSERT_EQ(symbols.size(), 2u);

    field().setSelStart(field().CharPosAtLineNum(3) + 2);
    ASSERT_NE(win->fieldInfo()->currentSymbol(), nullptr);
    EXPECT_EQ(win->fieldInfo()->currentSymbol()->Name, U"Sub Second()");
    // A move within the line leaves the bar's symbol alone.
    win->fieldInfo()->setCurrentSymbol(nullptr);
    field().setSelStart(field().CharPosAtLineNum(3) + 4);
    EXPECT_EQ(win->fieldInfo()->currentSymbol(), nullptr);

    win->fieldInfo_SymbolSelected(symbols[0]);
    EXPECT_EQ(field().SelStart(), 0);
    EXPECT_EQ(field().SelLength(), 11);
    // No symbol chosen: nothing moves.
    win->fieldInfo_SymbolSelected(nullptr);
    EXPECT_EQ(field().SelStart(), 0);
    EXPECT_EQ(field().SelLength(), 11);
}

TEST_F(EditorWinEditorEventsTest, TheModifiedMarkFollowsTheUndoHistory)
{
    load(U"PRINT 1\n");
    field().setFocus();
    QTest::keyClicks(&field(), "x");
    EXPECT_TRUE(win->isWindowModified());
    win->MenuItemAction(QStringLiteral("editundo"));
    EXPECT_FALSE(win->isWindowModified());
}

TEST_F(EditorWinEditorEventsTest, AChangeOfEveryLineSetsTheModifiedMarkOnlyWhenItFlips)
{
    // The search terms set below go with the test, however it ends.
    const struct FindStateReset {
        ~FindStateReset() { resetFindState(); }
    } findStateReset;
    const std::u32string blocks = repeated(U"Sub Show()\nIf x Then\nPrint x\nEnd If\nEnd Sub\n", 40);
    const auto setPreference = [this](bool PreferClass::*setting, bool on) {
        (*QuorvelModule::mPref).*setting = on;
        win->InitEditor();
    };
    struct Case {
        const char* what;
        std::u32string text;
        std::function<void()> prepare;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"keep entire text indented on", blocks, [] {},
         [&] { setPreference(&PreferClass::KeepEntireTextIndented, true); }},
        {"indent visually on", repeated(U"Sub Show()\n\tPrint x\nEnd Sub\n", 60), [] {},
         [&] { setPreference(&PreferClass::IndentVisually, true); }},
        // Deleting the comment mark opens a block over every line below.
        {"one key that re-indents every later line", U"!Sub Outer()\n" + blocks,
         [&] { setPreference(&PreferClass::KeepEntireTextIndented, true); },
         [this] {
             field().setSelStart(0);
             QTest::keyClick(&field(), Qt::Key_Delete);
         }},
        {"Replace All over 10,000 matches", repeated(U"foo = foo + 1\n", 5000),
         [this] {
             QApplication::setActiveWindow(win);
             field().setFocus();
             ASSERT_TRUE(waitInEventLoop([this] { return CodeEditor::CurrentFocusedField() == &field(); }));
             FindWindow::lastSearchTerm = QStringLiteral("foo");
             FindWindow::lastReplaceTerm = QStringLiteral("quux");
             FindWindow::lastIgnoreCaseValue = false;
         },
         [] { FindWindow::replaceAll(); }},
    };
    for (const Case& c : cases) {
        *QuorvelModule::mPref = PreferClass();
        win->InitEditor();
        load(c.text);
        c.prepare();
        ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); })) << c.what;
        const std::u32string before = field().Text();
        const ModifiedMarkSettings settings(*win);
        c.change();
        // The work left for later and the enabling pass come through too.
        ASSERT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); })) << c.what;
        QTest::qWait(20);
        EXPECT_NE(field().Text(), before) << c.what;
        EXPECT_TRUE(win->isWindowModified()) << c.what;
        EXPECT_LE(settings.count, 1) << c.what;
    }
}

TEST_F(EditorWinEditorEventsTest, OnlyTheCaretLineIsTintedAndFramed)
{
    load(U"PRINT 1\nPRINT 2\nPRINT 3\n");
    field().setSelStart(field().CharPosAtLineNum(1));
    const QImage picture = field().grab().toImage();
    const int rowHeight = field().TextHeight();
    int x = 0;
    int below = 0;
    field().XYAtCharPos(field().CharPosAtLineNum(1), x, below);
    const int top = below - rowHeight;
    const int sampleX = field().width() - 40;
    auto at = [&](int y) { return picture.pixelColor(sampleX, y).rgb() & 0xFFFFFF; };
    EXPECT_EQ(at(top + rowHeight / 2), EditorWin::caretLineColor);
    EXPECT_EQ(at(top), EditorWin::caretLineFrameColor);
    EXPECT_EQ(at(top + rowHeight - 1), EditorWin::caretLineFrameColor);
    EXPECT_EQ(at(top - rowHeight / 2), 0xFFFFFFu);
    EXPECT_EQ(at(top + rowHeight + rowHeight / 2), 0xFFFFFFu);
}

TEST_F(EditorWinEditorEventsTest, CommandWithABracketIsTheWindowsAndABracketAloneIsText)
{
    load(U"PRINT 1\n");
    field().setFocus();
    QTest::keyClick(&field(), Qt::Key_BracketLeft, Qt::ControlModifier);
    QTest::keyClick(&field(), Qt::Key_BracketRight, Qt::ControlModifier);
    // Nothing to unindent; indenting puts a Tab first and the caret after it.
    EXPECT_EQ(field().Text(), U"\tPRINT 1\n");
    QTest::keyClick(&field(), Qt::Key_BracketLeft);
    EXPECT_EQ(field().Text(), U"\t[PRINT 1\n");
    // Command with another key is the control's (and the menus').
    const ModifierKeys::Scope event(Qt::ControlModifier);
    EXPECT_FALSE(win->TestField_KeyDown(U"a"));
    EXPECT_TRUE(win->TestField_KeyDown(U"["));
}

TEST_F(EditorWinEditorEventsTest, ADocumentWithoutSymbolsClearsTheBarsSymbolWhenHighlightingEnds)
{
    load(U"Sub Main()\nEnd Sub\n");
    waitForSymbols();
    field().setSelStart(1);
    ASSERT_NE(win->fieldInfo()->currentSymbol(), nullptr);
    load(U"PRINT 1\n");
    ASSERT_TRUE(waitInEventLoop([this] { return field().SymbolCount() == 0 && !field().HighLighterTaskBusy(); }));
    win->TestField_HighlightingComplete();
    EXPECT_EQ(win->fieldInfo()->currentSymbol(), nullptr);
}

// The grey rest of a keyword follows the letters typed, whatever came before them on the line, the
// preferences and the pace of the keys: the caret's row is drawn with completion on and off, and
// what the suggestion adds must lie right of everything else the row shows (the letters and a
// line-end mark), beginning within a letter's width of it.
TEST_F(EditorWinEditorEventsTest, TheCompletionHintIsDrawnAfterTheTypedLetters)
{
    const struct Case {
        const char* what;
        std::u32string text;
        int caret; // at the end of its line
        std::function<void(PreferClass&)> prefer;
    } cases[] = {
        {"an empty text", U"", 0, [](PreferClass&) {}},
        {"after a tab and other words", U"\tx = \n", 5, [](PreferClass&) {}},
        {"invisible characters shown", U"a = 1\n\nb = 2", 6, [](PreferClass& p) { p.DisplayInvisibleCharacters = true; }},
        {"invisible characters in a wide font", U"a = 1\n\n", 6,
         [](PreferClass& p) {
             p.DisplayInvisibleCharacters = true;
             p.TextFont = QStringLiteral("DejaVu Serif");
             p.TextSize = 19;
         }},
        {"indented visually in a block", U"If x Then\n\nEnd If\n", 10, [](PreferClass& p) { p.IndentVisually = true; }},
    };
    // The caret's row as drawn after the keys, and where the caret stands in it.
    const auto rowAfterTyping = [this](const Case& c, bool completion, bool burst, int& caretX) {
        *QuorvelModule::mPref = PreferClass();
        c.prefer(*QuorvelModule::mPref);
        QuorvelModule::mPref->EnableAutocomplete = completion;
        QuorvelModule::mPref->DisplayRightMarginMarker = false;
        win->InitEditor();
        load(c.text);
        EXPECT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }));
        field().setSelStart(c.caret);
        for (const char letter : std::string("prin")) {
            QTest::keyClick(&field(), letter);
            if (!burst) {
                EXPECT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); }));
            }
        }
        // Without the focus the caret is not drawn: its blinking would tell the pictures apart.
        field().clearFocus();
        int bottom = 0;
        field().XYAtCharPos(field().CaretPos(), field().CaretLine(), caretX, bottom);
        const int height = field().TextHeight();
        return field().grab().toImage().copy(0, bottom - height, field().width(), height);
    };
    for (const Case& c : cases) {
        for (const bool burst : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (burst ? ", in one burst" : ", one key at a time"));
            int caretX = 0;
            const QImage plain = rowAfterTyping(c, false, burst, caretX);
            const QImage hinted = rowAfterTyping(c, true, burst, caretX);
            ASSERT_EQ(plain.size(), hinted.size());
            // The rightmost ink of the row without the suggestion, against each pixel row's background
            // at the far right; the leftmost pixel the suggestion changes.
            int lastInk = -1;
            int firstHinted = plain.width();
            for (int y = 0; y < plain.height(); ++y) {
                const QRgb background = plain.pixel(plain.width() - 3, y);
                for (int x = 0; x < plain.width() - 3; ++x) {
                    if (plain.pixel(x, y) != background)
                        lastInk = std::max(lastInk, x);
                    if (plain.pixel(x, y) != hinted.pixel(x, y))
                        firstHinted = std::min(firstHinted, x);
                }
            }
            ASSERT_LT(firstHinted, plain.width()) << "no suggestion drawn";
            EXPECT_GE(lastInk, caretX - 4) << "the typed letters end at the caret";
            EXPECT_GT(firstHinted, lastInk);
            EXPECT_LE(firstHinted, lastInk + field().TextHeight());
        }
    }
}

// The character-class scanners and the word at the caret, on small texts; words of every script,
// through the double click, the word moves and the word deletions.
#include "MouseFixture.h"

#include <QTest>

#include "editor/input/UndoManager.h"
#include "editor/view/CodeEditor.h"
#include "platform/GraphemeClusters.h"
#include "platform/TextConvert.h"
#include "textmodel/CharacterStretch.h"
#include "textmodel/LineManager.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/TextLine.h"
#include "textmodel/TextSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class ScanningEditor : public CodeEditor {
public:
    using CodeEditor::changeSelection;
    using CodeEditor::CurrentWord;
    using CodeEditor::IsWhitespace;
    using CodeEditor::nextAlpha;
    using CodeEditor::nextCharInSet;
    using CodeEditor::nextNonAlpha;
    using CodeEditor::nextNonWhitespace;
    using CodeEditor::previousAlpha;
    using CodeEditor::previousCharInSet;
    using CodeEditor::previousLineDelimiter;
    using CodeEditor::previousNonAlpha;
    using CodeEditor::previousNonWhitespace;
};

class CodeEditorScanners : public ::testing::Test {
protected:
    void SetUp() override { MessageCenter::resetForTests(); }
    void TearDown() override
    {
        editor.reset();
        UndoManager::setMenuRefresh(nullptr);
        MessageCenter::resetForTests();
    }

    std::unique_ptr<ScanningEditor> editor = std::make_unique<ScanningEditor>();
};

} // namespace

TEST(CodeEditorCharacterClasses, WhiteSpaceIsTheRegexEnginesAscii)
{
    const struct {
        std::u32string character;
        bool white;
    } cases[] = {
        {U" ", true},       {U"\t", true},       {U"\n", true},  {U"\r", true}, {U"\f", true},
        {U"a", false},      {U"_", false},       {U".", false},  {U"", false},
        {U"\u00a0", false}, {U"\u2028", false}, // no-break space and line separator
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScanningEditor::IsWhitespace(c.character), c.white) << TextConvert::toUtf8(c.character);
}

TEST_F(CodeEditorScanners, EachScanPassesOverTheCharacterNextToItsStart)
{
    using Scan = std::function<int(ScanningEditor&)>;
    const struct {
        const char* what;
        std::u32string text;
        Scan scan;
        int expected;
    } cases[] = {
        {"nextNonAlpha from a word start", U"foo bar", [](auto& e) { return e.nextNonAlpha(0); }, 3},
        {"nextNonAlpha skips the blank at pos", U"foo bar", [](auto& e) { return e.nextNonAlpha(3); }, 7},
        {"previousNonAlpha from the end", U"foo bar", [](auto& e) { return e.previousNonAlpha(7); }, 4},
        {"previousNonAlpha skips the blank before pos", U"foo bar", [](auto& e) { return e.previousNonAlpha(4); }, 0},
        {"previousAlpha looks first two back", U"foo bar", [](auto& e) { return e.previousAlpha(4); }, 3},
        {"nextAlpha from the last offset", U"foo bar", [](auto& e) { return e.nextAlpha(6); }, 7},
        {"nextAlpha from the text length", U"foo bar", [](auto& e) { return e.nextAlpha(7); }, 7},
        {"nextAlpha over blanks", U"a  b", [](auto& e) { return e.nextAlpha(0); }, 3},
        {"previousAlpha(1)", U"foo", [](auto& e) { return e.previousAlpha(1); }, 0},
        {"previousAlpha(0)", U"foo", [](auto& e) { return e.previousAlpha(0); }, 0},
        {"nextNonWhitespace to the end", U"x    ", [](auto& e) { return e.nextNonWhitespace(0, -1); }, 5},
        {"nextNonWhitespace stops before limit", U"x      y", [](auto& e) { return e.nextNonWhitespace(0, 5); }, 5},
        {"nextNonWhitespace within limit", U"x  y   z", [](auto& e) { return e.nextNonWhitespace(0, 5); }, 3},
        {"previousNonWhitespace", U"ab   c", [](auto& e) { return e.previousNonWhitespace(5); }, 2},
        {"previousNonWhitespace none", U"   c", [](auto& e) { return e.previousNonWhitespace(3); }, 0},
        {"nextCharInSet", U"a.b(c)", [](auto& e) { return e.nextCharInSet(0, U"[()]"); }, 3},
        {"nextCharInSet none", U"a.b", [](auto& e) { return e.nextCharInSet(0, U"[()]"); }, 3},
        {"previousCharInSet", U"(a.b)c", [](auto& e) { return e.previousCharInSet(6, U"[()]"); }, 5},
        {"previousCharInSet none", U"ab.c", [](auto& e) { return e.previousCharInSet(4, U"[()]"); }, 0},
    };
    for (const auto& c : cases) {
        editor->setText(c.text);
        EXPECT_EQ(c.scan(*editor), c.expected) << c.what;
    }
}

TEST_F(CodeEditorScanners, PreviousLineDelimiterFindsOnlyAOneCharacterEnding)
{
    editor->setText(U"ab\ncd\nef");
    EXPECT_EQ(editor->previousLineDelimiter(5), 3); // inside "cd": its line's start
    EXPECT_EQ(editor->previousLineDelimiter(4), 3);
    EXPECT_EQ(editor->previousLineDelimiter(6), 3); // at the start of "ef": the LF at 5 is not examined
    EXPECT_EQ(editor->previousLineDelimiter(3), 0);
    EXPECT_EQ(editor->previousLineDelimiter(2), 0); // first line

    editor->setText(U"ab\r\ncd\r\nef");
    for (int pos = 0; pos <= editor->TextLength(); ++pos)
        EXPECT_EQ(editor->previousLineDelimiter(pos), 0) << pos;
}

TEST_F(CodeEditorScanners, CurrentWordIsTheRunOfWordCharactersAndDotsAroundTheCaret)
{
    const struct {
        std::u32string text;
        int caret;
        int offset;
        int length;
    } cases[] = {
        {U"foo.bar baz", 5, 0, 7},  // between the b and the a
        {U"foo.bar baz", 7, 0, 7},  // at the word's end
        {U"foo.bar baz", 8, 8, 3},  // at the next word's start
        {U"foo.bar baz", 11, 8, 3}, // at the end of the text
        {U"foo", 0, 0, 3},          // at the start of the text
        {U"a  b", 2, 2, 0},         // between two blanks
        {U"x = (a_1.", 9, 5, 4},
        {U"", 0, 0, 0},
        {U"x = \u03bb\u03ad\u03be\u03b7.\u0434 + 1", 9, 4, 6}, // λέξη.д, at its end
        {U"n\u0301e\u0301s", 2, 0, 5},                            // at the first accent's far side
    };
    for (const auto& c : cases) {
        editor->setText(c.text);
        editor->changeSelection(c.caret, 0, false);
        const TextSegment word = editor->CurrentWord();
        EXPECT_EQ(word.Offset(), c.offset) << TextConvert::toUtf8(c.text) << " at " << c.caret;
        EXPECT_EQ(word.Length(), c.length) << TextConvert::toUtf8(c.text) << " at " << c.caret;
    }
}

namespace {
// Each line against its twin with every letter and mark of another script made an "a".
class CodeEditorWordsOfAnyScript : public MouseFixture {
protected:
    struct Outcome {
        std::string doubleClick, right, left, shiftRight, shiftLeft, backspace, forwardDelete;
        bool operator==(const Outcome&) const = default;
    };

    static std::u32string twinOf(std::u32string text)
    {
        std::replace_if(text.begin(), text.end(), [](char32_t c) { return c >= 0x80; }, U'a');
        return text;
    }

    static std::string place(int start, int length) { return std::to_string(start) + "+" + std::to_string(length); }

    // An offset in the control's text, or with byCharacters the number of whole characters before
    // it (a "+" after the number where it lies inside one).
    std::string placeOf(int offset, bool byCharacters)
    {
        if (!byCharacters)
            return std::to_string(offset);
        const std::u32string text = editor->Text(0, editor->TextLength());
        const GraphemeClusters characters(text);
        int before = 0;
        for (int at = 0; at < offset; ++at)
            before += characters.beginsAt(at) ? 1 : 0;
        return std::to_string(before) + (characters.beginsAt(offset) ? "" : "+");
    }
    std::string selectionPlace(bool byCharacters)
    {
        return placeOf(editor->SelStart(), byCharacters) + " to "
            + placeOf(editor->SelStart() + editor->SelLength(), byCharacters);
    }

    // What each word-wise operation does from the caret at offset in text, its places counted in
    // code points or in whole characters.
    Outcome outcomeAt(const std::u32string& text, int offset, bool byCharacters = false)
    {
        Outcome outcome;
        const auto fromTheCaret = [&](Qt::Key k, Qt::KeyboardModifiers modifiers) {
            editor->setText(text);
            editor->changeSelection(offset, 0, false);
            QTest::keyClick(editor.get(), k, modifiers);
            return selectionPlace(byCharacters) + " caret " + placeOf(editor->CaretPos(), byCharacters) + " of "
                + placeOf(editor->TextLength(), byCharacters);
        };
        editor->setText(text);
        editor->changeSelection(offset, 0, false);
        mouse->handleDoubleClick();
        outcome.doubleClick = selectionPlace(byCharacters);
        outcome.right = fromTheCaret(Qt::Key_Right, Qt::AltModifier);
        outcome.left = fromTheCaret(Qt::Key_Left, Qt::AltModifier);
        outcome.shiftRight = fromTheCaret(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
        outcome.shiftLeft = fromTheCaret(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
        outcome.backspace = fromTheCaret(Qt::Key_Backspace, Qt::AltModifier);
        outcome.forwardDelete = fromTheCaret(Qt::Key_Delete, Qt::AltModifier);
        return outcome;
    }

    static void expectAlike(const Outcome& outcome, const Outcome& expected)
    {
        EXPECT_EQ(outcome.doubleClick, expected.doubleClick);
        EXPECT_EQ(outcome.right, expected.right);
        EXPECT_EQ(outcome.left, expected.left);
        EXPECT_EQ(outcome.shiftRight, expected.shiftRight);
        EXPECT_EQ(outcome.shiftLeft, expected.shiftLeft);
        EXPECT_EQ(outcome.backspace, expected.backspace);
        EXPECT_EQ(outcome.forwardDelete, expected.forwardDelete);
    }

    // Both ends of the selection and the caret stand where characters begin.
    void expectOnEdges(const GraphemeClusters& characters, const std::string& what)
    {
        const int start = editor->SelStart();
        const int end = start + editor->SelLength();
        EXPECT_TRUE(characters.beginsAt(start) && characters.beginsAt(end) && characters.beginsAt(editor->CaretPos()))
            << what << " ends at " << place(start, end - start) << ", caret " << editor->CaretPos();
    }
};
} // namespace

TEST_F(CodeEditorWordsOfAnyScript, AWordOfOtherLettersIsEditedAsOneOfAsManyAsciiLetters)
{
    const std::u32string lines[] = {
        U"Print \"Gr\u00fc\u00df dich, Zo\u00eb\" ' \u00e9t\u00e9 ma\u00f1ana?",         // Grüß dich, Zoë; été mañana?
        U"x = \"\u03bb\u03ad\u03be\u03b7 \u03bb\u03cc\u03b3\u03bf\u03c2\" + \"\u0441\u043b\u043e\u0432\u043e \u0440\u044f\u0434\"", // λέξη λόγος, слово ряд
        U"n = \"Zoe\u0308 ne\u0301e\u0301s\" ' x\u0301_1",                            // decomposed accents
        U"Sub \u0928\u093f\u0932\u092e\u094d(a)",                                          // a Devanagari word, its marks spacing and not
        // Persian words ("I want to go") with a zero-width non-joiner inside one, and a Devanagari
        // conjunct held in its half form by a zero-width joiner.
        U"s = \"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u0628\u0631\u0648\u0645\" ' \u0915\u094d\u200d\u0937 ok",
    };
    for (const std::u32string& line : lines) {
        const std::u32string twin = twinOf(line);
        const GraphemeClusters characters(line);
        for (int offset = 0; offset <= static_cast<int>(line.size()); ++offset) {
            if (!characters.beginsAt(offset))
                continue;
            SCOPED_TRACE(testing::Message() << TextConvert::toUtf8(line) << ", caret " << offset);
            expectAlike(outcomeAt(line, offset), outcomeAt(twin, offset));
        }
    }

    // As the user sees it: the ü double-clicked takes the whole word, and so does a Greek letter.
    load(lines[0]);
    editor->changeSelection(9, 0, false);
    mouse->handleDoubleClick();
    EXPECT_EQ(editor->SelText(), U"Gr\u00fc\u00df");
    load(lines[1]);
    editor->changeSelection(6, 0, false);
    mouse->handleDoubleClick();
    EXPECT_EQ(editor->SelText(), U"\u03bb\u03ad\u03be\u03b7");
    // The Persian word with its non-joiner is taken whole, and deleted whole from its start.
    load(lines[4]);
    editor->changeSelection(6, 0, false);
    mouse->handleDoubleClick();
    EXPECT_EQ(editor->SelText(), U"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645");
    editor->changeSelection(5, 0, false);
    QTest::keyClick(editor.get(), Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ(editor->Text(0, 7), U"s = \" \u0628");
}

// Characters of several code points: a word move or deletion never ends inside one, moving outward
// to its edge as a double click does, and a character the caret stands inside of goes whole. From
// every place, also inside a character, where the plain keys (which move by code points) can leave
// the caret: a word move with Shift selects whole characters at both ends.
TEST_F(CodeEditorWordsOfAnyScript, WordMovesAndDeletionsEndOnTheEdgesOfWholeCharacters)
{
    const std::u32string lines[] = {
        U"' ok \U0001f1eb\U0001f1f7\U0001f1e9\U0001f1ea x",            // two flags side by side
        U"' \U0001f468\u200d\U0001f469\u200d\U0001f467 ok",          // a family joined by joiners
        U"' ok \U0001f44d\U0001f3fd",                                 // a thumb with its skin tone
        U"' \u2764\ufe0f ok",                                         // a heart with its emoji selector
        U"ab \u0301cd ab\t\u0301cd",                                  // a blank and a tab with an accent
        // A flag, and a woman at a computer with a skin tone, joined by a joiner.
        U"s = \"ab \U0001f1e9\U0001f1eacd \U0001f469\U0001f3fd\u200d\U0001f4bbef\"",
        U"s = \"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u0628\u0631\u0648\u0645\"", // Persian, a non-joiner inside
        U"' Tie\u0302\u0301ng Vie\u0323\u0302t ok",                   // Vietnamese, its marks written after the e's
        U"k = \"1\ufe0f\u20e3 #\ufe0f\u20e3\" ' ok",                  // keycaps
    };
    for (const std::u32string& line : lines) {
        const GraphemeClusters characters(line);
        for (int offset = 0; offset <= static_cast<int>(line.size()); ++offset) {
            SCOPED_TRACE(testing::Message() << TextConvert::toUtf8(line) << ", caret " << offset);
            const auto fromTheCaret = [&](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys) {
                editor->setText(line);
                editor->changeSelection(offset, 0, false);
                for (const auto& [k, modifiers] : keys) {
                    QTest::keyClick(editor.get(), k, modifiers);
                    expectOnEdges(characters, QKeySequence(k | modifiers).toString().toStdString());
                }
            };
            const Qt::KeyboardModifiers extend = Qt::AltModifier | Qt::ShiftModifier;
            fromTheCaret({{Qt::Key_Left, Qt::AltModifier}});
            fromTheCaret({{Qt::Key_Right, Qt::AltModifier}});
            fromTheCaret({{Qt::Key_Left, extend}, {Qt::Key_Left, extend}, {Qt::Key_Right, extend}});
            fromTheCaret({{Qt::Key_Right, extend}, {Qt::Key_Right, extend}, {Qt::Key_Left, extend}});
            for (const Qt::Key k : {Qt::Key_Backspace, Qt::Key_Delete}) {
                editor->setText(line);
                editor->changeSelection(offset, 0, false);
                QTest::keyClick(editor.get(), k, Qt::AltModifier);
                // What is left is the line without one run, which the caret now stands in place of.
                const int from = editor->CaretPos();
                const int to = from + static_cast<int>(line.size()) - editor->TextLength();
                EXPECT_EQ(editor->Text(0, editor->TextLength()), line.substr(0, from) + line.substr(to))
                    << (k == Qt::Key_Delete ? "Alt+Delete" : "Alt+Backspace");
                EXPECT_TRUE(characters.beginsAt(from) && characters.beginsAt(to))
                    << (k == Qt::Key_Delete ? "Alt+Delete" : "Alt+Backspace") << " took " << place(from, to - from);
            }
        }
    }

    // As the user meets them; the plain keys still move and delete one code point.
    const struct {
        const char* what;
        std::u32string text;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::u32string left;
        int caretAfter;
    } cases[] = {
        {"Alt+Backspace after a flag", U"' ok \U0001f1eb\U0001f1f7", 7, Qt::Key_Backspace, Qt::AltModifier, U"' ok ", 5},
        {"Alt+Delete before a flag", U"' ok \U0001f1eb\U0001f1f7", 5, Qt::Key_Delete, Qt::AltModifier, U"' ok ", 5},
        {"Alt+Backspace after a family", U"' \U0001f468\u200d\U0001f469\u200d\U0001f467", 7, Qt::Key_Backspace,
         Qt::AltModifier, U"' ", 2},
        {"Alt+Backspace between a flag's halves", U"' ok \U0001f1eb\U0001f1f7", 6, Qt::Key_Backspace,
         Qt::AltModifier, U"' ok ", 5},
        {"Alt+Delete between a flag's halves", U"\U0001f1eb\U0001f1f7 ok", 1, Qt::Key_Delete, Qt::AltModifier,
         U" ok", 0},
        // The blank with its accent is passed over as one character, as a plain blank is.
        {"Alt+Delete before an accented blank", U"ab \u0301cd", 2, Qt::Key_Delete, Qt::AltModifier, U"ab", 2},
        {"Alt+Right before an accented blank", U"ab \u0301cd", 2, Qt::Key_Right, Qt::AltModifier, U"ab \u0301cd", 6},
        {"Backspace after a flag", U"' ok \U0001f1eb\U0001f1f7", 7, Qt::Key_Backspace, Qt::NoModifier,
         U"' ok \U0001f1eb", 6},
        {"Delete before a flag", U"\U0001f1eb\U0001f1f7", 0, Qt::Key_Delete, Qt::NoModifier, U"\U0001f1f7", 0},
        {"Left after a flag", U"\U0001f1eb\U0001f1f7", 2, Qt::Key_Left, Qt::NoModifier, U"\U0001f1eb\U0001f1f7", 1},
        {"Right before a flag", U"\U0001f1eb\U0001f1f7", 0, Qt::Key_Right, Qt::NoModifier, U"\U0001f1eb\U0001f1f7", 1},
    };
    for (const auto& c : cases) {
        editor->setText(c.text);
        editor->changeSelection(c.caret, 0, false);
        QTest::keyClick(editor.get(), c.key, c.modifiers);
        EXPECT_EQ(TextConvert::toUtf8(editor->Text(0, editor->TextLength())), TextConvert::toUtf8(c.left)) << c.what;
        EXPECT_EQ(editor->CaretPos(), c.caretAfter) << c.what;
    }
}

// The plain keys move by code points and can leave the caret inside a character; a word move with
// Shift from there selects the whole character with the word, so that what is drawn selected is
// what a typed key replaces, and no broken half of it is left behind.
TEST_F(CodeEditorWordsOfAnyScript, AWordMoveWithShiftFromInsideACharacterSelectsItWhole)
{
    const std::u32string flagAndCoder = U"s = \"ab \U0001f1e9\U0001f1eacd \U0001f469\U0001f3fd\u200d\U0001f4bbef\"";
    const std::u32string persian = U"s = \"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u0628\"";
    const struct {
        const char* what;
        std::u32string text;
        int caret; // inside a character
        Qt::Key key;
        std::u32string selected;
        std::u32string afterHash; // once # is typed over the selection
    } cases[] = {
        {"between a flag's halves, right", flagAndCoder, 9, Qt::Key_Right, U"\U0001f1e9\U0001f1eacd",
         U"s = \"ab # \U0001f469\U0001f3fd\u200d\U0001f4bbef\""},
        {"between a skin tone and its joiner, left", flagAndCoder, 15, Qt::Key_Left,
         U"\U0001f469\U0001f3fd\u200d\U0001f4bb", U"s = \"ab \U0001f1e9\U0001f1eacd #ef\""},
        {"between a Persian letter and its non-joiner, right", persian, 7, Qt::Key_Right,
         U"\u06cc\u200c\u062e\u0648\u0627\u0647\u0645", U"s = \"\u0645# \u0628\""},
        {"between a Persian letter and its non-joiner, left", persian, 7, Qt::Key_Left, U"\u0645\u06cc\u200c",
         U"s = \"#\u062e\u0648\u0627\u0647\u0645 \u0628\""},
        {"between an e and its marks, left", U"' Vie\u0323\u0302t ok", 5, Qt::Key_Left, U"Vie\u0323\u0302", U"' #t ok"},
        {"inside a keycap, right", U"k = 1\ufe0f\u20e3 + 2", 5, Qt::Key_Right, U"1\ufe0f\u20e3", U"k = # + 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.text);
        editor->changeSelection(c.caret, 0, false);
        QTest::keyClick(editor.get(), c.key, Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_EQ(TextConvert::toUtf8(editor->SelText()), TextConvert::toUtf8(c.selected));
        const int caret = editor->CaretPos();
        EXPECT_TRUE(caret == editor->SelStart() || caret == editor->SelStart() + editor->SelLength());
        QTest::keyClicks(editor.get(), QStringLiteral("#"));
        EXPECT_EQ(TextConvert::toUtf8(editor->Text(0, editor->TextLength())), TextConvert::toUtf8(c.afterHash));
    }
}

// A character of several code points is one character of its base's class to the word keys and the
// double click: each line is edited as its twin with one code point of that class in its place,
// every place counted in whole characters.
TEST_F(CodeEditorWordsOfAnyScript, ACharacterOfSeveralCodePointsIsEditedAsOneOfOneCodePoint)
{
    const struct {
        std::u32string line;
        std::u32string twin;
    } cases[] = {
        {U"' cd\U0001f44d\U0001f3ff ab \U0001f44d\U0001f3ffcd", U"' cd\U0001f600 ab \U0001f600cd"}, // skin tones
        {U"x = \"\U0001f1e9\U0001f1eacd ab\" ' cd\U0001f1eb\U0001f1f7", U"x = \"\U0001f600cd ab\" ' cd\U0001f600"}, // flags
        {U"' \U0001f469\U0001f3fd\u200d\U0001f4bbb \U0001f468\u200d\U0001f469\u200d\U0001f467 ok",
         U"' \U0001f600b \U0001f600 ok"}, // a joined sequence with a skin tone, a family
        {U"x ab\u2764\ufe0f cd\u2764\ufe0f", U"x ab\u2764 cd\u2764"},           // a heart with its emoji selector
        {U"f(a,\u0301b) ' x,\u0301 y,\u0301", U"f(a,b) ' x, y,"},             // a comma with an accent
    };
    for (const auto& c : cases) {
        const GraphemeClusters characters(c.line);
        int twinOffset = 0;
        for (int offset = 0; offset <= static_cast<int>(c.line.size()); ++offset) {
            if (!characters.beginsAt(offset))
                continue;
            SCOPED_TRACE(testing::Message() << TextConvert::toUtf8(c.line) << ", caret " << offset);
            expectAlike(outcomeAt(c.line, offset, true), outcomeAt(c.twin, twinOffset++, true));
        }
        ASSERT_EQ(twinOffset, static_cast<int>(c.twin.size()) + 1) << "the twin has a character for each";
    }
}

// Past a long line's head the characters are those of a short line: a flag or an emoji sequence
// across the head's end is one character, and a run of flags pairs from its start however far back
// it begins. From places near the head's end, in the tail and at the line's end, the word keys, the
// double click and a point end on the edges of the line's characters, found over the whole line.
TEST_F(CodeEditorWordsOfAnyScript, InALongLineWordKeysDoubleClicksAndPointsEndOnTheEdgesOfWholeCharacters)
{
    constexpr int head = TextLine::longLineHead;
    const std::u32string flag = U"\U0001f1eb\U0001f1f7";
    const std::u32string coder = U"\U0001f469\U0001f3fd\u200d\U0001f4bb";
    // A run of count flags after first.
    const auto flags = [&](std::u32string first, int count) {
        std::u32string run = std::move(first);
        for (int i = 0; i < count; ++i)
            run += flag;
        return run;
    };
    const auto filled = [](std::u32string text, std::size_t length) {
        while (text.size() < length)
            text += U" ab";
        return text;
    };
    const struct {
        const char* what;
        std::u32string line;
    } cases[] = {
        {"a flag across the head's end",
         filled(std::u32string(head - 1, U'x') + flag + U" ab", 4998) + flag + U"cd " + coder},
        {"an emoji sequence across the head's end",
         filled(std::u32string(head - 2, U'x') + coder + U"ab", 4999) + coder + U" x" + flag},
        {"flags from an even offset", flags(U"", 3000)},
        {"flags from an odd offset", flags(U"x", 3000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GraphemeClusters characters(c.line);
        const int length = static_cast<int>(c.line.size());
        std::vector<int> places;
        for (const int near : {head, 5000, length}) {
            for (int offset = std::max(near - 5, 0); offset <= std::min(near + 5, length); ++offset) {
                if (characters.beginsAt(offset))
                    places.push_back(offset);
            }
        }
        const Qt::KeyboardModifiers extend = Qt::AltModifier | Qt::ShiftModifier;
        for (const int offset : places) {
            SCOPED_TRACE(testing::Message() << "caret " << offset);
            for (const auto& [k, modifiers] : {std::pair{Qt::Key_Left, Qt::KeyboardModifiers(Qt::AltModifier)},
                                               {Qt::Key_Right, Qt::AltModifier},
                                               {Qt::Key_Left, extend},
                                               {Qt::Key_Right, extend}}) {
                editor->setText(c.line);
                editor->changeSelection(offset, 0, false);
                QTest::keyClick(editor.get(), k, modifiers);
                expectOnEdges(characters, QKeySequence(k | modifiers).toString().toStdString());
            }
            for (const Qt::Key k : {Qt::Key_Backspace, Qt::Key_Delete}) {
                editor->setText(c.line);
                editor->changeSelection(offset, 0, false);
                QTest::keyClick(editor.get(), k, Qt::AltModifier);
                const int from = editor->CaretPos();
                const int to = from + length - editor->TextLength();
                EXPECT_TRUE(characters.beginsAt(from) && characters.beginsAt(to))
                    << (k == Qt::Key_Delete ? "Alt+Delete" : "Alt+Backspace") << " took " << place(from, to - from);
            }
            editor->setText(c.line);
            editor->changeSelection(offset, 0, false);
            mouse->handleDoubleClick();
            expectOnEdges(characters, "a double click");
        }

        // A point anywhere across the cells near each place lands on an edge.
        load(c.line);
        TextLine& line = *editor->lines()->getLine(0);
        for (const int near : {head, 5000, length - 4}) {
            const int left = static_cast<int>(editor->XposForOffset(line, near - 4));
            const int right = static_cast<int>(editor->XposForOffset(line, std::min(near + 4, length)));
            for (int x = left; x <= right; ++x) {
                const int offset = mouse->offsetForXPos(line, x);
                EXPECT_TRUE(characters.beginsAt(offset)) << "x " << x << ": " << offset;
            }
        }
    }
}

// A scan steps over a long run of flags a window at a time, each read from a pair boundary near
// where it is, and the run is walked back to its start once until it changes: a double click in the
// run reads in proportion to what it covers, and a word key there, which steps over one flag, reads
// as much however long the run, where reading each window from the run's start made a double click
// on 400,000 flags take as long as a minute and each word key at the end of a million cost a tenth
// of a second.
TEST_F(CodeEditorWordsOfAnyScript, InALongRunOfFlagsADoubleClickOrAWordKeyReadsInProportionToWhatItCovers)
{
    const std::u32string flag = U"\U0001f1e9\U0001f1ea";
    for (const int count : {20000, 60000}) {
        SCOPED_TRACE(testing::Message() << count << " flags");
        std::u32string line;
        for (int i = 0; i < count; ++i)
            line += flag;
        const std::u32string text = U"x = 1\n" + line + U"\ny = 2";
        const int middle = 6 + count; // between two flags
        const int end = 6 + 2 * count;

        editor->setText(text);
        editor->changeSelection(middle, 0, false);
        std::int64_t before = CharacterStretch::textRead();
        mouse->handleDoubleClick();
        EXPECT_EQ(editor->SelLength(), 2 * count + 2) << "the run with the line's ends";
        EXPECT_LE(CharacterStretch::textRead() - before, 16 * editor->SelLength()) << "a double click in the middle";

        for (const Qt::Key k : {Qt::Key_Left, Qt::Key_Right}) {
            editor->setText(text);
            const int from = k == Qt::Key_Left ? end - 20 : middle;
            editor->changeSelection(from, 0, false);
            QTest::keyClick(editor.get(), k, Qt::AltModifier); // walks the run once
            for (int i = 0; i < 5; ++i) {
                before = CharacterStretch::textRead();
                const int caret = editor->CaretPos();
                QTest::keyClick(editor.get(), k, Qt::AltModifier);
                EXPECT_EQ(std::abs(editor->CaretPos() - caret), 2) << "a flag";
                EXPECT_LE(CharacterStretch::textRead() - before, 16 * CharacterStretch::reach)
                    << QKeySequence(k | Qt::AltModifier).toString().toStdString();
            }
        }
    }
}

// Where flags pair is kept with the text only until it changes: after an indicator put into a long
// run and undone, a letter put into it (a run of its own begins after it) and taken out, a line
// break put in before it and taken out, and all of it undone, the very next word keys from either
// half of each flag near the run's end, and double clicks there, end on the edges of the flags as
// the changed text pairs them.
TEST_F(CodeEditorWordsOfAnyScript, AChangeInsideALongRunOfFlagsPairsItsFlagsAnewForTheVeryNextScan)
{
    const std::u32string flag = U"\U0001f1eb\U0001f1f7";
    std::u32string line = U"x"; // from an odd offset
    for (int i = 0; i < 5000; ++i)
        line += flag;
    loadHighlighted(U"x = 1\n" + line + U"\ny = 2");
    const int lineStart = 6;
    // The head ends at 4,095, before the flag across 4,096: a run begun after a letter here pairs
    // from an odd distance to the tail's start.
    const int inTheTail = lineStart + 7001;
    const int nearTheStart = lineStart + 1001; // a break there leaves a long line after it
    int changeId = 1;
    const auto change = [&](int offset, int length, const std::u32string& text) {
        return [=, this, &changeId] { editor->setTextOfRange(offset, length, text, changeId++); };
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"as loaded", [] {}},
        {"an indicator put in", change(inTheTail, 0, U"\U0001f1eb")},
        {"undone", [&] { editor->Undo(); }},
        {"a letter put in", change(inTheTail, 0, U"x")},
        {"the letter taken out", change(inTheTail, 1, U"")},
        {"an indicator taken out", change(inTheTail, 1, U"")},
        {"a line break put in", change(nearTheStart, 0, U"\n")},
        {"a letter put in after the break", change(inTheTail, 0, U"x")},
        {"the line break taken out", change(nearTheStart, 1, U"")},
        {"all undone", [&] {
             while (editor->CanUndo())
                 editor->Undo();
         }},
    };
    const Qt::KeyboardModifiers extend = Qt::AltModifier | Qt::ShiftModifier;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        ASSERT_TRUE(waitForHighlighting()); // else each step of a scan hands its turn to it
        const std::u32string text = editor->Text(0, editor->TextLength());
        const GraphemeClusters characters(text);
        const int end = static_cast<int>(text.find(U"\ny = 2"));
        for (int offset = end - 7; offset <= end; ++offset) {
            SCOPED_TRACE(testing::Message() << "caret " << offset);
            for (const Qt::Key k : {Qt::Key_Left, Qt::Key_Right}) {
                editor->changeSelection(offset, 0, false);
                QTest::keyClick(editor.get(), k, extend);
                expectOnEdges(characters, QKeySequence(k | extend).toString().toStdString());
            }
            if (!characters.beginsAt(offset))
                continue; // where no click puts the caret
            editor->changeSelection(offset, 0, false);
            mouse->handleDoubleClick();
            expectOnEdges(characters, "a double click");
        }
    }
    EXPECT_EQ(editor->Text(0, editor->TextLength()), U"x = 1\n" + line + U"\ny = 2");
}

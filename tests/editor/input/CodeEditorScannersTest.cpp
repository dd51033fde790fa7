// The character-class scanners and the word at the caret, on small texts; words of every script,
// through the double click, the word moves and the word deletions.
#include "MouseFixture.h"

#include <QTest>

#include "editor/input/UndoManager.h"
#include "editor/view/CodeEditor.h"
#include "platform/GraphemeClusters.h"
#include "platform/TextConvert.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/TextSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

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

    // What each word-wise operation does from the caret at offset in text.
    Outcome outcomeAt(const std::u32string& text, int offset)
    {
        Outcome outcome;
        const auto fromTheCaret = [&](Qt::Key k, Qt::KeyboardModifiers modifiers) {
            editor->setText(text);
            editor->changeSelection(offset, 0, false);
            QTest::keyClick(editor.get(), k, modifiers);
            return place(editor->SelStart(), editor->SelLength()) + " caret " + std::to_string(editor->CaretPos())
                + " of " + std::to_string(editor->TextLength());
        };
        editor->setText(text);
        editor->changeSelection(offset, 0, false);
        mouse->handleDoubleClick();
        outcome.doubleClick = place(editor->SelStart(), editor->SelLength());
        outcome.right = fromTheCaret(Qt::Key_Right, Qt::AltModifier);
        outcome.left = fromTheCaret(Qt::Key_Left, Qt::AltModifier);
        outcome.shiftRight = fromTheCaret(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
        outcome.shiftLeft = fromTheCaret(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
        outcome.backspace = fromTheCaret(Qt::Key_Backspace, Qt::AltModifier);
        outcome.forwardDelete = fromTheCaret(Qt::Key_Delete, Qt::AltModifier);
        return outcome;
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
            const Outcome expected = outcomeAt(twin, offset);
            const Outcome outcome = outcomeAt(line, offset);
            EXPECT_EQ(outcome.doubleClick, expected.doubleClick);
            EXPECT_EQ(outcome.right, expected.right);
            EXPECT_EQ(outcome.left, expected.left);
            EXPECT_EQ(outcome.shiftRight, expected.shiftRight);
            EXPECT_EQ(outcome.shiftLeft, expected.shiftLeft);
            EXPECT_EQ(outcome.backspace, expected.backspace);
            EXPECT_EQ(outcome.forwardDelete, expected.forwardDelete);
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
// to its edge as a double click does, and a character the caret stands inside of goes whole.
TEST_F(CodeEditorWordsOfAnyScript, WordMovesAndDeletionsEndOnTheEdgesOfWholeCharacters)
{
    const std::u32string lines[] = {
        U"' ok \U0001f1eb\U0001f1f7\U0001f1e9\U0001f1ea x",            // two flags side by side
        U"' \U0001f468\u200d\U0001f469\u200d\U0001f467 ok",          // a family joined by joiners
        U"' ok \U0001f44d\U0001f3fd",                                 // a thumb with its skin tone
        U"' \u2764\ufe0f ok",                                         // a heart with its emoji selector
        U"ab \u0301cd ab\t\u0301cd",                                  // a blank and a tab with an accent
    };
    for (const std::u32string& line : lines) {
        const GraphemeClusters characters(line);
        const auto onEdges = [&](const char* what) {
            const int start = editor->SelStart();
            const int end = start + editor->SelLength();
            EXPECT_TRUE(characters.beginsAt(start) && characters.beginsAt(end) && characters.beginsAt(editor->CaretPos()))
                << what << " ends at " << place(start, end - start) << ", caret " << editor->CaretPos();
        };
        for (int offset = 0; offset <= static_cast<int>(line.size()); ++offset) {
            if (!characters.beginsAt(offset))
                continue;
            SCOPED_TRACE(testing::Message() << TextConvert::toUtf8(line) << ", caret " << offset);
            const auto fromTheCaret = [&](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys) {
                editor->setText(line);
                editor->changeSelection(offset, 0, false);
                for (const auto& [k, modifiers] : keys) {
                    QTest::keyClick(editor.get(), k, modifiers);
                    onEdges(QKeySequence(k | modifiers).toString().toUtf8().constData());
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

// Texts whose lines end in CR, LF or CR+LF, mixed as files and pastes leave them: a CR+LF is one
// unit for the selection and the keys, and no edit merges two endings into one. Each case is run in
// an all-LF text as well, whose result is the reference.
#include "MouseFixture.h"

#include "platform/ModifierKeys.h"
#include "platform/ReportGuard.h"
#include "platform/TextConvert.h"
#include "tests/textmodel/LineEndingTexts.h"
#include "textmodel/GapBuffer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

// Makes a text usable in case names and failure messages, which are built from std::string.
std::string shown(const std::u32string& text)
{
    return EventLog::show(text);
}

// Collects every failure reported while a test runs, so that an exception caught inside event
// handling still makes the test fail. The helpers translate offsets to the all-LF form, which lets
// one expected value serve all kinds of ending.
class CodeEditorLineEndingsTest : public MouseFixture {
protected:
    void SetUp() override
    {
        MouseFixture::SetUp();
        // The clipboard belongs to the whole process, so it is emptied before and after each test.
        QGuiApplication::clipboard()->clear();
        // The reporter holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        ReportGuard::setReporter([this](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                reported.emplace_back(e.what());
            }
        });
    }
    void TearDown() override
    {
        ReportGuard::setReporter({});
        ModifierKeys::setSource({});
        QGuiApplication::clipboard()->clear();
        MouseFixture::TearDown();
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(editor.get(), k, modifiers);
    }

    // The selection as "start+length@caret", every offset read as in the text with LF endings.
    std::string selectionAsLf()
    {
        const std::u32string text = editor->Text();
        const int start = editor->SelStart();
        const int end = start + editor->SelLength();
        // The length is the difference of the two converted ends, since a length cannot be
        // converted without knowing which endings it covers. In "ab\r\ncd" a selection from 2 to 4
        // reads as "2+1".
        return std::to_string(asLfOffset(text, start)) + "+" + std::to_string(asLfOffset(text, end) - asLfOffset(text, start))
            + "@" + std::to_string(asLfOffset(text, editor->CaretPos()));
    }

    // Neither end of the selection nor the caret between a CR and its LF, and the selection inside
    // the text.
    void expectWholeEndings(const std::string& what)
    {
        const auto storage = editor->TextStorage();
        // The caret is checked on its own because it need not lie at an end of the selection, as
        // after Select All.
        for (const int at : {editor->SelStart(), editor->SelStart() + editor->SelLength(), editor->CaretPos()})
            EXPECT_FALSE(storage->splitsLineEnding(at)) << what << ": " << at;
        EXPECT_LE(editor->SelStart() + editor->SelLength(), editor->TextLength()) << what;
    }

    // Messages of the failures reported so far; the tests expect it to stay empty.
    std::vector<std::string> reported;
};

} // namespace

TEST_F(CodeEditorLineEndingsTest, TheSelectionAndTheKeysTakeALineEndingWholeWhateverItsKind)
{
    struct Press {
        Qt::Key k;
        Qt::KeyboardModifiers modifiers;
        const char* selection; // after the press, in the all-LF text
    };
    // The text and caret are written once with LF and converted for each ending. Every press lists
    // the selection expected after it, so each intermediate state is checked too.
    struct Case {
        const char* what;
        std::u32string text; // with LF endings
        int caret;
        bool selectAllFirst;
        std::vector<Press> presses;
    };
    const auto none = Qt::NoModifier;
    const auto shift = Qt::ShiftModifier;
    const auto alt = Qt::AltModifier;
    // The caret part names the place where a selection began, not the end that moves: Shift+Left
    // from 3 gives "2+1@3". Select All leaves the caret where it was. With the caret at 4 in the
    // text of 14 characters, Shift+Right then moves the selection's start over the first ending,
    // giving "1+13@4".
    const Case cases[] = {
        {"Shift+Left over the ending, then back", U"ab\ncd", 3, false,
         {{Qt::Key_Left, shift, "2+1@3"}, {Qt::Key_Right, shift, "3+0@3"}}},
        {"Shift+Right over the ending, then back", U"ab\ncd", 2, false,
         {{Qt::Key_Right, shift, "2+1@2"}, {Qt::Key_Left, shift, "2+0@2"}}},
        {"Shift+Left and Shift+Right at the text's end", U"ab\n", 3, false,
         {{Qt::Key_Left, shift, "2+1@3"}, {Qt::Key_Right, shift, "3+0@3"}}},
        {"Left and Right over the ending", U"ab\ncd", 3, false,
         {{Qt::Key_Left, none, "2+0@2"}, {Qt::Key_Right, none, "3+0@3"}, {Qt::Key_Right, none, "4+0@4"}}},
        {"a selection grown over two endings and shrunk", U"a\n\nb", 0, false,
         {{Qt::Key_Right, shift, "0+1@0"},
          {Qt::Key_Right, shift, "0+2@0"},
          {Qt::Key_Right, shift, "0+3@0"},
          {Qt::Key_Left, shift, "0+2@0"},
          {Qt::Key_Left, shift, "0+1@0"}}},
        {"Option+Shift+Right from a line's end", U"ab\ncd ef", 2, false, {{Qt::Key_Right, shift | alt, "2+3@2"}}},
        {"Option+Shift+Left from a line's start", U"ab cd\nef", 6, false, {{Qt::Key_Left, shift | alt, "3+3@6"}}},
        {"Option+Delete at a line's end", U"ab\ncd ef", 2, false, {{Qt::Key_Delete, alt, "2+0@2"}}},
        {"Option+Backspace at a line's start", U"ab cd\nef", 6, false, {{Qt::Key_Backspace, alt, "3+0@3"}}},
        {"Select All, then Shift+Right", U"\n!xR)\nDim xxub", 4, true, {{Qt::Key_Right, shift, "1+13@4"}}},
        {"Select All, then Shift+Left", U"ab\n", 0, true, {{Qt::Key_Left, shift, "0+2@0"}}},
    };
    // LF has to come first, because its run fills the list of reference texts that the CR and
    // CR+LF runs are compared with.
    const std::u32string endings[] = {U"\n", U"\r", U"\r\n"};
    for (const Case& c : cases) {
        // What a key typed after each press gives in the all-LF text.
        std::vector<std::u32string> typedInLf;
        for (const std::u32string& ending : endings) {
            // Each number of presses starts from a freshly loaded text, because the X typed at the
            // end of a run destroys the state that the next press would need.
            for (std::size_t pressed = 1; pressed <= c.presses.size(); ++pressed) {
                const std::string what = std::string(c.what) + ", ending " + shown(ending) + ", press "
                    + std::to_string(pressed);
                const std::u32string text = withEnding(c.text, ending);
                load(text);
                // The caret is given for the LF text, so it moves with the ending: 3 in "ab\ncd"
                // becomes 4 when the break is CR+LF.
                editor->changeSelection(withEndingOffset(c.text, ending, c.caret), 0, false);
                if (c.selectAllFirst)
                    editor->SelectAll();
                for (std::size_t i = 0; i < pressed; ++i)
                    key(c.presses[i].k, c.presses[i].modifiers);
                EXPECT_EQ(selectionAsLf(), c.presses[pressed - 1].selection) << what;
                expectWholeEndings(what);
                // Typing replaces the selection or inserts at the caret, so it shows where the
                // editor really stands and not just what it reports.
                key(Qt::Key_X);
                if (ending == U"\n")
                    typedInLf.push_back(editor->Text());
                else
                    EXPECT_EQ(shown(asLf(editor->Text())), shown(typedInLf[pressed - 1])) << what;
                EXPECT_TRUE(reported.empty()) << what << ": " << (reported.empty() ? "" : reported.front());
                // Emptied so that one failure is not blamed on the runs that follow.
                reported.clear();
            }
        }
    }
}

TEST_F(CodeEditorLineEndingsTest, NoEditBringsTwoLineEndingsTogether)
{
    enum class Edit { Return, Backspace, Delete, Paste, Drop, Move };
    // All offsets count in the text as written here, before any edit. A Move's target therefore
    // still includes the characters that are about to leave their old place.
    struct Case {
        const char* what;
        std::u32string text;
        int at; // the caret, or the selection's start
        int selected;
        Edit edit;
        std::u32string pasted = {}; // or dropped
        int movedTo = 0;            // where a Move drops the selection
    };
    // Each case would put a lone CR directly before a lone LF, which together read as a single
    // CR+LF. In "Sub A()\rx\nEnd Sub\n" the x at 8 is all that separates them; once it is deleted,
    // the empty line between them must survive.
    const Case cases[] = {
        {"Return after a lone CR in an LF text", U"a\nx\ry", 4, 0, Edit::Return},
        {"Return before a lone LF in a CR text", U"Sub A()\r    x = 1\rEnd Sub\n\nSub B()\nEnd Sub\n", 25, 0,
         Edit::Return},
        {"Backspace empties a line between a lone CR and an LF", U"Sub A()\rx\nEnd Sub\n", 9, 0, Edit::Backspace},
        {"Delete empties a line between a lone CR and an LF", U"Sub A()\rx\nEnd Sub\n", 8, 0, Edit::Delete},
        {"Backspace takes a selection between a lone CR and an LF", U"a\rbc\nd", 2, 2, Edit::Backspace},
        {"a pasted LF line after a lone CR", U"a\rb\rc\r", 2, 0, Edit::Paste, U"\nz"},
        {"a pasted CR line before a lone LF", U"a\nb\nc\n", 1, 0, Edit::Paste, U"z\r"},
        {"a paste beside both", U"a\rb\n", 2, 1, Edit::Paste, U"\nq\r"},
        {"a dropped LF line after a lone CR", U"a\rb\rc\r", 2, 0, Edit::Drop, U"\nz"},
        {"a dropped CR line before a lone LF", U"a\nb\nc\n", 1, 0, Edit::Drop, U"z\r"},
        {"a text moved away from between a lone CR and an LF", U"a\rxy\nb", 2, 2, Edit::Move, {}, 6},
        {"a moved line lands after a lone CR", U"a\rb\nc", 3, 2, Edit::Move, {}, 2},
    };
    for (const Case& c : cases) {
        std::u32string resultInLf;
        int caretInLf = 0;
        // The all-LF run goes first because it supplies the text and caret that the mixed run is
        // measured against. Two LFs side by side cannot merge, so its line count is the right one.
        for (const bool inLf : {true, false}) {
            const std::string what = std::string(c.what) + (inLf ? " (all LF)" : "");
            const std::u32string text = inLf ? asLf(c.text) : c.text;
            // Turns an offset in the case's text into one in the loaded text. The selection's
            // length is again taken from its two converted ends.
            const auto place = [&](int offset) { return inLf ? asLfOffset(c.text, offset) : offset; };
            const std::u32string pasted = inLf ? asLf(c.pasted) : c.pasted;
            load(text);
            editor->changeSelection(place(c.at), place(c.at + c.selected) - place(c.at), false);
            switch (c.edit) {
            case Edit::Return:
                key(Qt::Key_Return);
                break;
            case Edit::Backspace:
                key(Qt::Key_Backspace);
                break;
            case Edit::Delete:
                key(Qt::Key_Delete);
                break;
            case Edit::Paste:
                QGuiApplication::clipboard()->setText(TextConvert::toQString(pasted));
                editor->Paste();
                break;
            case Edit::Drop: {
                QMimeData data;
                data.setText(TextConvert::toQString(pasted));
                dropAt(atOffset(place(c.at)), data);
                break;
            }
            case Edit::Move: {
                // The drop point is found while the text is still as loaded, since the target is
                // an offset in that text.
                const QPoint target = atOffset(place(c.movedTo));
                // The drop hands back the drag's own data, so the editor receives exactly what it
                // offered and treats both halves as one move.
                dragSelection(place(c.at), place(c.at + c.selected) - place(c.at),
                              [&](QDrag& drag) { dropAt(target, *drag.mimeData()); });
                break;
            }
            }
            if (inLf) {
                resultInLf = editor->Text();
                caretInLf = editor->CaretPos();
            } else {
                // Both sides are compared with LF endings, so the edit may choose any kind of
                // ending but not their number. A merged pair would show as one break where the
                // reference has two.
                EXPECT_EQ(shown(asLf(editor->Text())), shown(resultInLf)) << what << ": " << shown(editor->Text());
                EXPECT_EQ(asLfOffset(editor->Text(), editor->CaretPos()), caretInLf) << what;
                expectWholeEndings(what);
            }
            // Without this, an edit that did nothing in either run would pass the comparison.
            EXPECT_NE(editor->Text(), text) << what;
            editor->Undo();
            // Compared without conversion: one Undo has to restore the kind of every ending as
            // well, even where the edit had to alter a neighbouring one.
            EXPECT_EQ(shown(editor->Text()), shown(text)) << what << ": one Undo";
            EXPECT_TRUE(reported.empty()) << what;
        }
    }
}

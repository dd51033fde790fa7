// Changes beside a lone CR and an LF, which the control keeps two line endings, do what the same
// changes do in the all-LF text: the same text read as LF, the same lines marked modified and
// re-indented, the same folds; one Undo gives the text back, and Redo leaves the caret outside a
// CR+LF.

#include "tests/docwindow/EditorWinFixture.h"
#include "tests/textmodel/FoldCoverage.h"
#include "tests/textmodel/LineEndingTexts.h"

#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QTest>

#include <functional>
#include <string>

namespace {

class EditorWinMixedEndingsTest : public EditorWinFixture {
protected:
    // Each line as "<folded F or -><shown v or hidden -><modified * or blank>".
    std::string lineMarks()
    {
        const std::shared_ptr<LineManager> table = field().private_lines();
        std::string marks;
        for (int i = 0; i < table->Count(); ++i) {
            const TextLine* const line = table->madeLine(i);
            marks += line && line->folded ? "F" : "-";
            marks += !line || line->visible() ? "v" : "-";
            marks += line && line->isDirty ? "*" : " ";
            marks += "|";
        }
        return marks;
    }
};

TEST_F(EditorWinMixedEndingsTest, AChangeThatKeepsALoneCrAndAnLfApartDoesWhatItDoesInTheAllLfText)
{
    using Action = std::function<void(EditorWin&, CodeEditor&)>;
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return Action([k, modifiers](EditorWin&, CodeEditor& field) { QTest::keyClick(&field, k, modifiers); });
    };
    const auto overAll = [](Action command) {
        return Action([command](EditorWin& win, CodeEditor& field) {
            field.SelectAll();
            command(win, field);
        });
    };
    const Action uncomment = [](EditorWin& win, CodeEditor&) { win.AddDelString(true, {U"!"}, false); };
    const Action unindent = [](EditorWin& win, CodeEditor&) { win.indBtn_MouseDown(0, 0, 0); };
    const Action indentVisually = [](EditorWin&, CodeEditor& field) { field.setIndentVisually(true); };

    // "Sub A()" 0-8 in the first three texts, 6-14 in the last two; the LF at loneCr becomes a CR.
    const std::u32string emptied = U"Sub A()\nx\nEnd Sub\n";
    const std::u32string doBlock = U"a = 0\nDo\nx = 1\nLoop\n";
    const std::u32string commented = U"Dim a\nSub A()\n!\n  x = 1\nEnd Sub\ntail\n";
    const std::u32string tabbed = U"Dim a\nSub A()\n\t\n  x = 1\nEnd Sub\ntail\n";
    const struct {
        const char* what;
        const std::u32string& text;
        int loneCr;
        int caret;
        int foldable; // the line of the block above the change
        Action action;
    } cases[] = {
        {"Backspace that empties a line", emptied, 7, 9, 0, key(Qt::Key_Backspace)},
        {"Delete that empties a line", emptied, 7, 8, 0, key(Qt::Key_Delete)},
        {"Option+Backspace over a block's opener", doBlock, 5, 8, 1, key(Qt::Key_Backspace, Qt::AltModifier)},
        {"Uncomment", commented, 13, 0, 1, overAll(uncomment)},
        {"Unindent", tabbed, 13, 0, 1, overAll(unindent)},
        {"Indent visually", tabbed, 13, 0, 1, indentVisually},
    };

    for (const auto& c : cases) {
        for (const bool keptIndented : {false, true}) {
            for (const bool folded : {false, true}) {
                const std::string what = std::string(c.what) + (keptIndented ? ", kept indented" : "")
                    + (folded ? ", the block above folded" : "");
                std::u32string mixed = c.text;
                ASSERT_EQ(mixed[static_cast<std::size_t>(c.loneCr)], U'\n') << what;
                mixed[static_cast<std::size_t>(c.loneCr)] = U'\r';

                // The text read as LF, the lines' marks after the change and the text after one Undo.
                const auto run = [&](const std::u32string& text) {
                    field().setIndentVisually(false);
                    field().setKeepEntireTextIndented(keptIndented);
                    field().setEnableLineFoldings(true);
                    load(text);
                    field().ComputeIndentation();
                    field().grab();
                    EXPECT_TRUE(waitInEventLoop([this] { return !field().HighLighterTaskBusy(); })) << what;
                    if (folded)
                        field().ToggleLineFold(c.foldable);
                    const std::u32string before = field().Text();
                    field().setSelStart(c.caret);
                    c.action(*win, field());
                    field().grab();
                    const std::string after = TextConvert::toUtf8(asLf(field().Text()));
                    const std::string marks = lineMarks();
                    EXPECT_EQ(foldCoverageFaults(*field().private_lines()), "") << what;
                    field().Undo();
                    const bool undone = field().Text() == before;
                    // Redone, the change leaves the caret outside a CR+LF.
                    field().Redo();
                    const std::u32string redone = field().Text();
                    const int caret = field().CaretPos();
                    EXPECT_FALSE(caret > 0 && redone[caret - 1] == U'\r' && redone[caret] == U'\n') << what;
                    return std::tuple(after, marks, undone);
                };
                const auto [lfText, lfMarks, lfUndone] = run(c.text);
                const auto [mixedText, mixedMarks, mixedUndone] = run(mixed);
                EXPECT_EQ(mixedText, lfText) << what;
                EXPECT_EQ(mixedMarks, lfMarks) << what;
                EXPECT_TRUE(lfUndone) << what;
                EXPECT_TRUE(mixedUndone) << what;
            }
        }
    }
}

} // namespace

// The block marks of a document's lines after the user changed its text, set against those of the
// same text opened afresh.

#include "tests/docwindow/EditorWinFixture.h"

#include "app/DocumentDecoding.h"
#include "docwindow/PictureButton.h"
#include "tests/editor/input/SelectWithCases.h"
#include "tests/editor/view/GutterFoldingMarks.h"
#include "textmodel/LineIndentation.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Two subs, the first with a loop and a two-way branch, and a function; the text ends with a line
// ending, so that its end is the start of an empty last line.
const std::u32string program = U"Sub Main()\n"
                               U"\tDim n As Integer\n"
                               U"\tFor i = 1 To 3\n"
                               U"\t\tIf i > 1 Then\n"
                               U"\t\t\tn = n + i\n"
                               U"\t\tElse\n"
                               U"\t\t\tn = 0\n"
                               U"\t\tEnd If\n"
                               U"\tNext\n"
                               U"End Sub\n"
                               U"Function Square(x As Integer) As Integer\n"
                               U"\tReturn x * x\n"
                               U"End Function\n"
                               U"Sub Other()\n"
                               U"\tWhile n > 0\n"
                               U"\t\tn = n - 1\n"
                               U"\tWend\n"
                               U"End Sub\n";

class EditorWinBlockMarksTest : public EditorWinFixture {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        EditorWinFixture::TearDown();
    }

    int lineStart(int line) { return field().CharPosAtLineNum(line); }
    // The offset where a line's text ends, before its line ending.
    int lineEnd(int line) { return lineStart(line) + static_cast<int>(field().GetLine(line).size()) - 1; }
    // Lines first to last, their line endings included.
    std::u32string linesText(int first, int last)
    {
        return field().Text().substr(static_cast<std::size_t>(lineStart(first)),
                                     static_cast<std::size_t>(lineStart(last + 1) - lineStart(first)));
    }
    void select(int start, int end)
    {
        field().setSelStart(start);
        field().setSelLength(end - start);
    }
    void paste(int at, const std::u32string& text)
    {
        QGuiApplication::clipboard()->setText(TextConvert::toQString(text));
        select(at, at);
        field()._EditPaste_Action();
    }
    // Text dragged from elsewhere and dropped at an offset.
    void drop(int at, const std::u32string& text)
    {
        int x = 0;
        int y = 0;
        field().XYAtCharPos(at, x, y);
        const QPoint point(x + 1, y - field().TextHeight() / 2);
        QMimeData data;
        data.setText(TextConvert::toQString(text));
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&field(), &enter);
        QDragMoveEvent over(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&field(), &over);
        QDropEvent dropped(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&field(), &dropped);
    }
    // Delete at the end of a line: the line below joins it.
    void joinWithDelete(int line)
    {
        select(lineEnd(line), lineEnd(line));
        QTest::keyClick(&field(), Qt::Key_Delete);
    }
    void deleteSelection(int start, int end)
    {
        select(start, end);
        QTest::keyClick(&field(), Qt::Key_Backspace);
    }
    // Sets every line's block marks, block indentation and states against those of the same text
    // opened afresh, and what the gutter draws of each against what folding reads; answers how
    // many blocks the text opens. Reports the first lines that differ only: a text may be long.
    int expectMarksOfItsTextOpenedAfresh()
    {
        CodeEditor fresh;
        fresh.setSyntaxDefinition(field().SyntaxDefinition());
        DocumentDecoding::loadInto(fresh, TextConvert::toQString(field().Text()).toUtf8());
        EXPECT_TRUE(waitInEventLoop([&fresh] { return !fresh.IndentationPending(); }, 60000));
        const std::shared_ptr<LineManager> changed = field().private_lines();
        const std::shared_ptr<LineManager> opened = fresh.private_lines();
        EXPECT_EQ(changed->Count(), opened->Count());
        int blocks = 0;
        int differing = 0;
        for (int i = 0; i < std::min(changed->Count(), opened->Count()); ++i) {
            const LineIndentation& line = *changed->indentationAt(i);
            const LineIndentation& expected = *opened->indentationAt(i);
            blocks += expected.isBlockStart() ? 1 : 0;
            const bool same = line.isBlockStart() == expected.isBlockStart()
                && line.isBlockEnd() == expected.isBlockEnd() && line.blockIndentation() == expected.blockIndentation()
                && line.stateIn() == expected.stateIn() && line.stateOut() == expected.stateOut();
            if (same || ++differing > 3)
                continue;
            const std::string where =
                "line " + std::to_string(i) + ": " + TextConvert::toQString(field().GetLine(i)).trimmed().toStdString();
            EXPECT_EQ(line.isBlockStart(), expected.isBlockStart()) << where;
            EXPECT_EQ(line.isBlockEnd(), expected.isBlockEnd()) << where;
            EXPECT_EQ(line.blockIndentation(), expected.blockIndentation()) << where;
            EXPECT_EQ(TextConvert::toUtf8(line.stateIn()), TextConvert::toUtf8(expected.stateIn())) << where;
            EXPECT_EQ(TextConvert::toUtf8(line.stateOut()), TextConvert::toUtf8(expected.stateOut())) << where;
        }
        EXPECT_EQ(differing, 0) << "lines whose marks are not those of their text";
        expectGutterShowsTheFoldingMarks(*changed);
        return blocks;
    }
};

TEST_F(EditorWinBlockMarksTest, AfterEveryKindOfChangeEachLineHasTheBlockMarksOfItsTextOpenedAfresh)
{
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a sub pasted before a function", [this] { paste(lineStart(10), linesText(0, 9)); }},
        {"a sub pasted at the start of the text", [this] { paste(0, linesText(0, 9)); }},
        {"a sub pasted at the end of the text", [this] { paste(field().TextLength(), linesText(0, 9)); }},
        {"a loop pasted inside a branch", [this] { paste(lineStart(4), linesText(14, 16)); }},
        {"a block pasted in the middle of a line", [this] { paste(lineStart(11) + 1, linesText(13, 17)); }},
        {"a sub dropped before a function", [this] { drop(lineStart(10), linesText(0, 9)); }},
        {"several lines set as the selected text over a branch",
         [this] {
             select(lineStart(3), lineStart(8));
             field().setSelText(U"While n > 0\n\tn = n - 1\nWend\nSelect n\nCase 1\n");
         }},
        {"a deleted loop brought back by undo",
         [this] {
             deleteSelection(lineStart(2), lineStart(9));
             win->_EditUndo_Action();
         }},
        {"a deleted loop deleted again by redo",
         [this] {
             deleteSelection(lineStart(2), lineStart(9));
             win->_EditUndo_Action();
             win->_EditRedo_Action();
         }},
        {"the text of a function's first line deleted", [this] { deleteSelection(lineStart(10), lineEnd(10)); }},
        {"a function's first line joined to the line above with Delete, then undone",
         [this] {
             joinWithDelete(9);
             win->_EditUndo_Action();
         }},
        {"a sub commented out with the comment button",
         [this] {
             select(lineStart(0), lineEnd(9));
             QTest::mouseClick(win->CommBtn(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = TextConvert::toQString(program).toUtf8();
        DocumentDecoding::loadInto(field(), bytes);
        win->setSavedData(field().Text());
        c.change();
        ASSERT_TRUE(waitInEventLoop([this] { return !field().IndentationPending(); }));
        const int blocks = expectMarksOfItsTextOpenedAfresh();
        EXPECT_GE(blocks, 3) << "the text has blocks to fold";
    }
}


TEST_F(EditorWinBlockMarksTest, ASecondChangeWhileTheMarksOfALongChangeAreCarriedDownLeavesNoLineBehind)
{
    // Uncommenting the select makes every case below it end one block and open the next: more
    // lines than a change marks at once, so the carrying goes on below them in slices. A second
    // change comes before the slices have run.
    field().setSyntaxDefinition(selectWithCases());
    std::u32string text = U"!Select x\n!Case 0\n";
    for (int i = 0; i < 20000; ++i)
        text += U"Case 1\n";
    const int carrying = CodeEditor::maxLinesForFolding;
    const auto uncommentSelect = [this] { field().setTextOfRange(0, 1, U""); };
    const auto typeAt = [this](int offset, Qt::Key key) {
        select(offset, offset);
        QTest::keyClick(&field(), key);
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a key at the header", [&] { uncommentSelect(); typeAt(lineEnd(0), Qt::Key_Y); }},
        {"a key below the header", [&] { uncommentSelect(); typeAt(lineEnd(1), Qt::Key_0); }},
        {"a deletion across the carrying line",
         [&] {
             uncommentSelect();
             deleteSelection(lineStart(carrying - 10), lineStart(carrying + 10));
         }},
        {"a key below the carrying line", [&] { uncommentSelect(); typeAt(lineEnd(carrying + 3000), Qt::Key_0); }},
        {"a case joined to the line above with Delete, then undone",
         [&] {
             uncommentSelect();
             joinWithDelete(1);
             win->_EditUndo_Action();
         }},
        {"the comment command over the select and the first case",
         [&] {
             select(0, lineEnd(1));
             win->AddDelString(true, {U"!"}, false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentDecoding::loadInto(field(), TextConvert::toQString(text).toUtf8());
        win->setSavedData(field().Text());
        ASSERT_TRUE(waitInEventLoop([this] { return !field().IndentationPending(); }, 60000));
        field().setEnableLineFoldings(true);
        c.change();
        // In view below the lines a change marks at once, before the slices have reached them.
        field().setScrollPosition(carrying + 500);
        field().grab();
        expectGutterDrewTheMarksFoldingReads(field());
        ASSERT_TRUE(waitInEventLoop([this] { return !field().IndentationPending(); }, 60000));
        expectMarksOfItsTextOpenedAfresh();
    }
}

} // namespace

// A program opened from a file folds by its blocks and indents the next typed line by them, while
// its own white space, its saved state and its undo history stay as the file left them.

#include "AppFixture.h"

#include "platform/Beep.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QTest>

namespace {

// Blocks three deep, indented with spaces by no rule the editor would write.
const char* const program = "Sub Main()\n"
                            "    For i = 1 To 3\n"
                            "        If i > 1 Then\n"
                            "            Print i\n"
                            "        End If\n"
                            "    Next\n"
                            "End Sub\n"
                            "\n"
                            "Sub Other()\n"
                            "  Print 2\n"
                            "End Sub\n";

// The lines inside some block's body.
const int bodyLines[] = {1, 2, 3, 4, 5, 9};

// The fold mark's frame, as the gutter pictures draw it.
constexpr QRgb foldFrame = 0xFF787878;

class AppDocumentsFoldingTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(app().Event_Open());
        path = file(QStringLiteral("nested.bas"), program);
    }

    // Opens the program into a new window, or into the empty one given.
    EditorWin* open(EditorWin* into = nullptr)
    {
        app().DoFileOpen(into, path);
        for (EditorWin* window : App::EditorWindows())
            if (window->mFile == path)
                return window;
        return nullptr;
    }

    static const TextLine& line(CodeEditor& field, int index) { return *field.private_lines()->getLine(index); }

    // Whether the gutter shows a fold mark in a row of the control's picture.
    static bool rowHasFoldMark(CodeEditor& field, const QImage& image, int row)
    {
        const int x = field.GutterWidth() - CodeEditor::BlockStartImage().width() - 2;
        for (int y = row * field.TextHeight(); y < (row + 1) * field.TextHeight() && y < image.height(); ++y)
            if (image.pixel(x, y) == foldFrame)
                return true;
        return false;
    }

    QString path;
};

TEST_F(AppDocumentsFoldingTest, AnOpenedProgramFoldsAndIndentsByItsBlocksWithoutBeingChanged)
{
    for (const bool visually : {false, true}) {
        SCOPED_TRACE(visually ? "visual" : "real");
        EditorWin* window = nullptr;
        if (visually) {
            app().CreateNewWindow();
            EditorWin* const untitled = App::EditorWindows().constLast();
            untitled->TestField()->setIndentVisually(true);
            window = open(untitled);
            ASSERT_EQ(window, untitled);
        } else {
            window = open();
        }
        ASSERT_TRUE(window);
        CodeEditor& field = *window->TestField();
        const std::u32string written = TextConvert::toU32(QString::fromLatin1(program));
        EXPECT_EQ(field.Text(), written);
        EXPECT_FALSE(window->TextDiffersFromSaved());
        EXPECT_FALSE(window->isWindowModified());
        EXPECT_FALSE(field.CanUndo());
        for (int i = 0; i < field.LineCount(); ++i)
            EXPECT_FALSE(line(field, i).isDirty) << "line " << i;

        // Every block shows its fold mark.
        waitInEventLoop([&] { return !field.HighLighterTaskBusy(); });
        const QImage image = field.grab().toImage();
        for (const int start : {0, 1, 2, 8})
            EXPECT_TRUE(rowHasFoldMark(field, image, start)) << "row " << start;
        EXPECT_FALSE(rowHasFoldMark(field, image, 3));

        field.FoldAllLines();
        for (const int body : bodyLines)
            EXPECT_FALSE(line(field, body).visible()) << "line " << body;
        EXPECT_TRUE(line(field, 8).visible());
        field.UnfoldAllLines();

        // The caret in the If's body folds the If alone.
        field.setCaretPos(field.CharPosAtLineNum(3) + 14);
        field.FoldBlockAtCaretPos();
        EXPECT_FALSE(line(field, 3).visible());
        EXPECT_TRUE(line(field, 2).visible());
        EXPECT_TRUE(line(field, 5).visible());
        field.UnfoldAllLines();
        EXPECT_EQ(field.Text(), written);

        // Return after the If's header: the new line goes one step deeper than the If, whose eight
        // spaces make two tab stops.
        field.setTabWidth(4);
        field.setFocus();
        field.setCaretPos(field.CharPosAtLineNum(3) - 1);
        QTest::keyClick(&field, Qt::Key_Return);
        QApplication::processEvents();
        if (visually) {
            EXPECT_EQ(field.Text().substr(field.CharPosAtLineNum(3), 1), U"\n");
            EXPECT_EQ(line(field, 3).indent(), 3 * field.IndentPixels);
        } else {
            EXPECT_EQ(field.Text().substr(field.CharPosAtLineNum(3), 4), U"\t\t\t\n");
        }
        field.Undo();
        EXPECT_EQ(field.Text(), written);

        // Unchanged, it closes without a question.
        const int beeps = Beep::count();
        EXPECT_TRUE(window->close());
        EXPECT_EQ(Beep::count(), beeps);
        QApplication::processEvents();
    }
}

} // namespace

/*
 * Drives a single document window through its menu commands, handlers and Qt events, and reads the
 * outcome from the control, the title, the buttons and the beep counter. The tests work on the
 * fixture's window, reach its control through field() and put in a document with load(). Menu
 * commands go by name through MenuItemAction, which also reports whether the window knows the
 * command. Where closing may raise a question, a message handler installed by the test answers it
 * and has to be removed again, since it refers to a local variable.
 */
#include "tests/docwindow/EditorWinFixture.h"

#include "app/FileTypes1.h"

#include "docwindow/PictureButton.h"
#include "docwindow/WindowPictures.h"
#include "platform/Beep.h"
#include "platform/MessageDialog.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

using EditorWinTest = EditorWinFixture;

TEST_F(EditorWinTest, MenuCommandsAreBoundByNameWhateverTheLetterCase)
{
    for (const char* name : {"EditTAB2SPACE", "edittab2space", "FileSave", "FILECLOSE", "FindReplaceFindNext"})
        EXPECT_TRUE(win->HasMenuHandler(QString::fromLatin1(name))) << name;
    // The Edit items the control answers and the application's commands are not the window's.
    for (const char* name : {"EditCopy", "EditSelectAll", "FileNewWIndow", "HelpAboutQuorvel", "Nothing"})
        EXPECT_FALSE(win->HasMenuHandler(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(win->MenuItemAction(QStringLiteral("Nothing")));

    load(U"");
    field().setSelStart(0);
    // Makes one undoable edit, so the two commands below have a visible effect: undo empties the
    // text and redo brings the "x" back.
    field().setSelText(U"x");
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("EditUndo")));
    EXPECT_EQ(field().Text(), U"");
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("editredo")));
    EXPECT_EQ(field().Text(), U"x");
}

TEST_F(EditorWinTest, AChangedDocumentIsNotClosedUnaskedAndAnUnchangedOneCloses)
{
    load(U"PRINT 1\n");
    field().setSelStart(0);
    field().setSelText(U"p");
    int questions = 0;
    // Answers Cancel in place of a user and counts the questions, so the test can tell a refused
    // close from one that never asked.
    MessageDialog::setHandler([&questions](const MessageDialog::Texts&) {
        ++questions;
        return MessageDialog::Button::Cancel;
    });
    EXPECT_FALSE(win->close());
    MessageDialog::setHandler({});
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(win->isVisible());

    // Undo brings the text back to what was loaded, so the window counts as unchanged and
    // FileClose goes through.
    win->MenuItemAction(QStringLiteral("EditUndo"));
    EXPECT_EQ(field().Text(), U"PRINT 1\n");
    EXPECT_TRUE(win->MenuItemAction(QStringLiteral("FileClose")));
    // The window deletes itself once closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
}

TEST_F(EditorWinTest, TheTitleIsBareAndTheModifiedMarkIsQtsOwn)
{
    win->setTitle(QStringLiteral("Quorvel 001.BAS"));
    EXPECT_EQ(win->Title(), QStringLiteral("Quorvel 001.BAS"));
    win->SetWindowModified(true);
    EXPECT_TRUE(win->isWindowModified());
    EXPECT_EQ(win->Title(), QStringLiteral("Quorvel 001.BAS"));
    // A title that holds Qt's placeholder keeps it as text.
    win->setTitle(QStringLiteral("odd[*]name"));
    EXPECT_EQ(win->Title(), QStringLiteral("odd[*]name"));
}

TEST_F(EditorWinTest, TheLastFourCaretLinesAreKeptNewestFirst)
{
    EXPECT_EQ(win->mLastLineNum, (std::array<int, 4>{0, 0, 0, 0}));
    // Five lines go through four places: 3, the oldest, falls out and the rest read backwards as
    // 4, 9, 1, 7.
    for (int line : {3, 7, 1, 9, 4})
        win->SetSelLine(line);
    EXPECT_EQ(win->mLastLineNum, (std::array<int, 4>{4, 9, 1, 7}));
}

TEST_F(EditorWinTest, FilesDraggedOverTheEditorAreTheWindowsNotTextToInsert)
{
    load(U"PRINT 1\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/some.bas"))});
    // The path is offered as text as well, so a control that handled the drag itself would insert
    // it into the document.
    data.setText(QStringLiteral("/tmp/some.bas"));
    // The file types have to be set up before the window can tell documents from other files by
    // extension; they are released once the list has been checked.
    FileTypes1::Initialize();
    QDragEnterEvent enter(QPoint(50, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Only documents are taken, whatever the letter case of their extension.
    QMimeData several;
    several.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.bas")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.png")),
                     QUrl::fromLocalFile(QStringLiteral("/tmp/c.TXT")), QUrl(QStringLiteral("https://example.invalid/d.bas"))});
    EXPECT_EQ(EditorWin::droppableFiles(&several),
              (std::vector<QString>{QStringLiteral("/tmp/a.bas"), QStringLiteral("/tmp/c.TXT")}));
    FileTypes1::Release();
    QDropEvent drop(QPointF(50, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Without an application object nothing opens; the point is that the path is not typed in.
    QApplication::sendEvent(&field(), &drop);
    EXPECT_EQ(field().Text(), U"PRINT 1\n");

    // Plain text still goes to the control.
    QMimeData text;
    text.setText(QStringLiteral("x"));
    QDragEnterEvent textEnter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field(), &textEnter);
    QDropEvent textDrop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field(), &textDrop);
    // The place of the insertion depends on the point of the drop, so only the change itself is
    // checked.
    EXPECT_NE(field().Text(), U"PRINT 1\n");
}

TEST_F(EditorWinTest, TheHiddenGoToLineFieldSelectsTheNumberedLineAndBeepsOutsideTheText)
{
    std::u32string text;
    for (int i = 1; i <= 20; ++i)
        text += U"line " + TextConvert::toU32(QString::number(i)) + U"\n";
    load(text);
    struct Case {
        const char* typed;
        int line; // -1: a beep
    };
    const Case cases[] = {{"12", 11}, {"1", 0}, {"0", -1}, {"", -1}, {"99", -1}};
    for (const Case& c : cases) {
        field().setSelStart(0);
        win->EditField2()->setText(QString::fromLatin1(c.typed));
        const int beeps = Beep::count();
        // The Return key is reported as not handled in every case, with or without a beep.
        EXPECT_FALSE(win->EditField2_KeyDown(QStringLiteral("\r"))) << c.typed;
        if (c.line < 0) {
            EXPECT_EQ(Beep::count(), beeps + 1) << c.typed;
            continue;
        }
        EXPECT_EQ(field().SelStart(), field().CharPosAtLineNum(c.line)) << c.typed;
        // The selection covers the line's text without its line break.
        EXPECT_EQ(field().SelText(), TextConvert::toU32(QStringLiteral("line %1").arg(c.line + 1))) << c.typed;
    }
}

TEST_F(EditorWinTest, TheButtonsStartWithTheirPicturesAndTheLineIconButtonToggles)
{
    // Copies of a picture that share their data have the same cacheKey, so this compares identity
    // without looking at pixels.
    EXPECT_EQ(win->NaviBtn(0)->Backdrop().cacheKey(), GoBacksmallbgdis().cacheKey());
    EXPECT_EQ(win->NaviBtn(1)->Backdrop().cacheKey(), GoForwardsmallsgdis().cacheKey());
    EXPECT_TRUE(win->NaviBtn(0)->isEnabled());
    EXPECT_EQ(win->NaviBtn(0)->toolTip(), QStringLiteral("Go Back"));
    EXPECT_EQ(win->NaviBtn(1)->toolTip(), QStringLiteral("Go forward"));
    EXPECT_EQ(win->indBtn(0)->toolTip(), QStringLiteral("Indent"));
    EXPECT_EQ(win->indBtn(1)->Backdrop().cacheKey(), indright().cacheKey());
    EXPECT_EQ(win->CommBtn()->Backdrop().cacheKey(), Uncommentsmall().cacheKey());
    EXPECT_EQ(win->indBtn(1)->Index(), 1);
    // There are two navigation buttons, and an index past them gives null.
    EXPECT_EQ(win->NaviBtn(2), nullptr);
    // Clicks before any history leave the window working.
    EXPECT_FALSE(win->NaviBtn_MouseDown(0, 1, 1));

    load(U"PRINT 1\n");
    win->PushButton1_Action();
    EXPECT_EQ(field().LineIcon(0).cacheKey(), markerdata().cacheKey());
    win->PushButton1_Action();
    EXPECT_TRUE(field().LineIcon(0).isNull());
}

TEST_F(EditorWinTest, TheSavedTextTestFindsADifferenceAnywhereLetterCaseIncluded)
{
    const std::u32string saved(200000, U'a');
    // Offset 100000, where the edit below leaves the gap; the cases at 99999 and 100000 therefore
    // lie on either side of it.
    const int middle = static_cast<int>(saved.size()) / 2;
    struct Case {
        const char* what;
        int offset; // the character changed to 'A'; -1: none
        bool differs;
    };
    const Case cases[] = {
        {"unchanged", -1, false},
        {"first character", 0, true},
        {"just before the buffer's gap", middle - 1, true},
        {"just behind the buffer's gap", middle, true},
        {"last character", static_cast<int>(saved.size()) - 1, true},
    };
    for (const Case& c : cases) {
        std::u32string text = saved;
        if (c.offset >= 0)
            text[static_cast<std::size_t>(c.offset)] = U'A';
        field().setText(text);
        // An edit in the middle leaves the buffer's gap there.
        field().Insert(middle, U"x");
        // Removes the "x" just inserted, so the text is the same as before and only the place of
        // the gap has changed.
        field().Replace(middle, 1, U"", false);
        win->setSavedData(saved);
        EXPECT_EQ(win->TextDiffersFromSaved(), c.differs) << c.what;
    }
    win->setSavedData(saved + U"a");
    EXPECT_TRUE(win->TextDiffersFromSaved());
}

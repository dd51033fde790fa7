// Files becoming document windows: the dialog, a file already open, the empty caller reused, the
// decoding of the bytes, a file that is no plain file or longer than a document can hold refused,
// memory that runs short on the way, and the Window menu's entries.

#include "AppFixture.h"

#include "app/DocumentDecoding.h"
#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "docwindow/TestToolbar.h"
#include "editor/view/EditorControls.h"
#include "platform/Beep.h"
#include "tests/platform/LargeFiles.h"
#include "tests/platform/NotPlainFiles.h"
#include "tests/platform/RestrictedRun.h"
#include "tests/platform/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QTest>

namespace {

class AppDocumentsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(app().Event_Open());
    }

    // The message about a file that could not be opened.
    static QString unopened(const QString& path, const QString& reason)
    {
        return QStringLiteral("The file \u201C%1\u201D could not be opened: %2.").arg(QFileInfo(path).fileName(), reason);
    }

    // What a refused file must leave as it was: a window of a.bas with unsaved text, and an empty
    // untitled one.
    void openHeldAndEmpty()
    {
        app().Event_OpenDocument(file(QStringLiteral("a.bas"), "Print 1\n"));
        held = windowTitled(QStringLiteral("a.bas"));
        ASSERT_TRUE(held);
        QTest::keyClicks(held->TestField(), QStringLiteral("x = 2"));
        unsaved = textOf(held);
        app().CreateNewWindow();
        empty = windowTitled(QStringLiteral("Quorvel 001.BAS"));
        ASSERT_TRUE(empty);
    }

    // No window made or left for the refused file, no report, and the two windows as they were.
    void expectHeldAndEmptyAsTheyWere() const
    {
        EXPECT_EQ(App::EditorWindows(), (QList<EditorWin*>{held, empty}));
        EXPECT_EQ(allDocumentWindows().size(), 2) << "a window made for the file is left";
        EXPECT_EQ(windowMenuTexts(), (QStringList{"a.bas", "Quorvel 001.BAS"}));
        EXPECT_EQ(empty->Title(), "Quorvel 001.BAS");
        EXPECT_EQ(textOf(empty), U"");
        EXPECT_EQ(textOf(held), unsaved);
        EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    }

    EditorWin* held = nullptr;
    EditorWin* empty = nullptr;
    std::u32string unsaved;
};

TEST_F(AppDocumentsTest, TheDialogOpensAnyFileAndItsCancelChangesNothing)
{
    dialogAnswer.clear();
    EXPECT_TRUE(app()._FileOpenFile_Action());
    EXPECT_TRUE(App::EditorWindows().isEmpty());

    dialogAnswer = file(QStringLiteral("notes.data"), "Dim a\n");
    EXPECT_TRUE(app()._FileOpenFile_Action());
    EXPECT_EQ(documentTitles(), QStringList{"notes.data"});
    EXPECT_EQ(windowMenuTexts(), QStringList{"notes.data"});
}

TEST_F(AppDocumentsTest, AFileAlreadyOpenOnlyBeepsWhenHandedOverButOpensAgainFromTheDialog)
{
    const QString path = file(QStringLiteral("a.bas"), "Print 1\n");
    ASSERT_TRUE(QFile::link(path, files.filePath(QStringLiteral("link.bas"))));
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("sub")));
    app().Event_OpenDocument(path);
    ASSERT_EQ(App::EditorWindows().size(), 1);

    const int beeps = Beep::count();
    app().Event_OpenDocument(path);
    app().Event_OpenDocument(files.filePath(QStringLiteral("link.bas")));
    app().Event_OpenDocument(files.filePath(QStringLiteral("sub/../a.bas")));
    EXPECT_EQ(Beep::count(), beeps + 3);
    EXPECT_EQ(App::EditorWindows().size(), 1);

    // Letter case makes another file here: the file system tells them apart.
    app().Event_OpenDocument(file(QStringLiteral("A.bas"), "Print 2\n"));
    EXPECT_EQ(App::EditorWindows().size(), 2);

    dialogAnswer = path;
    app()._FileOpenFile_Action();
    EXPECT_EQ(documentTitles(), (QStringList{"A.bas", "a.bas", "a.bas"}));
    EXPECT_EQ(Beep::count(), beeps + 3);
}

// An empty window that takes a file, through its toolbar's Open or a drop, is listed in the Window
// menu by the file's name, as its title reads; a window with text gives the next file a new window
// and keeps its entry.
TEST_F(AppDocumentsTest, AnEmptyCallerTakesTheFileAndItsEntryNamesItAFullOneGetsANewWindow)
{
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "a drop" : "the toolbar's Open");
        app().CreateNewWindow();
        EditorWin* const untitled = app().FrontmostEditorWin();
        ASSERT_TRUE(untitled);
        const QString untitledName = untitled->Title();
        const QString first = file(QStringLiteral("first.bas"), "Sub A\n");
        if (dropped) {
            untitled->Event_DropObject({first});
        } else {
            dialogAnswer = first;
            untitled->testTool_Action(untitled->testTool()->openTool);
        }
        EXPECT_EQ(App::EditorWindows().size(), 1);
        EXPECT_EQ(untitled->Title(), "first.bas");
        EXPECT_EQ(untitled->mFile, files.filePath(QStringLiteral("first.bas")));
        EXPECT_EQ(windowMenuTexts(), QStringList{"first.bas"});
        EXPECT_FALSE(windowMenuTexts().contains(untitledName));

        app().DoFileOpen(untitled, file(QStringLiteral("second.bas"), "Sub B\n"));
        EXPECT_EQ(documentTitles(), (QStringList{"first.bas", "second.bas"}));
        EXPECT_EQ(windowMenuTexts(), (QStringList{"first.bas", "second.bas"}));
        EXPECT_EQ(textOf(untitled), U"Sub A\n");
        for (EditorWin* const window : App::EditorWindows())
            app().CloseThisWindow(window);
        settle();
        ASSERT_TRUE(App::EditorWindows().isEmpty());
    }
}

TEST_F(AppDocumentsTest, ANewWindowTakesTypingAsAWindowOpenedOnAnEmptyFile)
{
    app().Event_OpenDocument(file(QStringLiteral("empty.bas"), ""));
    EditorWin* const opened = windowTitled(QStringLiteral("empty.bas"));
    app().CreateNewWindow();
    EditorWin* const made = windowTitled(QStringLiteral("Quorvel 001.BAS"));
    ASSERT_TRUE(opened && made);
    ASSERT_EQ(made->TestField()->LineCount(), 1) << "an empty document is one empty line";

    struct Seen {
        std::u32string text;
        int lines;
        int caret;
        QString status;
        bool operator==(const Seen&) const = default;
    };
    const auto typeInto = [](EditorWin* window) {
        CodeEditor* const field = window->TestField();
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("def"));
        settle();
        return Seen{field->Text(), field->LineCount(), field->CaretPos(), window->fieldInfo()->TextSelectionInfo()};
    };
    const Seen fromFile = typeInto(opened);
    const Seen fromNew = typeInto(made);
    EXPECT_EQ(fromNew.text, U"abc\ndef");
    EXPECT_EQ(fromNew.lines, 2);
    EXPECT_EQ(fromNew.status, QStringLiteral("2:3"));
    EXPECT_TRUE(fromNew == fromFile);

    // The typed text is drawn: dark pixels in the text area, right of the gutter.
    const QImage drawn = made->TestField()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = made->TestField()->GutterWidth(); x < drawn.width(); ++x)
            dark += qGray(drawn.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
}

TEST_F(AppDocumentsTest, AFileOpenedWithEachIndentationPreferenceTakesItsFirstKeys)
{
    // Spaces where the re-indentation would put tabs: the first paint re-indents only as far as
    // the first line that needs nothing, so the lines below still await it when the key comes.
    const QByteArray program = "Type Reading\n  value As Double\n  stamp As Long\nEnd Type\n";
    const std::vector<std::u32string> before = {U"TypeReading", U"valueAsDouble", U"stampAsLong", U"EndType", U""};
    struct Keys {
        const char* what;
        std::vector<Qt::Key> keys;
        int line;
        std::u32string typed;
    };
    const Keys typings[] = {
        {"Down, then x", {Qt::Key_Down, Qt::Key_X}, 1, U"xvalueAsDouble"},
        {"Down, Down, then x", {Qt::Key_Down, Qt::Key_Down, Qt::Key_X}, 2, U"xstampAsLong"},
        {"Down, then Return", {Qt::Key_Down, Qt::Key_Return}, 1, U""},
    };
    // Each line's text without its blanks: the preferences indent differently, and the key may go
    // in before a line's indentation.
    const auto contents = [](const std::u32string& text) {
        std::vector<std::u32string> result(1);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == U'\n' || text[i] == U'\r') {
                i += text.compare(i, 2, U"\r\n") == 0 ? 1 : 0;
                result.emplace_back();
            } else if (text[i] != U' ' && text[i] != U'\t') {
                result.back() += text[i];
            }
        }
        return result;
    };
    int number = 0;
    for (const bool keepIndented : {true, false}) {
        for (const bool indentVisually : {false, true}) {
            for (const Keys& typing : typings) {
                SCOPED_TRACE(std::string(typing.what) + (keepIndented ? ", kept indented" : "")
                             + (indentVisually ? ", indented visually" : ""));
                // As at start-up: the first window reads the preferences file.
                write(preferencesFile(), QStringLiteral("Version\t%1\nKeepEntireTextIndented\t%2\nIndentVisually\t%3\n")
                                             .arg(PreferClass::currentVersion)
                                             .arg(keepIndented ? 1 : 0)
                                             .arg(indentVisually ? 1 : 0)
                                             .toUtf8());
                QuorvelModule::mPref.reset();
                const QString name = QStringLiteral("reading%1.bas").arg(++number);
                app().Event_OpenDocument(file(name, program));
                EditorWin* const window = windowTitled(name);
                ASSERT_TRUE(window);
                CodeEditor* const field = window->TestField();
                ASSERT_EQ(field->KeepEntireTextIndented(), keepIndented);
                ASSERT_EQ(field->IndentVisually(), indentVisually);
                settle();
                for (const Qt::Key key : typing.keys) {
                    QTest::keyClick(field, key);
                    settle();
                }
                std::vector<std::u32string> expected = before;
                if (typing.typed.empty())
                    expected.insert(expected.begin() + typing.line, U"");
                else
                    expected[static_cast<std::size_t>(typing.line)] = typing.typed;
                EXPECT_EQ(contents(field->Text()), expected);
                delete window;
            }
        }
    }
}

TEST_F(AppDocumentsTest, ALoadedDocumentEqualsItsSavedTextAndIsNotModified)
{
    const struct {
        const char* what;
        QByteArray bytes;
        std::u32string text;
    } cases[]{
        {"empty", "", U""},
        {"CR+LF kept", "If a Then\r\n\tPrint a\r\nEnd If\r\n", U"If a Then\r\n\tPrint a\r\nEnd If\r\n"},
        {"UTF-8", "Print \"\xC3\xA9\xE2\x82\xAC\"\n", U"Print \"\u00E9\u20AC\"\n"},
        {"not UTF-8: Windows-1252, nothing lost", "Print \x93\xE9\xFF\x81\x94\n",
         U"Print \u201C\u00E9\u00FF\u0081\u201D\n"},
        {"UTF-8 byte order mark dropped", "\xEF\xBB\xBFx\n", U"x\n"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("doc%1.bas").arg(++number);
        app().Event_OpenDocument(file(name, c.bytes));
        EditorWin* const window = windowTitled(name);
        ASSERT_TRUE(window);
        EXPECT_EQ(textOf(window), c.text);
        EXPECT_EQ(window->SavedData(), textOf(window));
        EXPECT_FALSE(window->TextDiffersFromSaved());
        EXPECT_FALSE(window->isWindowModified());
        EXPECT_FALSE(window->TestField()->CanUndo());
    }
}

// A FIFO that no program writes to, and an endless device behind a link, handed over by the
// system and chosen in the dialog: each is refused at once with its reason, no window is made, the
// window holding unsaved text keeps it, and the FIFO and the link stay as they were.
TEST_F(AppDocumentsTest, ADocumentThatIsNoPlainFileIsRefusedAtOnceAndTheOtherWindowsKeepTheirText)
{
    app().Event_OpenDocument(file(QStringLiteral("a.bas"), "Print 1\n"));
    EditorWin* const held = windowTitled(QStringLiteral("a.bas"));
    ASSERT_TRUE(held);
    QTest::keyClicks(held->TestField(), QStringLiteral("x = 2"));
    const std::u32string unsaved = textOf(held);
    ASSERT_TRUE(held->TextDiffersFromSaved());

    const QString pipe = files.filePath(QStringLiteral("pipe.bas"));
    ASSERT_TRUE(NotPlainFiles::makeFifo(pipe));
    const QString zero = files.filePath(QStringLiteral("zero.bas"));
    ASSERT_TRUE(NotPlainFiles::makeLinkToEndlessDevice(zero));
    const struct {
        const char* what;
        QString path;
        bool fromTheDialog;
    } cases[]{
        {"a FIFO handed over", pipe, false},
        {"a FIFO chosen", pipe, true},
        {"a link to an endless device handed over", zero, false},
        {"a link to an endless device chosen", zero, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        {
            const Watchdog watchdog(std::string("opening ") + c.what);
            if (c.fromTheDialog) {
                dialogAnswer = c.path;
                EXPECT_TRUE(app()._FileOpenFile_Action());
            } else {
                app().Event_OpenDocument(c.path);
            }
        }
        settle();
        EXPECT_EQ(messages, QStringList{unopened(c.path, QStringLiteral("Not a plain file"))});
        EXPECT_EQ(App::EditorWindows(), QList<EditorWin*>{held});
        EXPECT_EQ(windowMenuTexts(), QStringList{"a.bas"});
        EXPECT_EQ(textOf(held), unsaved);
        EXPECT_TRUE(held->TextDiffersFromSaved());
    }
    EXPECT_TRUE(NotPlainFiles::isFifo(pipe));
    EXPECT_TRUE(NotPlainFiles::isLinkToEndlessDevice(zero));
}

// Sparse files longer than a document can hold, handed over by the system, chosen in the dialog
// and opened into an empty window: each is refused by its length, both lengths in the message,
// without a byte of it read. No window is made, the empty one stays as it was, and the window with
// unsaved text keeps it.
TEST_F(AppDocumentsTest, AFileLongerThanADocumentCanHoldIsRefusedUnreadAndTheOtherWindowsKeepTheirText)
{
    const LargeFiles::EnglishNumbers english;
    ASSERT_NO_FATAL_FAILURE(openHeldAndEmpty());

    const QString huge = files.filePath(QStringLiteral("huge.bas"));
    ASSERT_TRUE(LargeFiles::makeSparse(huge, qint64(100) << 30, "Print 1\n"));
    const QString past = files.filePath(QStringLiteral("past.bas"));
    ASSERT_TRUE(LargeFiles::makeSparse(past, DocumentDecoding::largestFile + 1, "Print 1\n"));
    const QString hugeReason = QStringLiteral("It is 107.37 GB; at most 2.11 GB can be opened");
    const QString pastReason = QStringLiteral("It is 2,114,445,377 bytes; at most 2,114,445,376 bytes can be opened");
    enum class Way { HandedOver, Chosen, IntoTheEmptyWindow };
    const struct {
        const char* what;
        QString path;
        Way way;
        QString reason;
    } cases[]{
        {"100 GiB handed over", huge, Way::HandedOver, hugeReason},
        {"100 GiB chosen", huge, Way::Chosen, hugeReason},
        {"100 GiB into the empty window", huge, Way::IntoTheEmptyWindow, hugeReason},
        {"a byte too long, handed over", past, Way::HandedOver, pastReason},
        {"a byte too long, into the empty window", past, Way::IntoTheEmptyWindow, pastReason},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const std::optional<qint64> before = LargeFiles::bytesRead();
        switch (c.way) {
        case Way::HandedOver:
            app().Event_OpenDocument(c.path);
            break;
        case Way::Chosen:
            dialogAnswer = c.path;
            EXPECT_TRUE(app()._FileOpenFile_Action());
            break;
        case Way::IntoTheEmptyWindow:
            EXPECT_TRUE(app().DoFileOpen(empty, c.path));
            break;
        }
        if (before) {
            EXPECT_LT(*LargeFiles::bytesRead() - *before, 16 << 20) << "the file was read";
        }
        settle();
        EXPECT_EQ(messages, QStringList{unopened(c.path, c.reason)});
        expectHeldAndEmptyAsTheyWere();
    }
}

// Memory that runs short on the way, the process held to its address space and 256 MiB more: for
// the bytes of a 512 MiB file, for the text of a 100 MiB ASCII file decoded straight into the
// document (four bytes a character), for the text an 80 MiB Windows-1252 file decodes to, also
// into an empty window. Each gives
// the message, never the report; no window is left for it, the empty one stays empty and takes
// keys, the window with unsaved text keeps it, and once the memory is back a small file opens.
TEST_F(AppDocumentsTest, MemoryThatRunsShortWhileAFileIsReadOrDecodedIsToldAndLeavesNoWindow)
{
    if (!RestrictedRun::inAddressSpaceRun())
        return;
    ASSERT_NO_FATAL_FAILURE(openHeldAndEmpty());
    constexpr qint64 mebibyte = qint64(1) << 20;
    const QString bytes = files.filePath(QStringLiteral("bytes.bas"));
    ASSERT_TRUE(LargeFiles::makeSparse(bytes, 512 * mebibyte, "Print 1\n"));
    const QString ascii = files.filePath(QStringLiteral("ascii.bas"));
    ASSERT_TRUE(LargeFiles::makeSparse(ascii, 100 * mebibyte, "Print 1\n"));
    // A byte that is no ASCII and starts no UTF-8: the whole file is Windows-1252.
    const QString windows1252 = files.filePath(QStringLiteral("windows1252.bas"));
    ASSERT_TRUE(LargeFiles::makeSparse(windows1252, 80 * mebibyte, "\xFF"));
    ASSERT_TRUE(RestrictedRun::limitAddressSpace(256 * mebibyte));

    const struct {
        const char* what;
        QString path;
        bool intoTheEmptyWindow;
    } cases[]{
        {"the bytes of 512 MiB", bytes, false},
        {"the text of 100 MiB of ASCII", ascii, false},
        {"the text of 100 MiB of ASCII, into the empty window", ascii, true},
        {"the text of 80 MiB of Windows-1252", windows1252, false},
        {"the text of 80 MiB of Windows-1252, into the empty window", windows1252, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        EXPECT_TRUE(app().DoFileOpen(c.intoTheEmptyWindow ? empty : nullptr, c.path));
        settle();
        EXPECT_EQ(messages, QStringList{unopened(c.path, QStringLiteral("There is not enough memory to open it"))});
        expectHeldAndEmptyAsTheyWere();
    }

    QTest::keyClicks(empty->TestField(), QStringLiteral("abc"));
    settle();
    EXPECT_EQ(textOf(empty), U"abc");
    EXPECT_EQ(empty->TestField()->LineCount(), 1);
    messages.clear();
    app().Event_OpenDocument(file(QStringLiteral("small.bas"), "Print 2\n"));
    settle();
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(windowTitled(QStringLiteral("small.bas")));
    EXPECT_EQ(textOf(windowTitled(QStringLiteral("small.bas"))), U"Print 2\n");
}

TEST_F(AppDocumentsTest, EntriesFollowTheirWindowsThroughRetitlingAndClosing)
{
    app().CreateNewWindow();
    app().CreateNewWindow();
    EditorWin* const first = windowTitled(QStringLiteral("Quorvel 001.BAS"));
    EditorWin* const second = windowTitled(QStringLiteral("Quorvel 002.BAS"));
    ASSERT_TRUE(first && second);

    // Two windows of one title keep an entry each, each for its own window.
    app().TitleThisWindow(second, QStringLiteral("Quorvel 001.BAS"));
    EXPECT_EQ(windowMenuTexts(), (QStringList{"Quorvel 001.BAS", "Quorvel 001.BAS"}));
    ASSERT_TRUE(entryOf(first) && entryOf(second));
    EXPECT_NE(entryOf(first), entryOf(second));

    app().CloseThisWindow(first);
    settle();
    EXPECT_EQ(App::EditorWindows(), QList<EditorWin*>{second});
    EXPECT_EQ(windowMenuTexts(), QStringList{"Quorvel 001.BAS"});

    // A window without an entry is neither closed nor retitled.
    EditorWin stray;
    stray.show();
    app().CloseThisWindow(&stray);
    app().TitleThisWindow(&stray, QStringLiteral("x"));
    EXPECT_TRUE(stray.isVisible());
    EXPECT_EQ(windowMenuTexts(), QStringList{"Quorvel 001.BAS"});
}

TEST_F(AppDocumentsTest, AnEntryShowsItsFileNameAsItReadsThroughOpeningAndSaving)
{
    // What a menu draws of an item's text: up to a tab (the rest is a shortcut pushed to the right
    // edge), "&&" as one "&", and a lone "&" not at all (it underlines the next letter).
    const auto shown = [](const QString& text) {
        const QString head = text.section(QLatin1Char('\t'), 0, 0);
        QString drawn;
        for (qsizetype i = 0; i < head.size(); ++i) {
            if (head.at(i) == QLatin1Char('&') && ++i == head.size())
                break;
            drawn += head.at(i);
        }
        return drawn;
    };

    app().DoFileOpen(nullptr, file(QStringLiteral("a&b.bas"), "Print 1\n"));
    EditorWin* const window = windowTitled(QStringLiteral("a&b.bas"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(entryOf(window));
    EXPECT_EQ(shown(entryOf(window)->text()), "a&b.bas");
    EXPECT_TRUE(QKeySequence::mnemonic(entryOf(window)->text()).isEmpty());

    // Saving under another name retitles the entry the same way.
    SaveFileDialog::setHandler([this](const QString&) { return files.filePath(QStringLiteral("&&c\td&.bas")); });
    ASSERT_TRUE(window->DoFileSave(QString()));
    EXPECT_EQ(shown(entryOf(window)->text()), "&&c d&.bas");
    EXPECT_TRUE(QKeySequence::mnemonic(entryOf(window)->text()).isEmpty());
}

TEST_F(AppDocumentsTest, ChoosingAnEntryBringsItsWindowToTheFront)
{
    app().CreateNewWindow();
    app().CreateNewWindow();
    app().CreateNewWindow();
    settle();
    EditorWin* const back = windowTitled(QStringLiteral("Quorvel 001.BAS"));
    EditorWin* const middle = windowTitled(QStringLiteral("Quorvel 002.BAS"));
    EditorWin* const front = windowTitled(QStringLiteral("Quorvel 003.BAS"));
    ASSERT_EQ(app().WindowsFrontToBack(), (QList<QWidget*>{front, middle, back}));

    entryOf(back)->trigger();
    settle();
    EXPECT_EQ(app().WindowsFrontToBack(), (QList<QWidget*>{back, front, middle}));
    EXPECT_EQ(app().FrontmostEditorWin(), back);
}

TEST_F(AppDocumentsTest, ChoosingTheEntryOfAMinimizedWindowRestoresItInFrontAsItWas)
{
    app().CreateNewWindow();
    app().CreateNewWindow();
    settle();
    EditorWin* const minimized = windowTitled(QStringLiteral("Quorvel 001.BAS"));
    minimized->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    settle();

    entryOf(minimized)->trigger();
    settle();
    EXPECT_EQ(minimized->windowState().toInt(), Qt::WindowStates(Qt::WindowMaximized).toInt());
    EXPECT_EQ(app().FrontmostWindow(), minimized);
}

} // namespace

TEST_F(AppDocumentsTest, DocumentWindowsAreListedInTheOrderTheyWereMadeWhicheverIsInFront)
{
    app().CreateNewWindow();
    app().DoFileOpen(nullptr, file(QStringLiteral("b.bas"), "Print 1\n"));
    app().CreateNewWindow();
    const QList<EditorWin*> made = App::EditorWindows();
    ASSERT_EQ(made.size(), 3);
    app().BringToFront(made[1]);
    app().BringToFront(made[0]);
    QStringList titles;
    for (EditorWin* window : App::EditorWindows())
        titles << window->Title();
    EXPECT_EQ(titles, (QStringList{"Quorvel 001.BAS", "b.bas", "Quorvel 002.BAS"}));

    made[1]->close();
    QApplication::processEvents();
    EXPECT_EQ(App::EditorWindows().size(), 2);
}

// Saving a document, saving it under a new name, a save that fails, and the question before a
// changed document closes, with the save dialog and the question answered by the test.

#include "tests/app/AppFixture.h"
#include "tests/platform/RestrictedRun.h"

#include "app/DocumentDecoding.h"
#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "platform/InterruptedCall.h"
#include "platform/MessageDialog.h"
#include "platform/SaveFileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <iostream>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Button = MessageDialog::Button;

class EditorWinSaveTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        SaveFileDialog::setHandler([this](const QString& proposed) {
            proposals << proposed;
            return saveAnswer ? saveAnswer() : QString();
        });
        MessageDialog::setHandler([this](const MessageDialog::Texts& texts) {
            questions.push_back(texts);
            return answer;
        });
    }

    void TearDown() override
    {
        SaveFileDialog::setHandler({});
        MessageDialog::setHandler({});
        AppFixture::TearDown();
    }

    // A titled document: the file opened as the program opens it.
    EditorWin* open(const QString& path)
    {
        app().DoFileOpen(nullptr, path);
        EditorWin* const window = app().FrontmostEditorWin();
        EXPECT_TRUE(window && window->mFile == QFileInfo(path).absoluteFilePath());
        return window;
    }

    EditorWin* untitled()
    {
        app().CreateNewWindow();
        return app().FrontmostEditorWin();
    }

    // An edit as the user makes one: an undoable change that raises the text events.
    static void type(EditorWin* window, const std::u32string& text, int at = 0)
    {
        window->TestField()->setSelStart(at);
        window->TestField()->setSelText(text);
    }

    // Closes the window as its close box would; true when it is gone.
    static bool closes(EditorWin* window)
    {
        const QPointer<EditorWin> alive(window);
        window->close();
        settle();
        return alive.isNull();
    }

    static QStringList entriesOf(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // What is wrong after a save of a changed document that could not be written, through
    // DoFileSave and through "Save" in the close question; empty when nothing is. The file holds
    // what it should after the failure (null: there is none): the old text, unless a write in
    // place failed after its bytes were out. No temporary file is left, the window keeps its file,
    // title and modified state, and the user is told once, with the file's name and a reason.
    std::string failedSaveProblems(EditorWin* window, const QString& saveTo, const QByteArray& onDisk)
    {
        std::string problems;
        const auto expect = [&problems](bool holds, const char* what) {
            if (!holds)
                problems += std::string(what) + "; ";
        };
        const QString folder = QFileInfo(saveTo).absolutePath();
        const QStringList entriesBefore = entriesOf(folder);
        const QString fileBefore = window->mFile;
        const QString titleBefore = window->Title();
        const QString entryBefore = entryOf(window) ? entryOf(window)->text() : QString();
        const qsizetype messagesBefore = messages.size();

        expect(!window->DoFileSave(window->mFile), "DoFileSave answered true");
        expect(onDisk.isNull() ? !QFileInfo::exists(saveTo) : read(saveTo) == onDisk, "the file holds other bytes");
        expect(entriesOf(folder) == entriesBefore, "the save left something in the folder");
        expect(window->isWindowModified(), "the modified mark went off");
        expect(window->TextDiffersFromSaved(), "the document counts as saved");
        expect(window->mFile == fileBefore && window->Title() == titleBefore, "the window took the new file");
        expect(!entryOf(window) || entryOf(window)->text() == entryBefore, "the Window-menu entry changed");
        expect(messages.size() == messagesBefore + 1, "not one message");
        if (messages.size() > messagesBefore) {
            expect(messages.last().count(QFileInfo(saveTo).fileName()) == 1, "the message does not name the file once");
            expect(!messages.last().endsWith(QStringLiteral(": ")), "the message gives no reason");
        }

        answer = Button::Action;
        const QPointer<EditorWin> alive(window);
        window->close();
        settle();
        expect(!alive.isNull() && window->isVisible(), "the window closed after a failed \"Save\"");
        expect(onDisk.isNull() ? !QFileInfo::exists(saveTo) : read(saveTo) == onDisk, "the close's save changed the file");
        return problems;
    }

    std::function<QString()> saveAnswer;
    QStringList proposals;
    Button answer = Button::Cancel;
    std::vector<MessageDialog::Texts> questions;
};

TEST_F(EditorWinSaveTest, SavingWritesLfUtf8WithoutAMarkAndKeepsModeAndLink)
{
    const struct {
        const char* what;
        QFileDevice::Permissions permissions; // none: as created
        bool throughLink;
    } cases[] = {
        {"a plain file", {}, false},
        {"owner read-write, group read", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup, false},
        {"a symbolic link", {}, true},
    };
    int number = 0;
    for (const auto& c : cases) {
        ++number;
        const QString target = file(QStringLiteral("target%1.bas").arg(number), "Print 1\r\nEnd\r\n");
        if (c.permissions) {
            ASSERT_TRUE(QFile::setPermissions(target, c.permissions)) << c.what;
        }
        const QFileDevice::Permissions mode = QFile::permissions(target);
        QString path = target;
        if (c.throughLink) {
            path = files.filePath(QStringLiteral("link%1.bas").arg(number));
            ASSERT_TRUE(QFile::link(target, path)) << c.what;
        }
        EditorWin* const window = open(path);
        ASSERT_TRUE(window) << c.what;
        const QString title = window->Title();
        type(window, U"\u00E9");
        EXPECT_TRUE(window->isWindowModified()) << c.what;

        EXPECT_TRUE(window->MenuItemAction(QStringLiteral("FileSave"))) << c.what;
        EXPECT_EQ(read(target), QByteArray("\xC3\xA9Print 1\nEnd\n")) << c.what;
        EXPECT_EQ(QFile::permissions(target), mode) << c.what;
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.throughLink) << c.what;
        EXPECT_EQ(entriesOf(files.path()).filter(QStringLiteral("target%1").arg(number)).size(), 1) << c.what;
        // "Save" on a titled document keeps its title and entry; the document counts as saved.
        EXPECT_EQ(window->Title(), title) << c.what;
        EXPECT_EQ(entryOf(window)->text(), title) << c.what;
        EXPECT_FALSE(window->isWindowModified()) << c.what;
        EXPECT_FALSE(window->TextDiffersFromSaved()) << c.what;
        window->Event_EnableMenuItems();
        EXPECT_FALSE(menus().Item(QStringLiteral("FileSave"))->isEnabled()) << c.what;
        type(window, U"x");
        window->Event_EnableMenuItems();
        EXPECT_TRUE(menus().Item(QStringLiteral("FileSave"))->isEnabled()) << c.what;
    }
    EXPECT_TRUE(proposals.isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(EditorWinSaveTest, SavedBytesOpenAgainAsTheSameText)
{
    const struct {
        const char* what;
        QByteArray opened;
        QByteArray saved;
    } cases[] = {
        {"U+FEFF first, from UTF-16", "\xFF\xFE\xFF\xFE", "\xEF\xBB\xBF\xEF\xBB\xBF"},
        {"U+FEFF first, from UTF-8", "\xEF\xBB\xBF\xEF\xBB\xBFPrint 1\n", "\xEF\xBB\xBF\xEF\xBB\xBFPrint 1\n"},
        {"zero characters that look like UTF-16", QByteArray("\xFF\xFE#\0\0\0", 6), QByteArray("\xEF\xBB\xBF#\0", 5)},
        {"a zero character read back as it is", QByteArray("a\0b\n", 4), QByteArray("a\0b\n", 4)},
        {"zero characters that would read as UTF-16 cut off", QByteArray("\xEF\xBB\xBF\0A\0", 6),
         QByteArray("\xEF\xBB\xBF\0A\0", 6)},
        {"U+FEFF inside", "x\xEF\xBB\xBF\n", "x\xEF\xBB\xBF\n"},
        {"plain text, CR+LF", "Print 1\r\n", "Print 1\n"},
    };
    int number = 0;
    for (const auto& c : cases) {
        const QString path = file(QStringLiteral("round%1.bas").arg(++number), c.opened);
        EditorWin* const window = open(path);
        ASSERT_TRUE(window) << c.what;
        const std::u32string text = textOf(window);
        type(window, U"x");
        window->TestField()->Undo();
        ASSERT_TRUE(window->DoFileSave(path)) << c.what;
        EXPECT_EQ(read(path), c.saved) << c.what;
        std::u32string withLf = text;
        std::erase(withLf, U'\r');
        EXPECT_TRUE(DocumentDecoding::decode(read(path)) == withLf) << c.what;
    }
}

TEST_F(EditorWinSaveTest, SaveAsMovesTheWindowToTheNewFileAndACancelledDialogChangesNothing)
{
    EditorWin* const window = untitled();
    const QString untitledName = window->Title();
    type(window, U"Print 1\n");

    // Cancelled: true, nothing written, nothing changed.
    EXPECT_TRUE(window->MenuItemAction(QStringLiteral("FileSave")));
    EXPECT_EQ(proposals, QStringList{untitledName});
    EXPECT_TRUE(window->mFile.isEmpty());
    EXPECT_EQ(window->Title(), untitledName);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->TextDiffersFromSaved());
    EXPECT_TRUE(entriesOf(files.path()).isEmpty());

    const QString first = files.filePath(QStringLiteral("first.bas"));
    saveAnswer = [&] { return first; };
    EXPECT_TRUE(window->MenuItemAction(QStringLiteral("FileSave")));
    EXPECT_EQ(read(first), QByteArray("Print 1\n"));
    EXPECT_EQ(window->mFile, first);
    EXPECT_EQ(window->Title(), QStringLiteral("first.bas"));
    EXPECT_EQ(entryOf(window)->text(), QStringLiteral("first.bas"));
    EXPECT_FALSE(window->isWindowModified());

    // Save as: the bare title proposed in the document's folder; the window follows the new file.
    type(window, U"' more\n");
    const QString second = files.filePath(QStringLiteral("second.bas"));
    saveAnswer = [&] { return second; };
    EXPECT_TRUE(window->MenuItemAction(QStringLiteral("FileSaveAs")));
    EXPECT_EQ(proposals.last(), files.filePath(QStringLiteral("first.bas")));
    EXPECT_EQ(read(second), QByteArray("' more\nPrint 1\n"));
    EXPECT_EQ(read(first), QByteArray("Print 1\n"));
    EXPECT_EQ(window->mFile, second);
    EXPECT_EQ(window->Title(), QStringLiteral("second.bas"));
    EXPECT_EQ(entryOf(window)->text(), QStringLiteral("second.bas"));
    EXPECT_EQ(windowMenuTexts().count(QStringLiteral("second.bas")), 1);
    EXPECT_EQ(EditorWin::SaveNameFilter(), QStringLiteral("basicText (*.bas *.txt)"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(EditorWinSaveTest, AFailedSaveKeepsTheOldFileTheDocumentAndTheWindow)
{
    // The folder goes between the dialog and the write.
    {
        const QString folder = files.filePath(QStringLiteral("gone"));
        ASSERT_TRUE(QDir().mkpath(folder));
        EditorWin* const window = untitled();
        type(window, U"Print 1\n");
        const QString target = folder + QStringLiteral("/new.bas");
        saveAnswer = [&] {
            QDir(folder).removeRecursively();
            return target;
        };
        EXPECT_EQ(failedSaveProblems(window, target, QByteArray()), "") << "folder removed after the dialog";
    }
    // The write itself fails once the bytes are out, as on a full disk. A file of two links is
    // written in place, so its new bytes are there already: the failure is reported all the same.
    for (const bool linked : {false, true}) {
        const QString folder = linked ? QStringLiteral("linked") : QStringLiteral("failing");
        const QString target = file(folder + QStringLiteral("/doc.bas"), "old\n");
        const QString otherName = files.filePath(folder + QStringLiteral("/other.bas"));
        if (linked) {
            ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(otherName).constData()), 0);
        }
        EditorWin* const window = open(target);
        type(window, U"new ");
        AtomicFile::setFailureForTest([](const QString&) { return true; });
        EXPECT_EQ(failedSaveProblems(window, target, linked ? "new old\n" : "old\n"), "")
            << "a write that fails, linked " << linked;
        AtomicFile::setFailureForTest({});
        // Once the file can be written, the same window saves and closes.
        answer = Button::Action;
        EXPECT_TRUE(closes(window));
        EXPECT_EQ(read(linked ? otherName : target), QByteArray("new old\n"));
    }
}

// A failed save, then an Undo back to the text as opened. Where the failure changed the window's
// file (part of the new text written in place, a growth written past its end that the disk would not
// cut away, or the new file renamed over it and the folder's flush failed), no text counts as saved:
// the mark stays, Save and the toolbar's Save are on, closing asks, and Save writes the opened text
// whole. Where it changed nothing, or changed another file (a "Save As"), the opened text is the
// saved one again. A second hard link of the window's file is that file.
TEST_F(EditorWinSaveTest, AFailedSaveThatChangedTheWindowsFileLeavesNoTextCountedAsSaved)
{
    const QByteArray opened = "PRINT \"one\"\nPRINT \"two\"\nPRINT \"three\"\nPRINT \"four\"\n";
    const QByteArray edited = "REM edited\n" + opened;
    constexpr qsizetype cut = 16;
    const QByteArray mixed = edited.left(cut) + opened.mid(cut);
    const QByteArray grown = opened + edited.sliced(opened.size());
    const auto cutShort = [] { AtomicFile::setFrontWriteCutShortForTest(cut); };
    const auto folderFlushFails = [] { FileDescriptor::setFlushFailsForTest(S_IFDIR); };
    const auto fileFlushFails = [] { FileDescriptor::setFlushFailsForTest(S_IFREG); };
    const auto frontRefusedGrowthStays = [] {
        AtomicFile::setFrontWriteCutShortForTest(0);
        FileDescriptor::setTruncationFailsForTest(true);
    };
    const auto growthFlushFailsAndStays = [] {
        FileDescriptor::setFlushFailsForTest(S_IFREG);
        FileDescriptor::setTruncationFailsForTest(true);
    };
    const QString partly = QStringLiteral("Input/output error; the file may now hold part of the new text");
    const QString notSafe =
        QStringLiteral("Input/output error; the file holds the new text, which may not be safe on the disk yet");
    const struct {
        const char* what;
        bool linked;        // the window's file has a second link, "twin.bas", and is saved in place
        const char* saveAs; // the name a "Save As" gives, beside the file; none: "Save"
        std::function<void()> fail;
        QByteArray left; // what the failure leaves under the name saved to
        QString reason;
        bool changed; // whether the window's file changed
    } cases[] = {
        {"a write cut part-way", true, nullptr, cutShort, mixed, partly, true},
        {"the front's write refused, the growth not cut away", true, nullptr, frontRefusedGrowthStays, grown, partly,
         true},
        {"the growth's flush failing, the growth not cut away", true, nullptr, growthFlushFailsAndStays, grown, partly,
         true},
        {"the folder's flush failing after the rename", false, nullptr, folderFlushFails, edited, notSafe, true},
        {"the new file's flush failing before the rename", false, nullptr, fileFlushFails, opened,
         QStringLiteral("Input/output error"), false},
        {"a Save As onto the file's second link, cut part-way", true, "twin.bas", cutShort, mixed, partly, true},
        {"a Save As onto another file, cut part-way", false, "other.bas", cutShort, mixed, partly, false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QStringLiteral("changed%1/").arg(++number);
        const QString path = file(folder + QStringLiteral("doc.bas"), opened);
        const auto link = [&](const QString& to, const QString& name) {
            return ::link(QFile::encodeName(to).constData(), QFile::encodeName(files.filePath(folder + name)).constData());
        };
        if (c.linked) {
            ASSERT_EQ(link(path, QStringLiteral("twin.bas")), 0);
        }
        const QString saveTo = c.saveAs ? files.filePath(folder + QLatin1String(c.saveAs)) : path;
        if (!QFileInfo::exists(saveTo)) {
            // Another file, with a second link too, so that it is saved in place.
            file(folder + QLatin1String(c.saveAs), opened);
            ASSERT_EQ(link(saveTo, QStringLiteral("other-twin.bas")), 0);
        }
        EditorWin* const window = open(path);
        ASSERT_TRUE(window);
        type(window, U"REM edited\n");
        messages.clear();
        saveAnswer = [&] { return saveTo; };
        c.fail();
        const bool saved = c.saveAs ? window->DoFileSaveAs() : window->MenuItemAction(QStringLiteral("FileSave"));
        AtomicFile::setFrontWriteCutShortForTest(-1);
        FileDescriptor::setFlushFailsForTest(0);
        FileDescriptor::setTruncationFailsForTest(false);
        EXPECT_FALSE(saved);
        EXPECT_EQ(read(saveTo), c.left);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().endsWith(QStringLiteral(": ") + c.reason)) << messages.first().toStdString();
        EXPECT_EQ(window->mFile, QFileInfo(path).absoluteFilePath());

        window->TestField()->Undo();
        ASSERT_TRUE(window->TestField()->TextEquals(U"PRINT \"one\"\nPRINT \"two\"\nPRINT \"three\"\nPRINT \"four\"\n"));
        window->Event_EnableMenuItems();
        EXPECT_EQ(window->isWindowModified(), c.changed);
        EXPECT_EQ(window->TextDiffersFromSaved(), c.changed);
        EXPECT_EQ(menus().Item(QStringLiteral("FileSave"))->isEnabled(), c.changed);
        EXPECT_EQ(window->mToolSaveBtn->isEnabled(), c.changed);
        questions.clear();
        answer = Button::Cancel;
        const bool closed = closes(window);
        EXPECT_EQ(closed, !c.changed);
        EXPECT_EQ(questions.size(), c.changed ? 1u : 0u);
        if (closed)
            continue;
        // The next save writes the opened text whole, and the opened text counts as saved again.
        EXPECT_TRUE(window->MenuItemAction(QStringLiteral("FileSave")));
        EXPECT_EQ(read(path), opened);
        window->Event_EnableMenuItems();
        EXPECT_FALSE(window->isWindowModified());
        EXPECT_FALSE(menus().Item(QStringLiteral("FileSave"))->isEnabled());
        EXPECT_TRUE(closes(window));
        EXPECT_EQ(questions.size(), 1u);
    }
}

// A rename the disk carried out before it answered EINTR (a signal during the request, on a FUSE or
// network disk): the Save of a file replaced whole, and the Save As of an untitled document to a new
// name, succeed, and the window is saved under the name.
TEST_F(EditorWinSaveTest, ARenameCarriedOutBeforeItAnsweredEintrSavesTheDocument)
{
    const QByteArray opened = "PRINT \"one\"\n";
    for (const bool saveAs : {false, true}) {
        SCOPED_TRACE(saveAs ? "Save As of an untitled document" : "Save of a file replaced whole");
        const QString folder = files.filePath(QStringLiteral("renamed%1").arg(int(saveAs)));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/doc.bas");
        EditorWin* const window = saveAs ? untitled() : open(file(QStringLiteral("renamed0/doc.bas"), opened));
        ASSERT_TRUE(window);
        type(window, saveAs ? U"PRINT \"one\"\n" : U"REM edited\n");
        const QByteArray text = saveAs ? opened : "REM edited\n" + opened;
        messages.clear();
        saveAnswer = [&] { return target; };
        InterruptedCall::setInterruptedForTest(InterruptedCall::Kind::Rename, 1, InterruptedCall::Moment::After);
        const bool saved = saveAs ? window->DoFileSaveAs() : window->MenuItemAction(QStringLiteral("FileSave"));
        const bool interrupted = !InterruptedCall::interruptionLeftForTest();
        InterruptedCall::setInterruptedForTest(std::nullopt);
        EXPECT_TRUE(interrupted) << "no rename was made";
        EXPECT_TRUE(saved);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_EQ(read(target), text);
        EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("doc.bas")});
        EXPECT_EQ(window->mFile, target);
        EXPECT_EQ(window->Title(), QStringLiteral("doc.bas"));
        EXPECT_EQ(entryOf(window)->text(), QStringLiteral("doc.bas"));
        window->Event_EnableMenuItems();
        EXPECT_FALSE(window->isWindowModified());
        EXPECT_FALSE(window->TextDiffersFromSaved());
        EXPECT_FALSE(menus().Item(QStringLiteral("FileSave"))->isEnabled());
        EXPECT_TRUE(closes(window));
    }
}

TEST_F(EditorWinSaveTest, AReadOnlyFileFailsTheSaveAndAWritableOneIsSavedInAReadOnlyFolderOrOfAnotherOwner)
{
    // Root writes whatever the permissions say: as root, each case runs again in a new process
    // that has become an unprivileged user, the owner of the folder and of the file unless it is
    // another owner's. A file the user may write is written in place where no new file may stand
    // in for it; it keeps its owner and group.
    constexpr uid_t nobody = 65534;
    constexpr auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    constexpr auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    constexpr auto listable = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const struct {
        const char* what;
        const char* file;
        bool lockFolder;
        QFileDevice::Permissions permissions;
        bool othersFile; // root's, which only root can arrange
        bool saved;
    } cases[] = {
        {"read-only folder", "locked/doc.bas", true, readable | QFileDevice::WriteOwner, false, true},
        {"read-only file", "readonly/doc.bas", false, readable, false, false},
        {"another owner's file that all may write", "others/doc.bas", false, readable | writable, true, true},
    };
    const auto check = [&](const QString& target, std::size_t i) {
        EditorWin* const window = open(target);
        type(window, U"new ");
        if (cases[i].saved) {
            EXPECT_TRUE(window->DoFileSave(window->mFile)) << cases[i].what;
            EXPECT_FALSE(window->isWindowModified()) << cases[i].what;
            EXPECT_TRUE(messages.isEmpty()) << cases[i].what << ": " << messages.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(failedSaveProblems(window, target, "old\n"), "") << cases[i].what;
            // The system's reason, after the file named once.
            EXPECT_TRUE(!messages.isEmpty() && messages.last().endsWith(QStringLiteral("\u201D: Permission denied")))
                << cases[i].what << ": " << messages.join(u'\n').toStdString();
        }
    };
    if (RestrictedRun::inChild()) {
        check(RestrictedRun::value(QStringLiteral("target")), RestrictedRun::value(QStringLiteral("case")).toUInt());
        return;
    }
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        ASSERT_TRUE(QFile::setPermissions(files.path(), listable | QFileDevice::WriteOwner));
    }
    QStringList notTried;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        if (c.othersFile && !asRoot) {
            notTried << QString::fromLatin1(c.what);
            continue;
        }
        const QString target = file(QString::fromLatin1(c.file), "old\n");
        const QString folder = QFileInfo(target).absolutePath();
        if (asRoot) {
            ASSERT_EQ(chown(QFile::encodeName(folder).constData(), nobody, nobody), 0) << c.what;
            if (!c.othersFile) {
                ASSERT_EQ(chown(QFile::encodeName(target).constData(), nobody, nobody), 0) << c.what;
            }
        }
        QFile::setPermissions(target, c.permissions);
        QFile::setPermissions(folder, c.lockFolder ? listable : listable | QFileDevice::WriteOwner);
        const auto identity = [&target] {
            const QFileInfo info(target);
            return std::tuple(info.ownerId(), info.groupId(), info.permissions());
        };
        const auto before = identity();
        if (asRoot) {
            const RestrictedRun::Outcome outcome = RestrictedRun::thisTest(
                QStringLiteral("user:") + folder, {{QStringLiteral("target"), target}, {QStringLiteral("case"), QString::number(i)}});
            QFile::setPermissions(folder, listable | QFileDevice::WriteOwner);
            if (outcome.unavailable)
                GTEST_SKIP() << "this process cannot become an unprivileged user";
            EXPECT_TRUE(outcome.passed) << c.what << '\n' << outcome.output.toStdString();
        } else {
            check(target, i);
            QFile::setPermissions(folder, listable | QFileDevice::WriteOwner);
        }
        EXPECT_EQ(read(target), QByteArray(c.saved ? "new old\n" : "old\n")) << c.what;
        EXPECT_TRUE(identity() == before) << c.what << ": owner, group or permissions changed";
    }
    if (!notTried.isEmpty())
        GTEST_SKIP() << "only root can give a file to another owner: not tried: "
                     << notTried.join(QStringLiteral("; ")).toStdString();
}

TEST_F(EditorWinSaveTest, AFullFilesystemFailsTheSave)
{
    if (!RestrictedRun::inChild()) {
        const QString folder = files.filePath(QStringLiteral("full"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const RestrictedRun::Outcome outcome =
            RestrictedRun::thisTest(QStringLiteral("small-disk:") + folder, {{QStringLiteral("folder"), folder}});
        std::cout << "full filesystem through " << outcome.how.toStdString() << '\n';
        EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
        return;
    }
    // The folder is the small disk (or the process may write only small files): the old files are
    // put there first. A file of two links is written in place, after room for the new text was
    // asked for, so it too keeps its old text.
    const QString folder = RestrictedRun::value(QStringLiteral("folder"));
    for (const bool linked : {false, true}) {
        const QString target = folder + (linked ? QStringLiteral("/linked.bas") : QStringLiteral("/doc.bas"));
        write(target, "old\n");
        ASSERT_EQ(read(target), QByteArray("old\n"));
        if (linked) {
            const QString otherName = folder + QStringLiteral("/other.bas");
            ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(otherName).constData()), 0);
        }
        EditorWin* const window = open(target);
        // More than the small filesystem (or the file-size limit) holds.
        type(window, std::u32string(200 * 1024, U'x'));
        EXPECT_EQ(failedSaveProblems(window, target, "old\n"), "") << "linked " << linked;
        EXPECT_EQ(read(target), QByteArray("old\n")) << "linked " << linked;
    }
}

// Memory that runs short while a save makes its bytes (16 MiB of UTF-8) or copies the text it keeps
// as saved anew (74 MiB of characters: a typed line of half a million outgrows the room the open
// gave the saved text), the process held to its address space and some room more: the save's own
// message says so, never the report of an unexpected failure; the file keeps its old bytes, and the
// window its text and modified mark. Once the memory is back the same save works.
TEST_F(EditorWinSaveTest, MemoryThatRunsShortForTheBytesOrTheSavedTextIsToldAndChangesNothing)
{
    if (!RestrictedRun::inAddressSpaceRun())
        return;
    constexpr qint64 mebibyte = qint64(1) << 20;
    const QByteArray old = QByteArray("Print 1\r\n").repeated(2 * mebibyte);
    const QString path = file(QStringLiteral("large.bas"), old);
    EditorWin* const window = open(path);
    ASSERT_TRUE(window);
    const std::u32string typed = std::u32string(mebibyte / 2, U'x') + U"\n";
    type(window, typed);
    settle();
    const std::u32string text = textOf(window);
    const QString message = QStringLiteral("The document could not be saved as \u201C%1\u201D: There is not enough memory to save it")
                                .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));

    const struct {
        const char* what;
        qint64 room;
    } cases[] = {
        {"the bytes", 8 * mebibyte},
        {"the saved text", 40 * mebibyte},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        ASSERT_TRUE(RestrictedRun::limitAddressSpace(c.room));
        const bool saved = window->MenuItemAction(QStringLiteral("FileSave"));
        ASSERT_TRUE(RestrictedRun::liftAddressSpaceLimit());
        settle();
        EXPECT_FALSE(saved);
        EXPECT_EQ(messages, QStringList{message});
        EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
        EXPECT_TRUE(read(path) == old) << "the file changed";
        EXPECT_TRUE(window->TestField()->TextEquals(text)) << "the text changed";
        EXPECT_TRUE(window->isWindowModified());
        EXPECT_TRUE(window->TextDiffersFromSaved());
    }

    messages.clear();
    EXPECT_TRUE(window->MenuItemAction(QStringLiteral("FileSave")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(window->TextDiffersFromSaved());
    EXPECT_TRUE(read(path) == QByteArray(mebibyte / 2, 'x') + "\n" + QByteArray("Print 1\n").repeated(2 * mebibyte));
}

TEST_F(EditorWinSaveTest, TheCloseQuestionClosesOnlyWhenNothingIsLost)
{
    enum class Edit { None, CaseOnly, Change };
    enum class Dialog { None, Chooses, Cancels };
    const struct {
        const char* what;
        bool titled;
        Edit edit;
        Button answer;
        Dialog dialog;
        bool writeFails;
        bool asked;
        bool closed;
        const char* onDisk; // the titled file, or the chosen one; nullptr: none
    } cases[] = {
        {"unchanged", true, Edit::None, Button::Cancel, Dialog::None, false, false, true, "Print 1\n"},
        {"letter case changed, Don't Save", true, Edit::CaseOnly, Button::Alternate, Dialog::None, false, true, true,
         "Print 1\n"},
        {"letter case changed, Save", true, Edit::CaseOnly, Button::Action, Dialog::None, false, true, true, "PRINT 1\n"},
        {"changed, Save", true, Edit::Change, Button::Action, Dialog::None, false, true, true, "xPrint 1\n"},
        {"changed, Don't Save", true, Edit::Change, Button::Alternate, Dialog::None, false, true, true, "Print 1\n"},
        {"changed, Cancel", true, Edit::Change, Button::Cancel, Dialog::None, false, true, false, "Print 1\n"},
        {"changed, Save, the write fails", true, Edit::Change, Button::Action, Dialog::None, true, true, false,
         "Print 1\n"},
        {"untitled unchanged", false, Edit::None, Button::Cancel, Dialog::None, false, false, true, nullptr},
        {"untitled, Save, a file chosen", false, Edit::Change, Button::Action, Dialog::Chooses, false, true, true, "x"},
        {"untitled, Save, the dialog cancelled", false, Edit::Change, Button::Action, Dialog::Cancels, false, true,
         false, nullptr},
        {"untitled, Don't Save", false, Edit::Change, Button::Alternate, Dialog::None, false, true, true, nullptr},
    };
    int number = 0;
    for (const auto& c : cases) {
        ++number;
        const QString path = files.filePath(QStringLiteral("close%1.bas").arg(number));
        EditorWin* const window = c.titled ? open(file(QFileInfo(path).fileName(), "Print 1\n")) : untitled();
        const QString title = window->Title();
        if (c.edit == Edit::CaseOnly) {
            window->TestField()->setSelStart(0);
            window->TestField()->setSelLength(5);
            window->TestField()->setSelText(U"PRINT");
        } else if (c.edit == Edit::Change) {
            type(window, U"x");
        }
        saveAnswer = [&]() -> QString { return c.dialog == Dialog::Chooses ? path : QString(); };
        AtomicFile::setFailureForTest(c.writeFails ? [](const QString&) { return true; } : std::function<bool(const QString&)>());
        questions.clear();
        proposals.clear();
        answer = c.answer;

        const QPointer<EditorWin> alive(window);
        EXPECT_EQ(closes(window), c.closed) << c.what;
        AtomicFile::setFailureForTest({});
        EXPECT_EQ(questions.size(), c.asked ? 1u : 0u) << c.what;
        EXPECT_EQ(proposals.size(), c.dialog != Dialog::None ? 1u : 0u) << c.what;
        if (c.onDisk)
            EXPECT_EQ(read(path), QByteArray(c.onDisk)) << c.what;
        else
            EXPECT_FALSE(QFileInfo::exists(path)) << c.what;
        EXPECT_EQ(windowMenuTexts().contains(c.dialog == Dialog::Chooses ? QFileInfo(path).fileName() : title),
                  !c.closed)
            << c.what;
        if (!c.closed && alive) {
            EXPECT_TRUE(window->TextDiffersFromSaved()) << c.what;
            EXPECT_TRUE(window->isWindowModified()) << c.what;
        }
    }
    saveAnswer = nullptr;
    ASSERT_FALSE(questions.empty());
    const MessageDialog::Texts& asked = questions.front();
    EXPECT_EQ(asked.message, QStringLiteral("Do you want to save changes to this document before closing?"));
    EXPECT_EQ(asked.explanation, QStringLiteral("If you don't save, your changes will be lost."));
    EXPECT_EQ(asked.action, QStringLiteral("Save"));
    EXPECT_EQ(asked.alternate, QStringLiteral("Don't Save"));
    EXPECT_EQ(asked.cancel, QStringLiteral("Cancel"));
}

// Each save leaves the saved text equal to the text, letter case and line endings included: it is
// brought up to date where it lies while it has room for the text (the open gives it some), and
// copied anew once the text outgrows that. The close question then asks after any change since.
TEST_F(EditorWinSaveTest, EverySaveLeavesTheSavedTextExactlyTheText)
{
    EditorWin* const window = open(file(QStringLiteral("saved.bas"), "Print 1\r\nPrint 2\r\n"));
    CodeEditor& field = *window->TestField();
    const struct {
        const char* what;
        int at;
        int removed;
        std::u32string inserted;
        bool inItsRoom;
    } edits[] = {
        {"a line typed at the start", 0, 0, U"' first\r\n", true},
        {"a line longer than the saved text's room", 0, 0, std::u32string(300, U'x') + U"\r\n", false},
        {"both lines removed again", 0, 311, U"", true},
        {"letter case only", 9, 5, U"PRINT", true},
        {"a CR+LF made an LF", 6, 3, U"1\n", true},
        {"a line added at the end", 16, 0, U"End", true},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        const char32_t* const savedBefore = window->SavedData().data();
        field.setSelStart(e.at);
        field.setSelLength(e.removed);
        field.setSelText(e.inserted);
        ASSERT_TRUE(window->TextDiffersFromSaved());
        ASSERT_TRUE(window->DoFileSave(window->mFile));
        EXPECT_EQ(window->SavedData(), textOf(window));
        EXPECT_EQ(window->SavedData().data() == savedBefore, e.inItsRoom);
        EXPECT_FALSE(window->TextDiffersFromSaved());
        EXPECT_FALSE(window->isWindowModified());
    }
    EXPECT_EQ(read(window->mFile), QByteArray("Print 1\nPRINT 2\nEnd"));
    field.setSelStart(0);
    field.setSelLength(1);
    field.setSelText(U"p");
    EXPECT_TRUE(window->TextDiffersFromSaved());
    field.setSelStart(0);
    field.setSelLength(1);
    field.setSelText(U"P");
    EXPECT_FALSE(window->TextDiffersFromSaved());
}

TEST_F(EditorWinSaveTest, AQuitStopsAtADocumentWhoseQuestionIsCancelled)
{
    EditorWin* const window = open(file(QStringLiteral("quit.bas"), "Print 1\n"));
    type(window, U"x");
    answer = Button::Cancel;
    EXPECT_FALSE(app().Quit());
    settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(questions.size(), 1u);
}

// A quit reaches a changed window that was minimized while maximized: it is shown again, maximized,
// while its question is up.
TEST_F(EditorWinSaveTest, AChangedMinimizedWindowIsRestoredWhileItsQuestionIsUp)
{
    EditorWin* const window = open(file(QStringLiteral("minimized.bas"), "Print 1\n"));
    type(window, U"x");
    untitled();
    window->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    settle();
    Qt::WindowStates whileAsked;
    MessageDialog::setHandler([&](const MessageDialog::Texts&) {
        whileAsked = window->windowState();
        return Button::Cancel;
    });
    EXPECT_FALSE(app().Quit());
    EXPECT_EQ(whileAsked.toInt(), Qt::WindowStates(Qt::WindowMaximized).toInt());
}

TEST_F(EditorWinSaveTest, TheChangedTestIsExactAndFollowsUndoAndRedo)
{
    EditorWin* const window = open(file(QStringLiteral("case.bas"), "Print 1\n"));
    CodeEditor& field = *window->TestField();
    EXPECT_FALSE(window->TextDiffersFromSaved());
    field.setSelStart(0);
    field.setSelLength(5);
    field.setSelText(U"PRINT");
    EXPECT_TRUE(window->TextDiffersFromSaved());
    // Undo and redo raise no text events; the test still follows them.
    field.Undo();
    EXPECT_FALSE(window->TextDiffersFromSaved());
    field.Redo();
    EXPECT_TRUE(window->TextDiffersFromSaved());
    window->setSavedData(field.Text());
    EXPECT_FALSE(window->TextDiffersFromSaved());
    window->setSavedData(U"Print 1\n");
    EXPECT_TRUE(window->TextDiffersFromSaved());
}

} // namespace

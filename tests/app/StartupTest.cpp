// Start-up with the documents of a command line (a FIFO and an endless device among them), the
// numbering of untitled windows, a start whose syntax definition cannot be loaded or whose
// preferences are too long to be any, and quitting.

#include "AppFixture.h"

#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "platform/Beep.h"
#include "platform/MessageDialog.h"
#include "platform/SimpleMessageBox.h"
#include "tests/platform/LargeFiles.h"
#include "tests/platform/NotPlainFiles.h"
#include "tests/platform/Watchdog.h"

#include <QDir>

namespace {

using StartupTest = AppFixture;

TEST_F(StartupTest, LaunchDocumentsGiveTheirWindowsAndAtLeastOneWindowAlways)
{
    enum Kind { File, Folder, Missing };
    struct Document {
        const char* name;
        Kind kind;
    };
    const struct {
        const char* what;
        std::vector<Document> documents;
        QStringList titles;
        int messages;
    } cases[]{
        {"no documents", {}, {"Quorvel 001.BAS"}, 0},
        {"two files", {{"a.bas", File}, {"b.txt", File}}, {"a.bas", "b.txt"}, 0},
        {"only a folder", {{"folder", Folder}}, {"Quorvel 001.BAS"}, 0},
        {"a folder and a file", {{"folder", Folder}, {"a.bas", File}}, {"a.bas"}, 0},
        {"only an unreadable file", {{"gone.bas", Missing}}, {"Quorvel 001.BAS"}, 1},
        {"one file twice", {{"a.bas", File}, {"a.bas", File}}, {"a.bas"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        messages.clear();
        QStringList arguments;
        for (const Document& d : c.documents) {
            const QString path = files.filePath(QString::fromLatin1(d.name));
            if (d.kind == File && !QFileInfo::exists(path))
                file(QString::fromLatin1(d.name), "Print 1\n");
            if (d.kind == Folder)
                QDir().mkpath(path);
            arguments << path;
        }
        const int beeps = Beep::count();
        ASSERT_TRUE(startup->Launch(arguments));
        settle();
        EXPECT_EQ(documentTitles(), c.titles);
        QStringList entries = windowMenuTexts();
        entries.sort();
        EXPECT_EQ(entries, c.titles);
        EXPECT_EQ(messages.size(), c.messages);
        const bool twice = c.documents.size() == 2 && c.documents[0].name == c.documents[1].name;
        EXPECT_EQ(Beep::count(), beeps + (twice ? 1 : 0));
    }
}

TEST_F(StartupTest, AnUnreadableDocumentIsNamedWithTheReason)
{
    ASSERT_TRUE(startup->Launch({files.filePath(QStringLiteral("gone.bas"))}));
    settle();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("gone.bas"))) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("No such file"), Qt::CaseInsensitive))
        << messages.first().toStdString();
}

// Started on a FIFO that no program writes to, an endless device behind a link and a plain file:
// the start reads neither of the first two, the plain file's window shows, and only then does each
// refused document get its message, one box after the other, with the window already there behind
// them.
TEST_F(StartupTest, StartedOnAFifoAnEndlessDeviceAndAPlainFileThePlainFilesWindowShowsFirst)
{
    const QString pipe = files.filePath(QStringLiteral("pipe.bas"));
    ASSERT_TRUE(NotPlainFiles::makeFifo(pipe));
    const QString zero = files.filePath(QStringLiteral("zero.bas"));
    ASSERT_TRUE(NotPlainFiles::makeLinkToEndlessDevice(zero));
    QStringList shownAtEachMessage;
    int open = 0;
    int mostOpen = 0;
    // Each box runs the event loop while it waits, as a modal box does.
    SimpleMessageBox::setHandler([&](const QString& text) {
        messages << text;
        shownAtEachMessage << documentTitles().join(QLatin1Char(','));
        mostOpen = std::max(mostOpen, ++open);
        settle();
        --open;
    });
    {
        const Watchdog watchdog("starting on a FIFO, a link to /dev/zero and a plain file");
        ASSERT_TRUE(startup->Launch({pipe, zero, file(QStringLiteral("b.bas"), "Print 1\n")}));
    }
    EXPECT_EQ(documentTitles(), QStringList{"b.bas"});
    EXPECT_TRUE(messages.isEmpty()) << "a message at start waits for the windows";
    settle();
    EXPECT_EQ(messages, (QStringList{"The file \u201Cpipe.bas\u201D could not be opened: Not a plain file.",
                                     "The file \u201Czero.bas\u201D could not be opened: Not a plain file."}));
    EXPECT_EQ(shownAtEachMessage, (QStringList{"b.bas", "b.bas"}));
    EXPECT_EQ(mostOpen, 1) << "one box at a time, in the order of the files";
    EXPECT_TRUE(NotPlainFiles::isFifo(pipe));
    EXPECT_TRUE(NotPlainFiles::isLinkToEndlessDevice(zero));
}

TEST_F(StartupTest, UntitledNumbersOnlyGrowAndLaunchFilesTakeNone)
{
    ASSERT_TRUE(startup->Launch({file(QStringLiteral("a.bas"), "x\n")}));
    EXPECT_EQ(documentTitles(), QStringList{"a.bas"});

    app()._FileNewWIndow_Action();
    app()._FileNewWIndow_Action();
    app()._FileNewWIndow_Action();
    EXPECT_EQ(documentTitles(), (QStringList{"Quorvel 001.BAS", "Quorvel 002.BAS", "Quorvel 003.BAS", "a.bas"}));

    EditorWin* const second = windowTitled(QStringLiteral("Quorvel 002.BAS"));
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->close());
    settle();
    app()._FileNewWIndow_Action();
    EXPECT_EQ(documentTitles(), (QStringList{"Quorvel 001.BAS", "Quorvel 003.BAS", "Quorvel 004.BAS", "a.bas"}));
    EXPECT_EQ(windowMenuTexts(), (QStringList{"a.bas", "Quorvel 001.BAS", "Quorvel 003.BAS", "Quorvel 004.BAS"}));
}

TEST_F(StartupTest, TheThousandthUntitledWindowHasFourDigits)
{
    for (int i = 1; i < 1000; ++i)
        app().GetWindowCount();
    app().CreateNewWindow();
    EXPECT_EQ(documentTitles(), QStringList{"Quorvel 1000.BAS"});
    EXPECT_EQ(App::UntitledTitle(42), "Quorvel 042.BAS");
}

TEST_F(StartupTest, ADefinitionThatCannotBeLoadedEndsTheStartWithCodeZeroAndNoWindow)
{
    write(definitionFile(), "<notADefinition/>");
    EXPECT_FALSE(startup->Launch({}));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(messages, QStringList{"Error define loading..."});
    EXPECT_TRUE(App::EditorWindows().isEmpty());
    EXPECT_TRUE(windowMenuTexts().isEmpty());
}

// Preferences far past any real file (a sparse 100 GiB) or a byte past the bound, either with
// settings at its start: the start reads neither, comes up on the defaults without a message, its
// document window shows them, and the file stays as it was.
TEST_F(StartupTest, PreferencesTooLongToBeAnyStartTheProgramOnTheDefaultsAndStayAsTheyWere)
{
    const QByteArray settings = "Version\t4\nTabWidth\t7\nTextSize\t20\n";
    const struct {
        const char* what;
        qint64 length;
    } cases[]{
        {"100 GiB", qint64(100) << 30},
        {"a byte past the bound", PreferClass::largestFileSize + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_TRUE(QDir().mkpath(configFolder()));
        ASSERT_TRUE(LargeFiles::makeSparse(preferencesFile(), c.length, settings));
        const std::optional<qint64> before = LargeFiles::bytesRead();
        ASSERT_TRUE(startup->Launch({file(QStringLiteral("a.bas"), "Print 1\n")}));
        settle();
        if (before) {
            EXPECT_LT(*LargeFiles::bytesRead() - *before, 16 << 20) << "the preferences were read";
        }
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_TRUE(reports.isEmpty());
        ASSERT_TRUE(QuorvelModule::gPref && QuorvelModule::mPref);
        EXPECT_EQ(QuorvelModule::gPref->Version, 0) << "nothing read, nothing written";
        EXPECT_EQ(QuorvelModule::gPref->TabWidth, 2);
        EXPECT_EQ(QuorvelModule::mPref->TabWidth, 2);
        EditorWin* const window = windowTitled(QStringLiteral("a.bas"));
        ASSERT_TRUE(window);
        EXPECT_EQ(window->TestField()->TextSize(), 12);
        EXPECT_EQ(window->TestField()->TabWidth(), 2);
        EXPECT_EQ(QFileInfo(preferencesFile()).size(), c.length);
        QFile kept(preferencesFile());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.read(settings.size()), settings);
    }
}

TEST_F(StartupTest, QuitClosesEveryWindowAndEndsWithCodeZero)
{
    ASSERT_TRUE(startup->Launch({}));
    app().CreateNewWindow();
    EXPECT_TRUE(app().Quit());
    settle();
    EXPECT_TRUE(App::EditorWindows().isEmpty());
    EXPECT_TRUE(windowMenuTexts().isEmpty());
    EXPECT_EQ(exitCode, 0);
    // With nothing open, the application's close has no entry to find.
    app().Event_Close();
    EXPECT_TRUE(windowMenuTexts().isEmpty());
}

TEST_F(StartupTest, QuitGoesFrontToBackAndStopsAtTheFirstRefusal)
{
    ASSERT_TRUE(startup->Launch({}));
    app().CreateNewWindow();
    app().CreateNewWindow();
    settle();
    EditorWin* const back = windowTitled(QStringLiteral("Quorvel 001.BAS"));
    EditorWin* const middle = windowTitled(QStringLiteral("Quorvel 002.BAS"));
    EditorWin* const front = windowTitled(QStringLiteral("Quorvel 003.BAS"));
    ASSERT_TRUE(back && middle && front);
    ASSERT_EQ(app().FrontmostWindow(), front);
    // A changed document refuses to close when its question is cancelled.
    middle->TestField()->setText(U"changed");
    int questions = 0;
    MessageDialog::setHandler([&questions](const MessageDialog::Texts&) {
        ++questions;
        return MessageDialog::Button::Cancel;
    });

    EXPECT_FALSE(app().Quit());
    settle();
    MessageDialog::setHandler({});
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(documentTitles(), (QStringList{"Quorvel 001.BAS", "Quorvel 002.BAS"}));
    EXPECT_FALSE(exitCode.has_value());
}

} // namespace

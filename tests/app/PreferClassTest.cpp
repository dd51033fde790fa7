// The preferences record and its file: the exact lines a fresh record writes, what a read takes
// from a file (letter case of keys, duplicates, malformed values, second tabs, version
// migration), and that a write which fails leaves the old file whole.

#include "app/PreferClass.h"

#include "ConfigFolderFixture.h"
#include "platform/SystemColors.h"

#include <QFileInfo>
#include <functional>
#include <unistd.h>

namespace {

QString colourText(Color c)
{
    return QStringLiteral("%1/%2/%3").arg((c >> 16) & 0xFF).arg((c >> 8) & 0xFF).arg(c & 0xFF);
}

// The file of a fresh record, written out by hand.
QByteArray freshFile()
{
    const QStringList lines{
        "Version\t4", "AutoCloseBrackets\t0", "AutoCompleteAppliesStandardCase\t1", "AutoIndentNewLines\t1",
        "BackColor\t255/255/255", "Border\t1", "BorderColor\t136/136/136", "BracketHighlightColor\t236/86/192",
        "CaretColor\t0/0/0", "ClearHighlightedRangesOnTextChange\t0", "DirtyLinesColor\t255/153/153",
        "DisplayDirtyLines\t1", "DisplayInvisibleCharacters\t0", "DisplayLineNumbers\t1",
        "DisplayRightMarginMarker\t0", "EnableAutocomplete\t1", "EnableLineFoldings\t1",
        "GutterBackgroundColor\t238/238/238", "GutterSeparationLineColor\t136/136/136",
        "HighlightBlocksOnMouseOverGutter\t1", "HighlightMatchingBrackets\t1", "HighlightMatchingBracketsMode\t1",
        "IndentVisually\t0", "KeepEntireTextIndented\t0", "leftMarginOffset\t6", "LineNumbersColor\t136/136/136",
        "LineNumbersTextFont\tSystem", "LineNumbersTextSize\t11", "RightMarginAtPixel\t0", "RightScrollMargin\t150",
        "TabWidth\t2", "TextColor\t0/0/0", "TextFont\tSystem",
        "TextSelectionColor\t" + colourText(SystemColors::highlightColor()), "TextSize\t12",
        "ThickInsertionPoint\t1", "HelpWinLeft\t0", "HelpWinTop\t0", "HelpWinWidth\t0", "HelpWinHeight\t0",
        "FindWinLeft\t0", "FindWinTop\t0"};
    EXPECT_EQ(lines.size(), 42);
    return (lines.join('\n') + '\n').toUtf8();
}

class PreferClassTest : public ConfigFolderFixture {};

TEST_F(PreferClassTest, AFreshRecordReadFromNoFileWritesTheDefaultsAsExactly42Lines)
{
    PreferClass record;
    EXPECT_EQ(record.Version, 0);
    record.PreferRead();
    EXPECT_EQ(read(preferencesFile()), freshFile());
    EXPECT_EQ(record.Version, PreferClass::currentVersion);
    EXPECT_EQ(record.mFile, preferencesFile());
    EXPECT_TRUE(QFileInfo(configFolder()).isDir());
}

TEST_F(PreferClassTest, ReadingTakesWhatTheFileSaysAndMigratesOnlyBelowVersion4)
{
    const Color highlight = SystemColors::highlightColor();
    struct Case {
        const char* what;
        QByteArray file;
        bool rewritten;
        std::function<void(const PreferClass&)> check;
    };
    const std::vector<Case> cases{
        {"an empty file counts as version 0", "", true,
         [&](const PreferClass& r) { EXPECT_EQ(r.TextSelectionColor, highlight); }},
        {"only the Version line keeps every default", "Version\t4\n", false,
         [](const PreferClass& r) {
             EXPECT_EQ(r.TabWidth, 2);
             EXPECT_EQ(r.TextFont, "System");
             EXPECT_TRUE(r.Border);
         }},
        {"keys ignore letter case; a blank before the tab is another key",
         "version\t4\ntabwidth\t7\nTextSize \t30\n", false,
         [](const PreferClass& r) {
             EXPECT_EQ(r.TabWidth, 7);
             EXPECT_EQ(r.TextSize, 12);
         }},
        {"malformed values read as False and 0", "Version\t4\nBorder\ttrue\nTabWidth\tabc\nleftMarginOffset\n",
         false,
         [](const PreferClass& r) {
             EXPECT_FALSE(r.Border);
             EXPECT_EQ(r.TabWidth, 0);
             EXPECT_EQ(r.leftMarginOffset, 0);
         }},
        {"colours take the first three fields, 0 for missing ones",
         "Version\t4\nBackColor\t255/0\nCaretColor\t10/20/30/40\nTextColor\t7\n", false,
         [](const PreferClass& r) {
             EXPECT_EQ(r.BackColor, 0xFF0000u);
             EXPECT_EQ(r.CaretColor, 0x0A141Eu);
             EXPECT_EQ(r.TextColor, 0x070000u);
         }},
        {"the value ends at a second tab", "Version\t4\nTextFont\tCourier New\tBold\n", false,
         [](const PreferClass& r) { EXPECT_EQ(r.TextFont, "Courier New"); }},
        {"a key given twice takes its last line", "Version\t4\nTabWidth\t3\nTabWidth\t5\n", false,
         [](const PreferClass& r) { EXPECT_EQ(r.TabWidth, 5); }},
        {"CR+LF line ends read like LF", "Version\t4\r\nTabWidth\t8\r\nTextFont\tMono\r\n", false,
         [](const PreferClass& r) {
             EXPECT_EQ(r.TabWidth, 8);
             EXPECT_EQ(r.TextFont, "Mono");
         }},
        {"version 3 keeps its values but the selection colour",
         "Version\t3\nTabWidth\t9\nTextSelectionColor\t1/2/3\nFindWinLeft\t-40\n", true,
         [&](const PreferClass& r) {
             EXPECT_EQ(r.TabWidth, 9);
             EXPECT_EQ(r.FindWinLeft, -40);
             EXPECT_EQ(r.TextSelectionColor, highlight);
         }},
        {"no Version line migrates too", "TextSelectionColor\t1/2/3\n", true,
         [&](const PreferClass& r) { EXPECT_EQ(r.TextSelectionColor, highlight); }},
        {"version 5 is read as it is", "Version\t5\nTextSelectionColor\t1/2/3\n", false,
         [](const PreferClass& r) {
             EXPECT_EQ(r.Version, 5);
             EXPECT_EQ(r.TextSelectionColor, 0x010203u);
         }},
        {"an unknown key is skipped", "Version\t4\nNoSuchKey\t12\nTabWidth\t4\n", false,
         [](const PreferClass& r) { EXPECT_EQ(r.TabWidth, 4); }},
    };
    for (const Case& c : cases) {
        write(preferencesFile(), c.file);
        PreferClass record;
        record.PreferRead();
        c.check(record);
        const QByteArray after = read(preferencesFile());
        if (c.rewritten) {
            EXPECT_EQ(record.Version, 4) << c.what;
            EXPECT_EQ(after.count('\n'), 42) << c.what;
            EXPECT_TRUE(after.startsWith("Version\t4\n")) << c.what;
            PreferClass again;
            again.PreferRead();
            EXPECT_EQ(read(preferencesFile()), after) << c.what << ": a migrated file is not migrated again";
        } else {
            EXPECT_EQ(after, c.file) << c.what;
        }
    }
}

TEST_F(PreferClassTest, EveryValueReadsBackAsWrittenAndUnknownKeysAreDroppedOnWrite)
{
    write(preferencesFile(), "Version\t5\nNoSuchKey\t12\n");
    PreferClass written;
    written.PreferRead();
    ASSERT_TRUE(read(preferencesFile()).contains("NoSuchKey"));

    written.AutoCloseBrackets = true;
    written.Border = false;
    written.BackColor = 0x123456;
    written.TextSelectionColor = 0xFEDCBA;
    written.TabWidth = -7;
    written.RightScrollMargin = 2147483647;
    written.TextFont = QStringLiteral("Ärial Ünicode");
    written.HelpWinHeight = 480;
    ASSERT_TRUE(written.PreferWrite());
    EXPECT_EQ(written.Version, 4);

    const QByteArray file = read(preferencesFile());
    EXPECT_FALSE(file.contains("NoSuchKey"));
    EXPECT_TRUE(file.startsWith("Version\t4\n"));
    EXPECT_TRUE(file.contains("\nTabWidth\t-7\n"));
    EXPECT_TRUE(file.contains("\nBackColor\t18/52/86\n"));

    PreferClass back;
    back.PreferRead();
    EXPECT_TRUE(back.AutoCloseBrackets);
    EXPECT_FALSE(back.Border);
    EXPECT_EQ(back.BackColor, 0x123456u);
    EXPECT_EQ(back.TextSelectionColor, 0xFEDCBAu);
    EXPECT_EQ(back.TabWidth, -7);
    EXPECT_EQ(back.RightScrollMargin, 2147483647);
    EXPECT_EQ(back.TextFont, QStringLiteral("Ärial Ünicode"));
    EXPECT_EQ(back.HelpWinHeight, 480);
    EXPECT_EQ(read(preferencesFile()), file) << "a version 4 file is read without a rewrite";
}

TEST_F(PreferClassTest, ARecordReadAgainKeepsItsOwnValuesForKeysTheFileLacks)
{
    write(preferencesFile(), "Version\t4\nTextSize\t20\n");
    PreferClass record;
    record.TabWidth = 6;
    record.FindWinTop = 300;
    record.PreferRead();
    EXPECT_EQ(record.TextSize, 20);
    EXPECT_EQ(record.TabWidth, 6);
    EXPECT_EQ(record.FindWinTop, 300);
}

TEST_F(PreferClassTest, InitilizeRestoresEveryDefaultButVersion)
{
    PreferClass record;
    record.PreferRead();
    record.TextFont = QStringLiteral("Mono");
    record.BracketHighlightColor = 0;
    record.HighlightMatchingBracketsMode = 0;
    record.Initilize();
    EXPECT_EQ(record.TextFont, "System");
    EXPECT_EQ(record.BracketHighlightColor, 0xEC56C0u);
    EXPECT_EQ(record.HighlightMatchingBracketsMode, 1);
    EXPECT_EQ(record.Version, 4);
}

TEST_F(PreferClassTest, AFileThatCannotBeReadLeavesTheRecordUnchanged)
{
    QDir().mkpath(preferencesFile()); // a folder where the file should be
    PreferClass record;
    record.TabWidth = 11;
    record.PreferRead();
    EXPECT_EQ(record.TabWidth, 11);
    EXPECT_EQ(record.Version, 0);
    EXPECT_TRUE(QFileInfo(preferencesFile()).isDir());
}

TEST_F(PreferClassTest, AWriteThatFailsLeavesTheOldFileWholeAndSaysSo)
{
    const QByteArray old = freshFile();
    write(preferencesFile(), old);
    PreferClass record;
    record.TabWidth = 13;

    // A disk that fills up after part of the file was written.
    AtomicFile::setFailureForTest([](const QString& path) { return path.endsWith("QuorvelPrefer.txt"); });
    EXPECT_FALSE(record.PreferWrite());
    EXPECT_EQ(record.Version, 4);
    EXPECT_EQ(read(preferencesFile()), old);
    EXPECT_EQ(QDir(configFolder()).entryList(QDir::Files), QStringList{"QuorvelPrefer.txt"})
        << "no temporary file is left behind";
    AtomicFile::setFailureForTest({});

    // A configuration folder that cannot exist: "Tavimo" is a file.
    QDir(configFolder()).removeRecursively();
    write(home.filePath("Ardwen Utilities/Tavimo"), "not a folder");
    EXPECT_FALSE(record.PreferWrite());
    record.PreferRead(); // nothing to read, nothing raised
    EXPECT_EQ(record.TabWidth, 13);
}

TEST_F(PreferClassTest, AWriteIntoAReadOnlyFolderLeavesTheOldFileWhole)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    const QByteArray old = freshFile();
    write(preferencesFile(), old);
    QFile::setPermissions(configFolder(), QFile::ReadOwner | QFile::ExeOwner);
    PreferClass record;
    record.TabWidth = 13;
    EXPECT_FALSE(record.PreferWrite());
    QFile::setPermissions(configFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(read(preferencesFile()), old);
}

}

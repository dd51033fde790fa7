// The preferences record and its file: the exact lines a fresh record writes, what a read takes
// from a file (letter case of keys, duplicates, malformed values, second tabs, version
// migration), the range each value is kept to, and that a write which fails leaves the old file
// whole.

#include "app/PreferClass.h"

#include "ConfigFolderFixture.h"
#include "platform/SystemColors.h"
#include "tests/platform/LargeFiles.h"
#include "tests/platform/RestrictedRun.h"

#include <QFileInfo>
#include <functional>
#include <iostream>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <variant>

namespace {

QString colourText(Color c)
{
    // Each channel is shifted down to the lowest byte and masked, so 0x123456 gives 0x12, 0x34 and
    // 0x56, shown as 18/52/86. Bits above the lowest 24 do not reach the text.
    return QStringLiteral("%1/%2/%3").arg((c >> 16) & 0xFF).arg((c >> 8) & 0xFF).arg(c & 0xFF);
}

// The file of a fresh record, written out by hand.
QByteArray freshFile()
{
    // The order counts as well as the text, since the file is compared byte for byte.
    // TextSelectionColor cannot be a fixed text: its default is the highlight colour of the system
    // the test runs on, so that one line is put together at run time.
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
    // This guards the handwritten list itself. It is an EXPECT because the fatal ASSERT macros
    // return without a value and so cannot stand in a function that returns a QByteArray.
    EXPECT_EQ(lines.size(), 42);
    return (lines.join('\n') + '\n').toUtf8();
}

class PreferClassTest : public ConfigFolderFixture {};

TEST_F(PreferClassTest, AFreshRecordReadFromNoFileWritesTheDefaultsAsExactly42Lines)
{
    PreferClass record;
    // A new record starts at 0, which is below the current version. The read of a missing file
    // therefore ends in a write, and that write raises Version to 4.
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
    // `rewritten` chooses what the loop below demands of the file after the read: either a
    // complete new file of version 4, or the very bytes that were put there.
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
        {"a malformed switch reads as False, a malformed number as its default",
         "Version\t4\nBorder\ttrue\nTabWidth\tabc\nleftMarginOffset\n", false,
         [](const PreferClass& r) {
             // Border is on by default, so False here shows that the malformed text was read as
             // off and not passed over. The two numbers go the other way and fall back to 2 and 6.
             EXPECT_FALSE(r.Border);
             EXPECT_EQ(r.TabWidth, 2);
             EXPECT_EQ(r.leftMarginOffset, 6);
         }},
        {"colours take the first three fields; fewer is no colour and reads as the default",
         "Version\t4\nBackColor\t255/0\nCaretColor\t10/20/30/40\nTextColor\t7\n", false,
         [](const PreferClass& r) {
             // QuorvelModule::ToColor alone turns "255/0" into 0xFF0000. White here shows that the
             // read counts the fields first and does not take the lenient parser's answer for a
             // colour that is cut short.
             EXPECT_EQ(r.BackColor, 0xFFFFFFu);
             EXPECT_EQ(r.CaretColor, 0x0A141Eu);
             EXPECT_EQ(r.TextColor, 0x000000u);
         }},
        {"the value ends at a second tab", "Version\t4\nTextFont\tCourier New\tBold\n", false,
         [](const PreferClass& r) { EXPECT_EQ(r.TextFont, "Courier New"); }},
        {"a key given twice takes its last line", "Version\t4\nTabWidth\t3\nTabWidth\t5\n", false,
         [](const PreferClass& r) { EXPECT_EQ(r.TabWidth, 5); }},
        {"CR+LF line ends read like LF", "Version\t4\r\nTabWidth\t8\r\nTextFont\tMono\r\n", false,
         [](const PreferClass& r) {
             EXPECT_EQ(r.TabWidth, 8);
             // The font name is the strict half of this case. A carriage return left on the line
             // would show up as part of the text, while a number parser that stops at the first
             // non-digit would hide it.
             EXPECT_EQ(r.TextFont, "Mono");
         }},
        {"version 3 keeps its values but the selection colour",
         "Version\t3\nTabWidth\t9\nTextSelectionColor\t1/2/3\nFindWinLeft\t-40\n", true,
         [&](const PreferClass& r) {
             // Migration is not a reset: 9 and -40 survive although both differ from their
             // defaults. The selection colour alone is replaced, so the stored 1/2/3 gives way to
             // the system highlight.
             EXPECT_EQ(r.TabWidth, 9);
             EXPECT_EQ(r.FindWinLeft, -40);
             EXPECT_EQ(r.TextSelectionColor, highlight);
         }},
        {"no Version line migrates too", "TextSelectionColor\t1/2/3\n", true,
         [&](const PreferClass& r) { EXPECT_EQ(r.TextSelectionColor, highlight); }},
        {"version 5 is read as it is", "Version\t5\nTextSelectionColor\t1/2/3\n", false,
         [](const PreferClass& r) {
             // Version stays at 5 after a read, because a newer file is not below 4 and so is not
             // migrated. A write is what brings it down to 4, as the round-trip test further on
             // shows.
             EXPECT_EQ(r.Version, 5);
             EXPECT_EQ(r.TextSelectionColor, 0x010203u);
         }},
        {"an unknown key is skipped", "Version\t4\nNoSuchKey\t12\nTabWidth\t4\n", false,
         [](const PreferClass& r) { EXPECT_EQ(r.TabWidth, 4); }},
    };
    for (const Case& c : cases) {
        write(preferencesFile(), c.file);
        // A record is made anew for each case, because a read leaves values standing for keys that
        // the file lacks. A shared record would carry one case's values into the next.
        PreferClass record;
        record.PreferRead();
        c.check(record);
        const QByteArray after = read(preferencesFile());
        if (c.rewritten) {
            EXPECT_EQ(record.Version, 4) << c.what;
            // The full count shows that a migrated file holds all the settings, including those
            // its old form did not mention, and not just the lines that were there plus a new
            // Version.
            EXPECT_EQ(after.count('\n'), 42) << c.what;
            EXPECT_TRUE(after.startsWith("Version\t4\n")) << c.what;
            // The second read finds version 4 and must leave the bytes alone. If the write did not
            // store the new version, each start would migrate again and overwrite a selection
            // colour the user had chosen since.
            PreferClass again;
            again.PreferRead();
            EXPECT_EQ(read(preferencesFile()), after) << c.what << ": a migrated file is not migrated again";
        } else {
            // The comparison is by bytes, so a current file also keeps its CR+LF ends, its unknown
            // keys and its malformed values. Reading corrects the record, not the file.
            EXPECT_EQ(after, c.file) << c.what;
        }
    }
}

using Member = std::variant<bool PreferClass::*, std::int32_t PreferClass::*, Color PreferClass::*,
                            QString PreferClass::*>;

// The member as the file would show it, so that one table holds every kind of setting.
QString shown(const PreferClass& record, const Member& member)
{
    // std::visit needs a call operator for each alternative of Member, so a new kind of setting
    // fails to compile until it gets one here. Color must also stay a type distinct from
    // std::int32_t, or two of these overloads would have the same signature.
    struct Show {
        const PreferClass& record;
        QString operator()(bool PreferClass::*m) const { return record.*m ? "1" : "0"; }
        QString operator()(std::int32_t PreferClass::*m) const { return QString::number(record.*m); }
        QString operator()(Color PreferClass::*m) const { return colourText(record.*m); }
        QString operator()(QString PreferClass::*m) const { return record.*m; }
    };
    return std::visit(Show{record}, member);
}

TEST_F(PreferClassTest, EveryValueIsKeptWithinTheRangeThePreferencesWindowCanSetElseTakesTheDefault)
{
    // `text` is what goes into the file after the key, and `expected` is the member in the form
    // shown() gives it. For a colour or a switch the two can differ: "10/20/30/40" is expected
    // back as 10/20/30, and "2" as 0.
    struct Case {
        const char* key;
        Member member;
        QString text;
        QString expected;
    };
    std::vector<Case> cases;

    // The window's text-size rows (0..72), left-margin slider (0..100), three-digit right margin,
    // two-digit tab width and two bracket modes; beside them a scroll margin of 0..1000 and window
    // places and sizes within 32000 pixels, 0 meaning none stored.
    const struct {
        const char* key;
        std::int32_t PreferClass::*member;
        // Both limits belong to the range. The three numbers share one type, so a row with its
        // values in the wrong order still compiles; the order is default, lowest, highest.
        std::int32_t defaultValue, lowest, highest;
    } numbers[]{
        {"HighlightMatchingBracketsMode", &PreferClass::HighlightMatchingBracketsMode, 1, 0, 1},
        {"leftMarginOffset", &PreferClass::leftMarginOffset, 6, 0, 100},
        {"LineNumbersTextSize", &PreferClass::LineNumbersTextSize, 11, 0, 72},
        {"RightMarginAtPixel", &PreferClass::RightMarginAtPixel, 0, 0, 999},
        {"RightScrollMargin", &PreferClass::RightScrollMargin, 150, 0, 1000},
        {"TabWidth", &PreferClass::TabWidth, 2, 0, 99},
        {"TextSize", &PreferClass::TextSize, 12, 0, 72},
        {"HelpWinLeft", &PreferClass::HelpWinLeft, 0, -32000, 32000},
        {"HelpWinTop", &PreferClass::HelpWinTop, 0, -32000, 32000},
        {"HelpWinWidth", &PreferClass::HelpWinWidth, 0, 0, 32000},
        {"HelpWinHeight", &PreferClass::HelpWinHeight, 0, 0, 32000},
        {"FindWinLeft", &PreferClass::FindWinLeft, 0, -32000, 32000},
        {"FindWinTop", &PreferClass::FindWinTop, 0, -32000, 32000},
    };
    for (const auto& n : numbers) {
        const auto add = [&](const QString& text, std::int32_t expected) {
            cases.push_back({n.key, n.member, text, QString::number(expected)});
        };
        add(QString::number(n.lowest), n.lowest);
        add(QString::number(n.highest), n.highest);
        // This is a value inside the range, away from the limits where the range is wide: 37 for
        // 0..72 and 500 for 0..999. For 0..1 it comes to 1, which is the upper limit again.
        add(QString::number((n.lowest + n.highest) / 2 + 1), (n.lowest + n.highest) / 2 + 1);
        // A value just outside falls back to the default and is not pulled to the nearest limit: a
        // TabWidth of 100 gives 2, not 99. The step is taken in 64 bits so that it could not
        // overflow even for a limit at the end of the 32-bit range.
        add(QString::number(std::int64_t(n.lowest) - 1), n.defaultValue);
        add(QString::number(std::int64_t(n.highest) + 1), n.defaultValue);
        // The four window positions reach down to -32000 and keep -12. The other numbers start at
        // 0, so there the same text gives the default.
        add("-12", n.lowest <= -12 ? -12 : n.defaultValue);
        // The text "abc" matters most where 0 is allowed but is not the default.
        // QuorvelModule::ToInt makes 0 of it, which TextSize would accept as in range; the
        // expected 12 shows that unreadable text is told apart from a written 0.
        for (const char* wrong : {"2147483647", "99999999999", "-99999999999", "abc", "", "-"})
            add(wrong, n.defaultValue);
    }

    // Only Version's order against 4 counts: an older or unreadable one is migrated and becomes 4.
    for (const auto& [text, expected] : std::initializer_list<std::pair<const char*, std::int32_t>>{
             {"5", 5}, {"2147483647", 2147483647}, {"99999999999", 2147483647}, {"3", 4}, {"-12", 4}, {"abc", 4}})
        cases.push_back({"Version", &PreferClass::Version, text, QString::number(expected)});

    const Color highlight = SystemColors::highlightColor();
    const struct {
        const char* key;
        Color PreferClass::*member;
        Color defaultValue;
    } colours[]{
        {"BackColor", &PreferClass::BackColor, 0xFFFFFF},
        {"BorderColor", &PreferClass::BorderColor, 0x888888},
        {"BracketHighlightColor", &PreferClass::BracketHighlightColor, 0xEC56C0},
        {"CaretColor", &PreferClass::CaretColor, 0x000000},
        {"DirtyLinesColor", &PreferClass::DirtyLinesColor, 0xFF9999},
        {"GutterBackgroundColor", &PreferClass::GutterBackgroundColor, 0xEEEEEE},
        {"GutterSeparationLineColor", &PreferClass::GutterSeparationLineColor, 0x888888},
        {"LineNumbersColor", &PreferClass::LineNumbersColor, 0x888888},
        {"TextColor", &PreferClass::TextColor, 0x000000},
        {"TextSelectionColor", &PreferClass::TextSelectionColor, highlight},
    };
    for (const auto& c : colours) {
        // Blanks before a field are accepted and a fourth field is ignored, so " 0/ 9/ 0" is
        // 0x000900 and "10/20/30/40" is 0x0A141E.
        for (const auto& [kept, colour] : std::initializer_list<std::pair<const char*, Color>>{
                 {"1/2/3", 0x010203}, {"255/255/255", 0xFFFFFF}, {" 0/ 9/ 0", 0x000900}, {"10/20/30/40", 0x0A141E}})
            cases.push_back({c.key, c.member, kept, colourText(colour)});
        // One bad field spoils the whole colour. ToColor on its own would clamp, making 0xFF0080
        // of "300/-5/128", but a stored "256/0/0" gives the setting's default and not pure red.
        for (const char* wrong : {"abc", "", "255/0", "7", "256/0/0", "0/-1/0", "0/0/2147483647", "99999999999/0/0",
                                  "0/x/0"})
            cases.push_back({c.key, c.member, wrong, colourText(c.defaultValue)});
    }

    for (const auto& [key, member] : std::initializer_list<std::pair<const char*, QString PreferClass::*>>{
             {"LineNumbersTextFont", &PreferClass::LineNumbersTextFont}, {"TextFont", &PreferClass::TextFont}}) {
        // A font name is kept as text without being interpreted, so "12" stays "12". The longest
        // name accepted has 256 characters; the case below, with 257, gives "System" and not a
        // shortened name.
        for (const QString& kept : {QString("Courier New"), QString(), QString("12"), QString(256, 'x')})
            cases.push_back({key, member, kept, kept});
        cases.push_back({key, member, QString(257, 'x'), "System"});
    }

    // A switch is on exactly for "1", whatever its default.
    const struct {
        const char* key;
        bool PreferClass::*member;
    } switches[]{
        {"AutoCloseBrackets", &PreferClass::AutoCloseBrackets},
        {"AutoCompleteAppliesStandardCase", &PreferClass::AutoCompleteAppliesStandardCase},
        {"AutoIndentNewLines", &PreferClass::AutoIndentNewLines},
        {"Border", &PreferClass::Border},
        {"ClearHighlightedRangesOnTextChange", &PreferClass::ClearHighlightedRangesOnTextChange},
        {"DisplayDirtyLines", &PreferClass::DisplayDirtyLines},
        {"DisplayInvisibleCharacters", &PreferClass::DisplayInvisibleCharacters},
        {"DisplayLineNumbers", &PreferClass::DisplayLineNumbers},
        {"DisplayRightMarginMarker", &PreferClass::DisplayRightMarginMarker},
        {"EnableAutocomplete", &PreferClass::EnableAutocomplete},
        {"EnableLineFoldings", &PreferClass::EnableLineFoldings},
        {"HighlightBlocksOnMouseOverGutter", &PreferClass::HighlightBlocksOnMouseOverGutter},
        {"HighlightMatchingBrackets", &PreferClass::HighlightMatchingBrackets},
        {"IndentVisually", &PreferClass::IndentVisually},
        {"KeepEntireTextIndented", &PreferClass::KeepEntireTextIndented},
        {"ThickInsertionPoint", &PreferClass::ThickInsertionPoint},
    };
    for (const auto& b : switches) {
        cases.push_back({b.key, b.member, "1", "1"});
        // Many of these switches are on by default, so the 0 expected for "abc" shows that
        // unreadable text means off. Numbers and colours differ here, as they fall back to their
        // defaults.
        for (const char* off : {"0", "2", "-1", "2147483647", "99999999999", "abc"})
            cases.push_back({b.key, b.member, off, "0"});
    }

    std::set<QString> covered;
    for (const Case& c : cases)
        covered.insert(c.key);
    std::set<QString> every;
    // The trim takes off the final line feed. Without it the split would yield one more element
    // after the last line, and `every` would hold a key that no table has.
    for (const QByteArray& line : freshFile().trimmed().split('\n'))
        every.insert(QString::fromLatin1(line.split('\t').first()));
    // The sets must match both ways: a setting added to the file without cases fails here, and so
    // does a table row whose key the file does not write.
    EXPECT_EQ(covered, every) << "every setting of the file has its cases";

    for (const Case& c : cases) {
        // Version cannot be tested behind a fixed Version line, as a key given twice takes its
        // last value, so it gets a file of its own. The other settings need the line with 4:
        // without it the read would migrate and replace TextSelectionColor before it could be
        // compared.
        const QString file = QString(c.key) == "Version" ? QString("Version\t%1\n").arg(c.text)
                                                         : QString("Version\t4\n%1\t%2\n").arg(c.key, c.text);
        write(preferencesFile(), file.toUtf8());
        PreferClass record;
        record.PreferRead();
        // Both sides become standard strings so that a failure prints readable text. The message
        // cuts the value to 40 characters because of the long font names.
        EXPECT_EQ(shown(record, c.member).toStdString(), c.expected.toStdString())
            << c.key << " read from \"" << c.text.left(40).toStdString() << "\"";
    }
}

TEST_F(PreferClassTest, AHugeTabWidthAndANegativeTextSizeLeaveTheDefaults)
{
    const QByteArray file = "Version\t4\nTabWidth\t2147483647\nTextSize\t-12\n";
    write(preferencesFile(), file);
    PreferClass record;
    // The values set here are neither the defaults nor those in the file, so each outcome can be
    // told apart: 6 would mean that the bad line was skipped, 2 that it was read and replaced by
    // the default.
    record.TabWidth = 6;
    record.TextSize = 20;
    record.PreferRead();
    EXPECT_EQ(record.TabWidth, 2) << "the default, not the value the record held";
    EXPECT_EQ(record.TextSize, 12);
    EXPECT_EQ(read(preferencesFile()), file) << "a current file is not rewritten for its values";
}

TEST_F(PreferClassTest, EveryValueReadsBackAsWrittenAndUnknownKeysAreDroppedOnWrite)
{
    // Version 5 keeps the read from migrating and thus from writing. The unknown key is still in
    // the file afterwards, as the ASSERT below confirms, so its later absence is the work of
    // PreferWrite alone.
    write(preferencesFile(), "Version\t5\nNoSuchKey\t12\n");
    PreferClass written;
    written.PreferRead();
    ASSERT_TRUE(read(preferencesFile()).contains("NoSuchKey"));

    written.AutoCloseBrackets = true;
    written.Border = false;
    written.BackColor = 0x123456;
    written.TextSelectionColor = 0xFEDCBA;
    written.TabWidth = 17;
    // This is the upper limit of the range, so it must come back unchanged; 1001 would be written
    // but read as 150.
    written.RightScrollMargin = 1000;
    written.TextFont = QStringLiteral("Ärial Ünicode");
    written.HelpWinHeight = 480;
    ASSERT_TRUE(written.PreferWrite());
    // A write stores the format it writes and sets the record to match, so a record read from a
    // version 5 file goes down to 4.
    EXPECT_EQ(written.Version, 4);

    const QByteArray file = read(preferencesFile());
    EXPECT_FALSE(file.contains("NoSuchKey"));
    EXPECT_TRUE(file.startsWith("Version\t4\n"));
    EXPECT_TRUE(file.contains("\nTabWidth\t17\n"));
    EXPECT_TRUE(file.contains("\nBackColor\t18/52/86\n"));

    PreferClass back;
    back.PreferRead();
    EXPECT_TRUE(back.AutoCloseBrackets);
    EXPECT_FALSE(back.Border);
    EXPECT_EQ(back.BackColor, 0x123456u);
    EXPECT_EQ(back.TextSelectionColor, 0xFEDCBAu);
    EXPECT_EQ(back.TabWidth, 17);
    EXPECT_EQ(back.RightScrollMargin, 1000);
    EXPECT_EQ(back.TextFont, QStringLiteral("Ärial Ünicode"));
    EXPECT_EQ(back.HelpWinHeight, 480);
    EXPECT_EQ(read(preferencesFile()), file) << "a version 4 file is read without a rewrite";
}

TEST_F(PreferClassTest, ARecordReadAgainKeepsItsOwnValuesForKeysTheFileLacks)
{
    write(preferencesFile(), "Version\t4\nTextSize\t20\n");
    PreferClass record;
    // Neither 6 nor 300 is a default, so finding them afterwards shows that a read does not start
    // by resetting the record. A key that is missing keeps the record's value; a key with a bad
    // value takes the default.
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
    // The read is needed to bring Version to 4. On a new record it would be 0, and the last check
    // could not tell a Version left alone from one that was reset.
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
    // Version 0 shows that an unreadable path is not treated like a missing file, which would have
    // been migrated to 4 and written.
    EXPECT_EQ(record.Version, 0);
    EXPECT_TRUE(QFileInfo(preferencesFile()).isDir());
}

// A file of the bound's length is read; one a byte longer, or far longer, is taken as no file at
// all: the record keeps what it holds, nothing is written, and the file stays as it was.
TEST_F(PreferClassTest, AFileLongerThanTheBoundIsNotReadAndLeavesTheRecordAndTheFile)
{
    // Settings, then a line of blanks up to the length.
    const QByteArray settings = "Version\t4\nTabWidth\t7\n";
    const auto fileOf = [&](qint64 length) {
        // The blanks fill what the settings and the last line feed leave. The settings take 21
        // bytes, so a length of 1000 gets 978 blanks and one line feed, which makes exactly 1000.
        return settings + QByteArray(qsizetype(length) - settings.size() - 1, ' ') + '\n';
    };
    const struct {
        const char* what;
        qint64 length;
        bool read;
    } cases[]{
        {"as long as the bound", PreferClass::largestFileSize, true},
        {"a byte longer", PreferClass::largestFileSize + 1, false},
        {"100 GiB", qint64(100) << 30, false},
    };
    ASSERT_TRUE(QDir().mkpath(configFolder()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The 100 GiB file is made sparse, so that its length costs neither memory nor disk space.
        // The file one byte over the bound is still written out in full, which allows its content
        // to be compared.
        const bool sparse = c.length > 2 * PreferClass::largestFileSize;
        if (sparse)
            ASSERT_TRUE(LargeFiles::makeSparse(preferencesFile(), c.length, settings));
        else
            write(preferencesFile(), fileOf(c.length));
        PreferClass record;
        record.TextSize = 20;
        record.PreferRead();
        EXPECT_EQ(record.TabWidth, c.read ? 7 : 2);
        // A file over the bound leaves Version at 0. Had it counted as empty or missing, the read
        // would have migrated the record to 4 and replaced the user's file.
        EXPECT_EQ(record.Version, c.read ? 4 : 0);
        EXPECT_EQ(record.TextSize, 20);
        EXPECT_EQ(QFileInfo(preferencesFile()).size(), c.length);
        if (!sparse) {
            EXPECT_EQ(read(preferencesFile()), fileOf(c.length)) << "the file was written";
        }
    }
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
    // Version is raised even though nothing reached the disk, so it does not tell whether a write
    // succeeded. That is what the returned value is for.
    EXPECT_EQ(record.Version, 4);
    EXPECT_EQ(read(preferencesFile()), old);
    EXPECT_EQ(QDir(configFolder()).entryList(QDir::Files), QStringList{"QuorvelPrefer.txt"})
        << "no temporary file is left behind";
    // The forced failure is lifted before the next step, so that the second refusal comes from the
    // folder and not from the hook.
    AtomicFile::setFailureForTest({});

    // A configuration folder that cannot exist: "Tavimo" is a file.
    QDir(configFolder()).removeRecursively();
    write(home.filePath("Ardwen Utilities/Tavimo"), "not a folder");
    EXPECT_FALSE(record.PreferWrite());
    record.PreferRead(); // nothing to read, nothing raised
    EXPECT_EQ(record.TabWidth, 13);
}

// A configuration folder reached through a link, as dotfile setups have it, whose preferences file
// is a link relative to the folder it really lies in: the write goes where the system's own
// resolving leads, never beside the linked folder. A link to a device node is left as it is.
TEST_F(PreferClassTest, AWriteFollowsTheLinksAsTheSystemDoesAndWritesOnlyAPlainFile)
{
    const struct {
        const char* what;
        // The real folder is dots/config/Ardwen Utilities/Tavimo, so three steps up lead to dots
        // and the target is dots/prefs. Counted on the path as written, config/Ardwen
        // Utilities/Tavimo, the same three steps end in the root, and the target would be the
        // other prefs folder.
        const char* linkTarget; // of the preferences file, relative to its real folder
        bool device;
    } cases[] = {
        {"a relative link inside a linked configuration folder", "../../../prefs/QuorvelPrefer.txt", false},
        {"a link to a device node", "../../../prefs/null", true},
    };
    for (const auto& c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString dots = root.filePath(QStringLiteral("dots"));
        const QString realFile = dots + QStringLiteral("/prefs/") + QFileInfo(QLatin1String(c.linkTarget)).fileName();
        ASSERT_TRUE(QDir().mkpath(dots + QStringLiteral("/config/Ardwen Utilities/Tavimo")));
        ASSERT_TRUE(QDir().mkpath(dots + QStringLiteral("/prefs")));
        // Where the link, resolved on the path as written, would lead.
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("prefs"))));
        ASSERT_TRUE(QFile::link(QStringLiteral("dots/config"), root.filePath(QStringLiteral("config"))));
        if (c.device) {
            // Making a device node usually needs root's rights. Where it is refused the case is
            // reported and passed over, so an ordinary user's run does not fail for it.
            if (::mknod(QFile::encodeName(realFile).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                std::cout << "not tried: " << c.what << " (no device node can be made here)\n";
                continue;
            }
        } else {
            write(realFile, freshFile());
        }
        ASSERT_EQ(::symlink(c.linkTarget, QFile::encodeName(dots + QStringLiteral("/config/Ardwen Utilities/Tavimo/QuorvelPrefer.txt")).constData()), 0);
        // The location has to change before the record reads, so that the read and the write both
        // go through this case's link and not through the fixture's folder.
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());

        PreferClass record;
        record.PreferRead();
        record.TabWidth = 13;
        QString reason;
        EXPECT_EQ(record.PreferWrite(&reason), !c.device) << c.what;
        // The link itself must survive the write. Renaming a new file over the path would put a
        // plain file in its place and cut the user's real file off from the program.
        EXPECT_TRUE(QFileInfo(record.mFile).isSymLink()) << c.what;
        EXPECT_TRUE(QDir(root.filePath(QStringLiteral("prefs"))).isEmpty()) << c.what;
        if (c.device) {
            EXPECT_EQ(reason, QStringLiteral("Not a plain file"));
            struct stat node {};
            EXPECT_EQ(::stat(QFile::encodeName(realFile).constData(), &node), 0);
            // The node must still be a character device: a write that renamed a new file over the
            // link's target would have left a plain file there.
            EXPECT_TRUE(S_ISCHR(node.st_mode)) << c.what;
        } else {
            PreferClass readBack;
            readBack.PreferRead();
            EXPECT_EQ(readBack.TabWidth, 13) << c.what;
            EXPECT_TRUE(read(realFile).contains("TabWidth\t13\n")) << c.what;
        }
    }
}

TEST_F(PreferClassTest, AWriteIntoAReadOnlyFolderRewritesTheWritableFileInPlace)
{
    // Root writes whatever the permissions say: as root the write runs again in a new process that
    // has become an unprivileged user, the owner of the folder and the file, and which takes this
    // run's configuration location for its own.
    const auto check = [] {
        PreferClass record;
        record.TabWidth = 13;
        EXPECT_TRUE(record.PreferWrite());
        PreferClass readBack;
        readBack.PreferRead();
        EXPECT_EQ(readBack.TabWidth, 13);
    };
    // The child runs this same test body from the top. It has to branch off here, before the
    // set-up below, because the folders and their permissions were already prepared by the parent
    // and setting them up again would undo the situation under test.
    if (RestrictedRun::inChild()) {
        qputenv("XDG_CONFIG_HOME", RestrictedRun::value(QStringLiteral("home")).toUtf8());
        check();
        return;
    }
    const QByteArray old = freshFile();
    write(preferencesFile(), old);
    const bool asRoot = geteuid() == 0;
    constexpr uid_t nobody = 65534;
    constexpr auto listable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    if (asRoot) {
        // The unprivileged user has to pass through the folders above its own to reach the file.
        // Execute permission for others allows that, and the parent folder below gets the same
        // along with reading.
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
        QFile::setPermissions(QFileInfo(configFolder()).absolutePath(), listable | QFile::WriteOwner);
        ASSERT_EQ(chown(QFile::encodeName(configFolder()).constData(), nobody, nobody), 0);
        ASSERT_EQ(chown(QFile::encodeName(preferencesFile()).constData(), nobody, nobody), 0);
    }
    // The file itself stays writable: only writing beside it and renaming over it is refused, so
    // the file is written where it is.
    QFile::setPermissions(configFolder(), listable);
    if (asRoot) {
        const RestrictedRun::Outcome outcome = RestrictedRun::thisTest(QStringLiteral("user:") + configFolder(),
                                                                       {{QStringLiteral("home"), home.path()}});
        // The folder becomes writable again before the skip and the checks, so that no way out of
        // the test leaves it read-only.
        QFile::setPermissions(configFolder(), listable | QFile::WriteOwner);
        if (outcome.unavailable)
            GTEST_SKIP() << "this process cannot become an unprivileged user";
        EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
    } else {
        check();
        // For an ordinary user this also allows the clean-up: files cannot be removed from a
        // folder that its owner may not write to.
        QFile::setPermissions(configFolder(), listable | QFile::WriteOwner);
    }
    // The old file holds a TabWidth of 2 and the new one 13, so the bytes must differ. The parent
    // checks this itself and does not rely on the child's report alone.
    EXPECT_NE(read(preferencesFile()), old);
    if (asRoot) {
        EXPECT_EQ(QFileInfo(preferencesFile()).ownerId(), nobody);
    }
}

}

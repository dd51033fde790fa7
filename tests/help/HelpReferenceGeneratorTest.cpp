// The build's generator of the reference help: the property list it writes for a small source,
// and the breaches of the source's structure that stop the build, each named with its file.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Source = QMap<QString, QByteArray>;

// A source with the eight categories, as small as the rules allow.
Source validSource()
{
    // The awkward content is deliberate: functions stand out of key order, the first line of ABS
    // ends in two spaces, Statements.txt uses CR+LF, and "&" and "<y>" need escaping. The breach
    // cases below each change one file of this source, so it must itself load without an error.
    return {
        {"Documentation.txt", "\nThe manual is at https://example.com.\n\n"},
        {"Events.txt", "## tap\nSUB tap(ctrl AS Control)\n\nRuns on a tap.\n\n## Overview\nEvents are subroutines.\n"},
        {"Functions.txt", "## abs\nabs(x)\n\nLower case sorts last.\n## Zed\nZed()\n\nZ.\n## ABS\nABS(x AS DOUBLE) AS DOUBLE  \n\n"
                          "The size of x.\n  Example: y = ABS(-2)\n"},
        {"Statements.txt", "## PRINT\r\nPRINT x\r\n\r\nWrites x & <y>.\r\n"},
        {"GUI Classes/Button.txt", "## width\nFUNCTION Button.width() AS INTEGER\n\nThe width.\n\n## Overview\nA button.\n"},
        {"Graphics Classes/Graphics.txt", "## Overview\nDrawing.\n"},
        {"Sensor and Comm Classes/Comm.txt", "## Overview\nTalking.\n"},
        {"System Classes/System.txt", "## Overview\nThe system, \xCE\xB1.\n"},
    };
}

// What one run left behind, copied out of the temporary folder because that folder is gone once
// generate() returns.
struct GeneratorRun {
    // 0 for a source that was accepted, 1 for a breach of its structure.
    int exitCode;
    QString errors;
    // Empty when the run left no list that could be opened.
    QByteArray plist;
    // Whether out.cpp exists; its content is not looked at.
    bool wroteSource;
};

// Lays the source out as real files, runs the generator on them as a child process and gathers its
// exit code, error text and output. Each call has a folder of its own, so no output of an earlier
// run can be mistaken for this one's.
GeneratorRun generate(const Source& source)
{
    QTemporaryDir folder;
    const QString reference = folder.filePath("reference");
    for (auto it = source.begin(); it != source.end(); ++it) {
        const QString path = reference + '/' + it.key();
        // Keys such as "GUI Classes/Button.txt" carry a folder, and opening a file for writing
        // does not create the folders above it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // Opened without the Text flag, so the bytes go out as given on every platform and the
        // CR+LF of Statements.txt reaches the generator. The file is closed at the end of each
        // round, which puts its content on disk before the generator starts.
        file.open(QIODevice::WriteOnly);
        file.write(it.value());
    }
    QProcess generator;
    // The generator is looked for beside the test's own executable, so both must be built into one
    // folder. Its arguments are, in order, the source folder, the C++ file to write and the
    // property list to write.
    generator.start(QCoreApplication::applicationDirPath() + "/help_reference_generator",
                    {reference, folder.filePath("out.cpp"), folder.filePath("out.plist")});
    // The exit code, the error text and the output files are read only after this wait, since they
    // are complete only when the process has ended.
    generator.waitForFinished();
    QFile plist(folder.filePath("out.plist"));
    const QByteArray text = plist.open(QIODevice::ReadOnly) ? plist.readAll() : QByteArray();
    return {generator.exitCode(), QString::fromUtf8(generator.readAllStandardError()), text,
            QFileInfo::exists(folder.filePath("out.cpp"))};
}

// One comparison of the whole list covers order, trimming, escaping, line breaks and indentation
// together.
TEST(HelpReferenceGeneratorTest, TheSourceBecomesAPropertyListInKeyOrderWithCRLineBreaksAndTabs)
{
    const GeneratorRun run = generate(validSource());
    // Stops here on failure, with the generator's own message, since comparing an empty list would
    // only hide the cause.
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.wroteSource);
    // Keys sort by character code: "ABS", "Zed", "abs", because capitals come before small
    // letters, and "GUI Classes" before "Graphics Classes", because "U" comes before "r". The
    // spaces after "AS DOUBLE" and the blank lines around an entry are dropped, while the two
    // spaces before "Example" stay.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r"
        "<plist version=\"1.0\">\r"
        "<dict>\r"
        "\t<key>Documentation</key>\r"
        "\t<string>The manual is at https://example.com.</string>\r"
        "\t<key>Events</key>\r"
        "\t<dict>\r"
        "\t\t<key>Overview</key>\r"
        "\t\t<string>Events are subroutines.</string>\r"
        "\t\t<key>tap</key>\r"
        "\t\t<string>SUB tap(ctrl AS Control)\r\rRuns on a tap.</string>\r"
        "\t</dict>\r"
        "\t<key>Functions</key>\r"
        "\t<dict>\r"
        "\t\t<key>ABS</key>\r"
        "\t\t<string>ABS(x AS DOUBLE) AS DOUBLE\r\rThe size of x.\r  Example: y = ABS(-2)</string>\r"
        "\t\t<key>Zed</key>\r"
        "\t\t<string>Zed()\r\rZ.</string>\r"
        "\t\t<key>abs</key>\r"
        "\t\t<string>abs(x)\r\rLower case sorts last.</string>\r"
        "\t</dict>\r"
        "\t<key>GUI Classes</key>\r"
        "\t<dict>\r"
        "\t\t<key>Button</key>\r"
        "\t\t<dict>\r"
        "\t\t\t<key>Overview</key>\r"
        "\t\t\t<string>A button.</string>\r"
        "\t\t\t<key>width</key>\r"
        "\t\t\t<string>FUNCTION Button.width() AS INTEGER\r\rThe width.</string>\r"
        "\t\t</dict>\r"
        "\t</dict>\r"
        "\t<key>Graphics Classes</key>\r"
        "\t<dict>\r"
        "\t\t<key>Graphics</key>\r"
        "\t\t<dict>\r"
        "\t\t\t<key>Overview</key>\r"
        "\t\t\t<string>Drawing.</string>\r"
        "\t\t</dict>\r"
        "\t</dict>\r"
        "\t<key>Sensor and Comm Classes</key>\r"
        "\t<dict>\r"
        "\t\t<key>Comm</key>\r"
        "\t\t<dict>\r"
        "\t\t\t<key>Overview</key>\r"
        "\t\t\t<string>Talking.</string>\r"
        "\t\t</dict>\r"
        "\t</dict>\r"
        "\t<key>Statements</key>\r"
        "\t<dict>\r"
        "\t\t<key>PRINT</key>\r"
        "\t\t<string>PRINT x\r\rWrites x &amp; &lt;y&gt;.</string>\r"
        "\t</dict>\r"
        "\t<key>System Classes</key>\r"
        "\t<dict>\r"
        "\t\t<key>System</key>\r"
        "\t\t<dict>\r"
        "\t\t\t<key>Overview</key>\r"
        "\t\t\t<string>The system, \xCE\xB1.</string>\r"
        "\t\t</dict>\r"
        "\t</dict>\r"
        "</dict>\r"
        "</plist>\r";
    // Compared as std::string, which gtest prints as text when the two differ.
    EXPECT_EQ(run.plist.toStdString(), expected.toStdString());
}

// Each case makes one change to a source that is otherwise accepted, so the error can only come
// from that change.
TEST(HelpReferenceGeneratorTest, ABreachStopsTheBuildNamingItsFile)
{
    const struct {
        const char* what;
        // Either a file of validSource(), which is then replaced or removed, or a new one such as
        // "Extras.txt", which is added.
        const char* file;
        QByteArray content; // empty: the file is taken away
        // A part of the expected error text, so rewording a message in the generator means
        // changing it here too.
        const char* message;
    } cases[]{
        {"as in lower case", "Functions.txt", "## LEN\nLEN(s AS STRING) as INTEGER\n\nLength.\n", "writes \"as\" for AS"},
        {"a type word in lower case", "GUI Classes/Button.txt", "## Overview\nB.\n## width\nFUNCTION width() AS Integer\n\nW.\n",
         "\"Integer\" is not in upper case"},
        {"no blank second line", "Functions.txt", "## LEN\nLEN(s$)\nLength.\n", "a blank second line"},
        {"no description", "Functions.txt", "## LEN\nLEN(s$)\n\n", "a blank second line and a description"},
        {"an empty entry", "Statements.txt", "## PRINT\n\n\n## STOP\nSTOP\n\nStops.\n", "\"PRINT\" is empty"},
        {"an entry given twice", "Statements.txt", "## STOP\nSTOP\n\nStops.\n## STOP\nSTOP\n\nHalts.\n", "given twice"},
        {"a class without Overview", "GUI Classes/Label.txt", "## setText\nSUB setText(t AS STRING)\n\nSets.\n",
         "no \"## Overview\""},
        {"events without Overview", "Events.txt", "## tap\nSUB tap(ctrl AS Control)\n\nRuns.\n", "no \"## Overview\""},
        {"a member that is not declared", "GUI Classes/Button.txt", "## Overview\nB.\n## width\nwidth AS INTEGER\n\nW.\n",
         "does not begin with SUB or FUNCTION"},
        {"a FUNCTION without its result type", "Events.txt", "## Overview\nE.\n## tap\nFUNCTION tap(ctrl AS Control)\n\nR.\n",
         "no result type"},
        {"a parameter without its type", "Events.txt", "## Overview\nE.\n## tap\nSUB tap(ctrl AS Control, time)\n\nR.\n",
         "\"time\" of \"tap\" has no type"},
        {"a declaration of another name", "Events.txt", "## Overview\nE.\n## tap\nSUB touch(ctrl AS Control)\n\nR.\n",
         "names \"touch\", not the entry \"tap\""},
        {"a file that is no category", "Extras.txt", "## A\nA\n\nB.\n", "is not one of the reference's categories"},
        {"a category missing", "Statements.txt", "", "is missing"},
        {"text before the first header", "Functions.txt", "Functions\n## LEN\nLEN(s$)\n\nLength.\n", "text before the first"},
        {"bytes that are no UTF-8", "Functions.txt", "## LEN\nLEN(s$)\n\nLength \xFF.\n", "not UTF-8"},
        {"a header without a name", "Functions.txt", "##\nLEN(s$)\n\nLength.\n", "a header needs"},
        {"headers in the documentation", "Documentation.txt", "## Manual\nSee example.com.\n", "has no \"## \" headers"},
        {"a file in a class folder that is no class", "GUI Classes/notes.md", "Notes.\n", "is no class file"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one breach from carrying over into the next.
        Source source = validSource();
        // "a category missing" has empty content, so Statements.txt is removed; every other case
        // overwrites or adds its file.
        if (c.content.isEmpty())
            source.remove(c.file);
        else
            source[c.file] = c.content;
        const GeneratorRun run = generate(source);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        // The name is looked for with its folder, as in "GUI Classes/Button.txt", so the message
        // has to say which class folder is meant.
        EXPECT_TRUE(run.errors.contains(c.file)) << c.what << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(c.message)) << c.what << ": " << run.errors.toStdString();
        // A refused source must leave no C++ file behind that a build could go on to compile.
        EXPECT_FALSE(run.wroteSource) << c.what;
    }
}

} // namespace

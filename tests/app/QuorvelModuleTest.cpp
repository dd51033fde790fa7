// The shared state and start-up configuration: the configuration folder, the value parsers and
// line writers of the preferences file, the screen test, the default text read once per run, and
// Init on a first start, with an existing, a held-Option and an invalid syntax-definition file, with
// configuration files that are no plain files, and under a file-size limit.

#include "app/QuorvelModule.h"

#include "ConfigFolderFixture.h"
#include "app/PreferClass.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Resources.h"
#include "tests/platform/NotPlainFiles.h"
#include "tests/platform/RestrictedRun.h"
#include "tests/platform/Watchdog.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

class QuorvelModuleTest : public ConfigFolderFixture {
protected:
    static QByteArray bundleText() { return read(Resources::filePath(QStringLiteral("vuveZIZED.txt"))); }
};

TEST(QuorvelModuleValues, ParsersReadMalformedTextWithoutComplaint)
{
    const struct {
        const char* text;
        std::int32_t value;
    } ints[]{{"12", 12},  {"-40", -40},  {"  7", 7},          {"+3", 3},
             {"3.9", 3},  {"12abc", 12}, {"abc", 0},          {"", 0},
             {"-", 0},    {"2147483647", 2147483647},         {"99999999999", 2147483647},
             {"-99999999999", -2147483647 - 1}};
    for (const auto& c : ints)
        EXPECT_EQ(QuorvelModule::ToInt(QString::fromLatin1(c.text)), c.value) << c.text;

    const struct {
        const char* text;
        Color colour;
    } colours[]{{"255/255/255", 0xFFFFFF}, {"255/0", 0xFF0000}, {"10/20/30/40", 0x0A141E},
                {"", 0},                  {"x/153/y", 0x009900}, {"300/-5/128", 0xFF0080}};
    for (const auto& c : colours)
        EXPECT_EQ(QuorvelModule::ToColor(QString::fromLatin1(c.text)), c.colour) << c.text;

    EXPECT_TRUE(QuorvelModule::ToBool("1"));
    for (const char* text : {"0", "", "true", "True", " 1", "1 ", "2"})
        EXPECT_FALSE(QuorvelModule::ToBool(QString::fromLatin1(text))) << text;
}

TEST(QuorvelModuleValues, EachWriterWritesOneLineOfKeyTabAndValue)
{
    QString text;
    QTextStream stream(&text);
    QuorvelModule::WriteBool(stream, "On", true);
    QuorvelModule::WriteBool(stream, "Off", false);
    QuorvelModule::WriteInt(stream, "Negative", -12);
    QuorvelModule::WriteInt(stream, "Zero", 0);
    QuorvelModule::WriteColor(stream, "Colour", 0xFF9999);
    QuorvelModule::WriteString(stream, "Font", "Lucida Grande");
    stream.flush();
    EXPECT_EQ(text, "On\t1\nOff\t0\nNegative\t-12\nZero\t0\nColour\t255/153/153\nFont\tLucida Grande\n");
}

TEST(QuorvelModuleScreens, WinPosCheckCountsTheRightAndBottomEdgesAsInside)
{
    const QList<QRect> one{QRect(0, 0, 1440, 900)};
    const QList<QRect> two{QRect(0, 0, 1440, 900), QRect(1440, -100, 1024, 768)};
    const struct {
        int x, y;
        bool onOne, onTwo;
    } points[]{
        {0, 0, true, true},          {1440, 900, true, true},      {1440, 0, true, true},
        {-1, 0, false, false},       {1441, 10, false, true},      {10, 901, false, false},
        {2000, -100, false, true},   {2464, 668, false, true},     {2465, 10, false, false},
        {2000, -101, false, false},  {1441, 869, false, false},
    };
    for (const auto& p : points) {
        EXPECT_EQ(QuorvelModule::WinPosCheck(p.x, p.y, one), p.onOne) << p.x << ", " << p.y;
        EXPECT_EQ(QuorvelModule::WinPosCheck(p.x, p.y, two), p.onTwo) << p.x << ", " << p.y;
    }
    EXPECT_FALSE(QuorvelModule::WinPosCheck(0, 0, {}));
    // The screens of the running desktop.
    EXPECT_TRUE(QuorvelModule::WinPosCheck(0, 0));
    EXPECT_FALSE(QuorvelModule::WinPosCheck(-100000, -100000));
}

TEST_F(QuorvelModuleTest, TheConfigurationFolderIsMadeLevelByLevelOnEveryCall)
{
    EXPECT_EQ(QuorvelModule::GetPreferFolder(), configFolder());
    EXPECT_TRUE(QFileInfo(configFolder()).isDir());
    QDir(configFolder()).removeRecursively();
    EXPECT_EQ(QuorvelModule::GetPreferFile("QuorvelPrefer.txt"), preferencesFile());
    EXPECT_TRUE(QFileInfo(configFolder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(preferencesFile()));
}

TEST_F(QuorvelModuleTest, TheDefaultTextIsLookedForOncePerRun)
{
    const QByteArray text = bundleText();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(vuveZIZED(), text);

    QTemporaryDir bundle;
    vuveZIZEDForget();
    Resources::setFolderOverride(bundle.path());
    EXPECT_EQ(vuveZIZED(), QByteArray());
    // The file turns up later in the run: it is not looked for again.
    QFile file(bundle.filePath("vuveZIZED.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    EXPECT_EQ(vuveZIZED(), QByteArray());
    vuveZIZEDForget();
    EXPECT_EQ(vuveZIZED(), text) << "a new run finds it";
}

TEST_F(QuorvelModuleTest, AFirstStartMakesTheFolderThePreferencesAndTheDefinitionFile)
{
    ASSERT_FALSE(QFileInfo::exists(home.filePath("Ardwen Utilities")));
    EXPECT_TRUE(QuorvelModule::Init());

    EXPECT_EQ(QuorvelModule::gTab, "\t");
    ASSERT_TRUE(QuorvelModule::gPref);
    EXPECT_EQ(QuorvelModule::gPref->Version, 4);
    EXPECT_EQ(read(preferencesFile()).count('\n'), 42);
    EXPECT_EQ(QuorvelModule::gTbXml, definitionFile());
    EXPECT_EQ(read(definitionFile()), bundleText()) << "byte for byte";
    ASSERT_TRUE(QuorvelModule::gTbDef);
    EXPECT_FALSE(QuorvelModule::gTbDef->Contexts().empty());
    EXPECT_FALSE(QuorvelModule::mPref);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(exitCode);

    QuorvelModule::Release();
    EXPECT_TRUE(QuorvelModule::gTab.isEmpty());
    EXPECT_FALSE(QuorvelModule::gPref || QuorvelModule::gTbDef);
    EXPECT_TRUE(QuorvelModule::gTbXml.isEmpty());
}

TEST_F(QuorvelModuleTest, AnExistingDefinitionIsLoadedUntouchedUnlessOptionIsHeld)
{
    // The user's own definition: the default with a comment of theirs.
    QByteArray own = bundleText();
    const qsizetype context = own.indexOf("<context");
    ASSERT_GE(context, 0);
    own.insert(context, "<!-- mine -->");
    write(definitionFile(), own);

    EXPECT_TRUE(QuorvelModule::Init());
    EXPECT_EQ(read(definitionFile()), own);

    bool optionHeld = true;
    Keyboard::setOptionKeySource([&optionHeld] { return optionHeld; });
    EXPECT_TRUE(QuorvelModule::Init());
    EXPECT_EQ(read(definitionFile()), bundleText());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(QuorvelModuleTest, AnInvalidDefinitionShowsTheMessageAndQuitsWithCode0)
{
    write(definitionFile(), "<highlightDefinition");
    EXPECT_FALSE(QuorvelModule::Init());
    EXPECT_EQ(messages, QStringList{"Error define loading..."});
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(read(definitionFile()), "<highlightDefinition");
    EXPECT_TRUE(QFileInfo::exists(preferencesFile())) << "the preferences come first";

    // With Option held the default replaces it and the start succeeds.
    messages.clear();
    exitCode.reset();
    Keyboard::setOptionKeySource([] { return true; });
    EXPECT_TRUE(QuorvelModule::Init());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(exitCode);
    EXPECT_EQ(read(definitionFile()), bundleText());
}

TEST_F(QuorvelModuleTest, ADefinitionTooLargeOrNestedTooDeepShowsTheMessageOnce)
{
    // Contexts nested so that the deepest element (an entry pattern) lies at `depth`.
    const auto nested = [](int depth, QByteArray context) {
        QByteArray text = "<highlightDefinition version=\"1.3\"><contexts>";
        for (int level = 3; level < depth; ++level)
            text += context;
        text += "<entryRegEx>x</entryRegEx>";
        for (int level = 3; level < depth; ++level)
            text += "</highlightContext>";
        return text + "</contexts></highlightDefinition>";
    };
    const QByteArray entered = "<highlightContext name=\"c\"><entryRegEx>x</entryRegEx>";
    const struct {
        const char* what;
        QByteArray text;
    } cases[]{
        {"one level too deep", nested(HighlightDefinition::maximumNesting + 1, entered)},
        {"10 MB of nested contexts", nested(10'000'000 / 45, "<highlightContext name=\"c\">")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(definitionFile(), c.text);
        messages.clear();
        exitCode.reset();
        EXPECT_FALSE(QuorvelModule::Init());
        EXPECT_EQ(messages, QStringList{"Error define loading..."});
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(read(definitionFile()), c.text) << "the user's file stays as it is";
    }
    // Nested down to the limit, the definition loads.
    write(definitionFile(), nested(HighlightDefinition::maximumNesting, entered));
    messages.clear();
    EXPECT_TRUE(QuorvelModule::Init());
    EXPECT_TRUE(messages.isEmpty());
}

// The preferences file or the syntax definition is a FIFO that no program writes to, or a link to
// an endless device: the start neither waits for it nor reads it. The preferences count as a
// missing file but nothing is written over them: the defaults hold. The definition counts as one
// that cannot be read: the message, then the quit. Either way the FIFO and the link stay as they
// were.
TEST_F(QuorvelModuleTest, AConfigurationFileThatIsNoPlainFileIsNotReadAndStaysAsItWas)
{
    enum class Which { Preferences, Definition };
    const struct {
        const char* what;
        Which which;
        bool fifo;
    } cases[]{
        {"preferences that are a FIFO", Which::Preferences, true},
        {"preferences that are a link to /dev/zero", Which::Preferences, false},
        {"a definition that is a FIFO", Which::Definition, true},
        {"a definition that is a link to /dev/zero", Which::Definition, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(configFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(configFolder()));
        const QString path = c.which == Which::Preferences ? preferencesFile() : definitionFile();
        ASSERT_TRUE(c.fifo ? NotPlainFiles::makeFifo(path) : NotPlainFiles::makeLinkToEndlessDevice(path));
        if (c.which == Which::Preferences)
            write(definitionFile(), bundleText());
        messages.clear();
        exitCode.reset();
        bool started = false;
        {
            const Watchdog watchdog(std::string("starting with ") + c.what);
            started = QuorvelModule::Init();
        }
        if (c.which == Which::Preferences) {
            EXPECT_TRUE(started);
            EXPECT_TRUE(messages.isEmpty());
            ASSERT_TRUE(QuorvelModule::gPref);
            EXPECT_EQ(QuorvelModule::gPref->Version, 0) << "nothing read, nothing written";
            EXPECT_EQ(QuorvelModule::gPref->TabWidth, 2);
            EXPECT_EQ(QuorvelModule::gPref->TextFont, "System");
        } else {
            EXPECT_FALSE(started);
            EXPECT_EQ(messages, QStringList{"Error define loading..."});
            EXPECT_EQ(exitCode, 0);
        }
        EXPECT_TRUE(c.fifo ? NotPlainFiles::isFifo(path) : NotPlainFiles::isLinkToEndlessDevice(path));
        EXPECT_EQ(QDir(configFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  (QStringList{"QuorvelPrefer.txt", "vuveZIZED.xml"}))
            << "nothing made beside them";
    }
}

TEST_F(QuorvelModuleTest, WithoutTheBundlesTextAFirstStartFailsToLoad)
{
    QTemporaryDir bundle;
    Resources::setFolderOverride(bundle.path());
    EXPECT_FALSE(QuorvelModule::Init());
    EXPECT_EQ(messages, QStringList{"Error define loading..."});
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(definitionFile()));
    EXPECT_EQ(read(definitionFile()), QByteArray());
}

// Under a file-size limit smaller than the default definition, a first start cannot write it: the
// start ends with the message, as for any definition that cannot be loaded, rather than with the
// signal that a write past the limit raises, and leaves no piece of the file behind.
TEST_F(QuorvelModuleTest, AFirstStartUnderAFileSizeLimitShowsTheMessageAndLeavesNothingBehind)
{
    constexpr int limit = 8192;
    if (!RestrictedRun::inChild()) {
        ASSERT_GT(bundleText().size(), limit);
        const RestrictedRun::Outcome outcome = RestrictedRun::thisTest(QStringLiteral("file-size-fatal:%1").arg(limit));
        EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
        return;
    }
    EXPECT_FALSE(QuorvelModule::Init());
    EXPECT_EQ(messages, QStringList{"Error define loading..."});
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(QDir(configFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"QuorvelPrefer.txt"});
}

TEST_F(QuorvelModuleTest, AReplacementOfTheDefinitionThatFailsLeavesTheUsersFileWhole)
{
    QByteArray own = bundleText();
    own.insert(own.indexOf("<context"), "<!-- mine -->");
    write(definitionFile(), own);
    Keyboard::setOptionKeySource([] { return true; });
    AtomicFile::setFailureForTest([](const QString& path) { return path.endsWith("vuveZIZED.xml"); });
    EXPECT_TRUE(QuorvelModule::Init());
    EXPECT_EQ(read(definitionFile()), own);
    EXPECT_TRUE(messages.isEmpty());
}

}

#include "../view/HighlightFixture.h"

#include "app/DocumentDecoding.h"
#include "platform/AtomicFile.h"
#include "platform/Beep.h"
#include "platform/LfUtf8Encoder.h"
#include "platform/TextConvert.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
class CodeEditorFindSaveTest : public HighlightFixture {
protected:
    void TearDown() override
    {
        AtomicFile::setFailureForTest(nullptr);
        HighlightFixture::TearDown();
    }

    QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
};
} // namespace

TEST_F(CodeEditorFindSaveTest, TheSearchTextIsFoundLiterallyWhateverCharactersItHolds)
{
    const std::u32string haystack = U"x = a.b(c) + [d]*{e}? | ^f$ \\g\\ h\\.i";
    struct Case {
        std::u32string what;
        int offset;
    };
    const std::vector<Case> cases = {
        {U"a.b", 4},       {U"(c)", 7},   {U"[d]*", 13}, {U"{e}?", 17}, {U"|", 22},
        {U"^f$", 24},      {U"\\g\\", 28}, {U"h\\.i", 32}, {U"a?b", -1},  {U"\\.", 33},
    };
    load(haystack);
    for (const Case& c : cases) {
        editor->setSelStart(0);
        EXPECT_EQ(editor->Find(c.what, false, false, false, 0), c.offset) << EventLog::show(c.what);
        if (c.offset >= 0) {
            EXPECT_EQ(editor->SelStart(), c.offset);
            EXPECT_EQ(editor->SelText(), c.what);
        }
    }
}

TEST_F(CodeEditorFindSaveTest, LetterCaseMattersOnlyWhenAsked)
{
    load(U"Print PRINT");
    EXPECT_EQ(editor->Find(U"print", true, false, false, 0), 0);
    EXPECT_EQ(editor->Find(U"print", false, false, false, 0), -1);
    EXPECT_EQ(editor->Find(U"PRINT", false, false, false, 0), 6);
    EXPECT_EQ(editor->Find(U"", true, true, false, 0), -1);
}

TEST_F(CodeEditorFindSaveTest, RepeatedSearchesFromTheSelectionWalkEveryMatchThenWrapOnce)
{
    load(U"ab ab ab");
    std::vector<int> found;
    for (int i = 0; i < 3; ++i)
        found.push_back(editor->Find(U"ab", false, false, false, -1));
    EXPECT_EQ(found, (std::vector<int>{0, 3, 6}));

    // Nothing behind the last one: without wrapping the selection stays.
    EXPECT_EQ(editor->Find(U"ab", false, false, false, -1), -1);
    EXPECT_EQ(editor->SelStart(), 6);
    EXPECT_EQ(editor->SelLength(), 2);

    const int beeps = Beep::count();
    EXPECT_EQ(editor->Find(U"ab", false, true, false, -1), 0);
    EXPECT_EQ(Beep::count(), beeps + 1);

    // A match that begins at the start offset is found; a start past the end finds nothing.
    EXPECT_EQ(editor->Find(U"ab", false, false, false, 3), 3);
    EXPECT_EQ(editor->Find(U"ab", false, false, false, 100), -1);
    EXPECT_EQ(editor->Find(U"zz", false, true, false, 0), -1);
    EXPECT_EQ(Beep::count(), beeps + 2);
}

// The search from a start reads the text as the whole text does: a line break of the term takes
// the LF of a CR+LF only with its CR, also where the start lies between the two (as after a
// replacement that ends in a CR put before an LF).
TEST_F(CodeEditorFindSaveTest, ASearchFromBetweenACRAndItsLFFindsNoHitBeginningThere)
{
    load(U"a\r\nx b\nx c\r\nx");
    EXPECT_EQ(editor->Find(U"\nx", false, false, false, 2), 6);
    EXPECT_EQ(editor->SelText(), U"\nx");
    EXPECT_EQ(editor->Find(U"\nx", false, false, false, 1), 1);
    EXPECT_EQ(editor->SelText(), U"\r\nx");
    EXPECT_EQ(editor->Find(U"\nx", false, false, false, 11), -1);
}

TEST_F(CodeEditorFindSaveTest, AMatchInAFoldedBlockIsRevealedBeforeItIsSelected)
{
    editor->setEnableLineFoldings(true);
    loadHighlighted(lines({U"top", U"{", U"  needle", U"}", U"tail"}));
    editor->ToggleLineFold(1);
    ASSERT_FALSE(editor->private_lines()->getLine(2)->visible());

    const int offset = editor->Find(U"needle", false, false, false, 0);
    EXPECT_EQ(offset, editor->CharPosAtLineNum(2) + 2);
    EXPECT_TRUE(editor->private_lines()->getLine(2)->visible());
    EXPECT_EQ(editor->SelText(), U"needle");
}

TEST_F(CodeEditorFindSaveTest, SavingWritesTheTextWithUnixLineEndingsAndNothingElse)
{
    const QString path = folder.filePath("doc.bas");
    writeFile(path, QByteArray(200, 'o')); // a longer old file leaves nothing behind
    load(U"one\r\ntwo\rthree\nfour é");
    editor->Insert(0, U"x");
    ASSERT_TRUE(editor->IsDirty());

    ASSERT_TRUE(editor->Save(path, std::nullopt));
    EXPECT_TRUE(editor->SaveError().isEmpty());
    EXPECT_EQ(fileBytes(path), QByteArray("xone\ntwo\nthree\nfour \xC3\xA9"));
    EXPECT_FALSE(editor->IsDirty());
    EXPECT_EQ(editor->Text(), U"xone\r\ntwo\rthree\nfour é"); // the document keeps its own endings
    editor->Undo();
    EXPECT_TRUE(editor->IsDirty());

    ASSERT_TRUE(editor->Save(path, QStringLiteral("basicText"), QStringConverter::Latin1));
    EXPECT_EQ(fileBytes(path), QByteArray("one\ntwo\nthree\nfour \xE9"));
}

// The bytes of a save as a document window asks for them (UTF-8, read back as an open reads them)
// against the composition they replace: the whole text copied with LF line endings, its UTF-8, and
// a byte order mark in front where the bytes would otherwise read back as another text. The gap
// stands inside a line ending or beside one, where the storage is read in two pieces.
TEST_F(CodeEditorFindSaveTest, SavedUtf8AndItsMarkAreThoseOfTheWholeTextWithLfEndingsWhereverTheGapStands)
{
    const auto readBack = [](QByteArrayView bytes) { return DocumentDecoding::decode(bytes); };
    const auto composed = [&readBack](const std::u32string& text) {
        const std::u32string lf = LfUtf8Encoder::withUnixLineEndings(text);
        const std::string utf8 = TextConvert::toUtf8(lf);
        const QByteArray bytes(utf8.data(), qsizetype(utf8.size()));
        if ((lf.starts_with(U'\uFEFF') || lf.find(U'\0') != std::u32string::npos) && readBack(bytes) != lf) {
            const QByteArray marked = "\xEF\xBB\xBF" + bytes;
            if (readBack(marked) == lf)
                return marked;
        }
        return bytes;
    };
    const struct {
        const char* what;
        std::u32string text;
        int gap;
        bool marked;
    } cases[] = {
        {"U+FEFF first, CR+LF split by the gap", U"\uFEFFPrint 1\r\nEnd\r\n", 9, true},
        {"U+FEFF first, lone CRs", U"\uFEFF\r\uFEFF\r", 2, true},
        {"U+FEFF inside only", U"x\uFEFF\r\n", 3, false},
        {"NUL read back as it is, CR+LF split by the gap", std::u32string(U"a\0b\r\nc", 6), 4, false},
        {"NUL that reads back as UTF-16 without the mark", std::u32string(U"#\0", 2), 1, true},
        {"NULs that read back as UTF-16, CR+LF split by the gap", std::u32string(U"#\0\r\n\0", 5), 3, true},
        {"empty", U"", 0, false},
    };
    const QString path = folder.filePath("doc.bas");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.text);
        editor->TextStorage()->replace(c.gap, 0, std::u32string());
        ASSERT_TRUE(editor->Save(path, QStringLiteral("basicText"), QStringConverter::Utf8, readBack));
        const QByteArray expected = composed(c.text);
        EXPECT_EQ(fileBytes(path), expected);
        EXPECT_EQ(expected.startsWith("\xEF\xBB\xBF") && !c.text.starts_with(U"\uFEFF\uFEFF"), c.marked);
    }
}

TEST_F(CodeEditorFindSaveTest, AFailedSaveLeavesTheOldFileAndTheModifiedStateAsTheyWere)
{
    const QString path = folder.filePath("doc.bas");
    writeFile(path, "old contents");
    load(U"new ✓");
    editor->Insert(0, U"x");

    const std::vector<std::pair<QString, std::optional<QStringConverter::Encoding>>> failing = {
        {QString(), std::nullopt},
        {folder.filePath("missing/doc.bas"), std::nullopt},
        {path, QStringConverter::Latin1}, // ✓ has no Latin-1 form
    };
    for (const auto& [target, encoding] : failing) {
        EXPECT_FALSE(editor->Save(target, encoding)) << target.toStdString();
        EXPECT_FALSE(editor->SaveError().isEmpty()) << target.toStdString();
    }
    AtomicFile::setFailureForTest([](const QString&) { return true; });
    EXPECT_FALSE(editor->Save(path, std::nullopt));
    EXPECT_FALSE(editor->SaveError().isEmpty());

    EXPECT_EQ(fileBytes(path), QByteArray("old contents"));
    EXPECT_TRUE(editor->IsDirty());
    EXPECT_FALSE(QFile::exists(folder.filePath("missing/doc.bas")));
}

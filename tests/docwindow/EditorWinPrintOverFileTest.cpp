// A PDF printed over an earlier file keeps and refuses what a save of a document keeps and refuses
// there, and a failure once the new PDF has the name says that it has.

#include "tests/docwindow/EditorWinPrintFixture.h"
#include "tests/platform/FileState.h"
#include "tests/platform/RestrictedRun.h"

#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"

#include <QDir>

#include <unistd.h>

namespace {

using FileState::attributesOf;
using FileState::contentOf;
using FileState::statusOf;

// What the earlier file is, or what happens to the print over it.
enum class Earlier { OwnReadOnly, OthersPrivate, TwoLinks, AccessListAndAttribute, FolderFlushFails, WriteCutShort };
// What the file holds after the print.
enum class Holds { EarlierPrint, NewPrint, PartOfNewPrint };

struct EarlierRow {
    const char* what;
    Earlier earlier;
    Holds holds;
    // What the user is told, the file's path for %1; nothing where this is empty.
    const char* message;
};

const EarlierRow earlierRows[] = {
    // A save refuses a file its user may not write, whoever may write its folder.
    {"a read-only PDF of the user's own, printed by the user", Earlier::OwnReadOnly, Holds::EarlierPrint,
     "The document could not be printed to \u201C%1\u201D: Permission denied"},
    {"another user's PDF of mode 0600, printed by root", Earlier::OthersPrivate, Holds::NewPrint, ""},
    {"a PDF with a second link", Earlier::TwoLinks, Holds::NewPrint, ""},
    {"a PDF with an access list and a user attribute", Earlier::AccessListAndAttribute, Holds::NewPrint, ""},
    {"a folder whose flush fails once the new PDF has the name", Earlier::FolderFlushFails, Holds::NewPrint,
     "The document was printed to \u201C%1\u201D, but the file may not be safe on the disk yet: Input/output error"},
    // Written into the file itself, which a failing disk stops after its first bytes.
    {"a PDF with a second link whose write in place stops part-way", Earlier::WriteCutShort, Holds::PartOfNewPrint,
     "The document could not be printed to \u201C%1\u201D: Input/output error; the file may now hold part of the new "
     "print"},
};

// Rows whose file has a second name.
bool twoLinks(const EarlierRow& row)
{
    return row.earlier == Earlier::TwoLinks || row.earlier == Earlier::WriteCutShort;
}

QString pdfIn(const QString& folder)
{
    return folder + QStringLiteral("/printed.pdf");
}

QString otherNameIn(const QString& folder)
{
    return folder + QStringLiteral("/other.pdf");
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Whether the row's print is made by the unprivileged user in a restricted run: root may write any
// file, and an ordinary user prints as that user here.
bool printedByUserApart(const EarlierRow& row)
{
    return row.earlier == Earlier::OwnReadOnly && geteuid() == 0;
}

// Makes the row's earlier file. Empty when done; otherwise why the row cannot be tried here.
QString prepare(const EarlierRow& row, const QString& folder)
{
    const QString pdf = pdfIn(folder);
    const QByteArray name = QFile::encodeName(pdf);
    QFile file(pdf);
    if (!file.open(QIODevice::WriteOnly) || file.write("%PDF-1.4 the earlier print\n") < 0)
        return QStringLiteral("the earlier file cannot be made");
    file.close();
    switch (row.earlier) {
    case Earlier::OwnReadOnly:
        if (printedByUserApart(row)) {
            for (const QString& made : {folder, pdf})
                EXPECT_EQ(::chown(QFile::encodeName(made).constData(), FileState::nobody, FileState::nobody), 0);
        }
        EXPECT_EQ(::chmod(name.constData(), 0444), 0);
        break;
    case Earlier::OthersPrivate:
        if (geteuid() != 0)
            return QStringLiteral("only root may give a file away");
        EXPECT_EQ(::chown(name.constData(), FileState::otherUser, FileState::otherGroup), 0);
        EXPECT_EQ(::chmod(name.constData(), 0600), 0);
        break;
    case Earlier::TwoLinks:
    case Earlier::WriteCutShort:
        EXPECT_EQ(::link(name.constData(), QFile::encodeName(otherNameIn(folder)).constData()), 0);
        break;
    case Earlier::AccessListAndAttribute:
        if (!FileState::giveAccessListAndAttribute(pdf))
            return QStringLiteral("the file system takes no access list or user attribute");
        break;
    case Earlier::FolderFlushFails:
        break;
    }
    return {};
}

class EditorWinPrintOverFileTest : public EditorWinPrintTest {
protected:
    void TearDown() override
    {
        FileDescriptor::setFlushFailsForTest(0);
        AtomicFile::setFrontWriteCutShortForTest(-1);
        EditorWinPrintTest::TearDown();
    }

    // Prints a page over the row's earlier file through the print dialog, and checks what the user
    // is told, what the file holds, and that its mode, owner, group, links and attributes stay, with
    // nothing left beside it.
    void printOverAndCheck(const EarlierRow& row, const QString& folder)
    {
        pdfPath = pdfIn(folder);
        const struct stat before = statusOf(pdfPath);
        const QMap<QByteArray, QByteArray> attributes = attributesOf(pdfPath);
        const QByteArray earlier = contentOf(pdfPath);
        const QStringList entries = entriesOf(folder);
        messages.clear();
        PrintDialog::setHandler([this](const QPageLayout& layout) { return pdfPrinter(layout); });
        FileDescriptor::setFlushFailsForTest(row.earlier == Earlier::FolderFlushFails ? S_IFDIR : 0);
        AtomicFile::setFrontWriteCutShortForTest(row.earlier == Earlier::WriteCutShort ? 12 : -1);
        load(U"Print 2");
        win->print();
        FileDescriptor::setFlushFailsForTest(0);
        AtomicFile::setFrontWriteCutShortForTest(-1);

        const QString message = QString::fromUtf8(row.message);
        EXPECT_EQ(messages, message.isEmpty() ? QStringList() : QStringList{message.arg(pdfPath)}) << row.what;
        const QByteArray now = contentOf(pdfPath);
        switch (row.holds) {
        case Holds::EarlierPrint:
            EXPECT_EQ(now, earlier) << row.what;
            break;
        case Holds::NewPrint:
            EXPECT_TRUE(now.startsWith("%PDF") && now != earlier) << row.what;
            EXPECT_EQ(pdfPageCount(), 1) << row.what;
            break;
        case Holds::PartOfNewPrint:
            EXPECT_NE(now, earlier) << row.what;
            break;
        }
        const struct stat after = statusOf(pdfPath);
        EXPECT_EQ(after.st_mode, before.st_mode) << row.what;
        EXPECT_EQ(after.st_uid, before.st_uid) << row.what;
        EXPECT_EQ(after.st_gid, before.st_gid) << row.what;
        EXPECT_EQ(after.st_nlink, before.st_nlink) << row.what;
        EXPECT_TRUE(attributesOf(pdfPath) == attributes) << row.what << ": extended attributes changed";
        if (twoLinks(row)) {
            EXPECT_EQ(contentOf(otherNameIn(folder)), now) << row.what;
            EXPECT_EQ(statusOf(otherNameIn(folder)).st_ino, after.st_ino) << row.what;
        }
        EXPECT_EQ(entriesOf(folder), entries) << row.what;
    }
};

// Each row's earlier file is printed over as a save of a document would write it: a file its user
// may not write is refused for the system's reason and stays; another owner's file keeps its owner,
// group and mode; both names of a file of two links show the new print; an access list and a user
// attribute stay. A folder flush that fails once the new PDF has the name says the print is there.
TEST_F(EditorWinPrintOverFileTest, APdfPrintedOverAnEarlierFileKeepsWhatASaveKeepsAndRefusesWhatItRefuses)
{
    if (RestrictedRun::inChild()) {
        printOverAndCheck(earlierRows[RestrictedRun::value(QStringLiteral("row")).toUInt()],
                          RestrictedRun::value(QStringLiteral("folder")));
        return;
    }
    // An unprivileged user must reach the rows' folders.
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    QStringList notTried;
    for (std::size_t i = 0; i < std::size(earlierRows); ++i) {
        const EarlierRow& row = earlierRows[i];
        const QString rowFolder = folder.filePath(QString::number(i));
        ASSERT_TRUE(QDir().mkpath(rowFolder)) << row.what;
        if (const QString why = prepare(row, rowFolder); !why.isEmpty()) {
            notTried << QStringLiteral("%1 (%2)").arg(QLatin1String(row.what), why);
            continue;
        }
        if (!printedByUserApart(row)) {
            printOverAndCheck(row, rowFolder);
            continue;
        }
        const RestrictedRun::Outcome outcome = RestrictedRun::thisTest(
            QStringLiteral("user:") + rowFolder,
            {{QStringLiteral("folder"), rowFolder}, {QStringLiteral("row"), QString::number(i)}});
        if (outcome.unavailable || !outcome.skipped.isEmpty()) {
            const QString why = outcome.skipped.isEmpty() ? QStringLiteral("no unprivileged user here") : outcome.skipped;
            notTried << QStringLiteral("%1 (%2)").arg(QLatin1String(row.what), why);
            continue;
        }
        EXPECT_TRUE(outcome.passed) << row.what << '\n' << outcome.output.toStdString();
    }
    if (!notTried.isEmpty())
        GTEST_SKIP() << "not tried: " << notTried.join(QStringLiteral("; ")).toStdString();
}

} // namespace

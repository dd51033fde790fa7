#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "tests/platform/RestrictedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

struct stat statusOf(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// A folder that takes no new file even from root, for as long as this lives: immutable, where the
// file system and the process's rights allow it.
class ImmutableFolder {
public:
    explicit ImmutableFolder(const QString& folder) : mFolder(folder) { mImmutable = set(true); }
    ~ImmutableFolder()
    {
        if (mImmutable)
            set(false);
    }
    bool immutable() const { return mImmutable; }

private:
    bool set(bool on) const
    {
        const FileDescriptor folder(::open(QFile::encodeName(mFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        int flags = 0;
        if (!folder.isOpen() || ::ioctl(folder.get(), FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ::ioctl(folder.get(), FS_IOC_SETFLAGS, &flags) == 0;
    }

    QString mFolder;
    bool mImmutable = false;
};

class AtomicFileTest : public ::testing::Test {
protected:
    void TearDown() override { AtomicFile::setFailureForTest({}); }
};

// Each file is saved, then saved again with a failure injected once the bytes are written. A file
// that a new one can stand in for is replaced (a new inode), and the failed save leaves its text
// whole; any other is written in place (the same inode), and the failure is reported.
TEST_F(AtomicFileTest, ASaveKeepsTheFileItSavesAndReplacesItWholeWhereANewFileCanStandIn)
{
    enum class Kind { Plain, HardLinked, SymbolicLink, Mode0640, FolderTakesNoNewFile, OtherOwner };
    const struct {
        const char* what;
        Kind kind;
        bool replaced;
    } cases[] = {
        {"a plain file", Kind::Plain, true},
        {"a file with a second hard link", Kind::HardLinked, false},
        {"a symbolic link", Kind::SymbolicLink, true},
        {"a file of mode 0640", Kind::Mode0640, true},
        {"a folder that takes no new file", Kind::FolderTakesNoNewFile, false},
        // Root may give a file away: the new file takes the owner and group and stands in.
        {"a file of another owner and group", Kind::OtherOwner, true},
    };
    constexpr uid_t otherUser = 4321;
    constexpr gid_t otherGroup = 8765;
    // Shorter than the old text: a file written in place is cut to the new length.
    const QByteArray old = "Print \"a\"\nPrint \"b\"\n";
    const QByteArray saved = "Print \"b\"\n";
    QTemporaryDir folders;
    ASSERT_TRUE(folders.isValid());
    QStringList notTried;
    int number = 0;
    for (const auto& c : cases) {
        const QString folder = folders.filePath(QString::number(++number));
        ASSERT_TRUE(QDir().mkpath(folder)) << c.what;
        const QString target = folder + QStringLiteral("/real.bas");
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size()) << c.what;
        }
        QString path = target; // the name the save is given
        QString otherName;
        if (c.kind == Kind::HardLinked) {
            otherName = folder + QStringLiteral("/other.bas");
            ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(otherName).constData()), 0);
        } else if (c.kind == Kind::SymbolicLink) {
            path = folder + QStringLiteral("/link.bas");
            ASSERT_TRUE(QFile::link(target, path));
        } else if (c.kind == Kind::Mode0640) {
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), S_IRUSR | S_IWUSR | S_IRGRP), 0);
        } else if (c.kind == Kind::OtherOwner) {
            if (geteuid() != 0) {
                notTried << QStringLiteral("%1 (only root may give a file away)").arg(QLatin1String(c.what));
                continue;
            }
            ASSERT_EQ(::chown(QFile::encodeName(target).constData(), otherUser, otherGroup), 0);
        }
        const struct stat before = statusOf(target);
        const QStringList entries = entriesOf(folder);
        const ImmutableFolder locked(c.kind == Kind::FolderTakesNoNewFile ? folder : QString());
        if (c.kind == Kind::FolderTakesNoNewFile && !locked.immutable()) {
            notTried << QStringLiteral("%1 (the folder cannot be made immutable here)").arg(QLatin1String(c.what));
            continue;
        }

        QString error;
        EXPECT_TRUE(AtomicFile::write(path, saved, &error)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(contentOf(target), saved) << c.what;
        const struct stat after = statusOf(target);
        EXPECT_EQ(after.st_ino != before.st_ino, c.replaced) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.what;
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.kind == Kind::SymbolicLink) << c.what;
        if (!otherName.isEmpty()) {
            EXPECT_EQ(contentOf(otherName), saved) << c.what;
            EXPECT_EQ(statusOf(otherName).st_ino, after.st_ino) << c.what;
            EXPECT_EQ(after.st_nlink, 2u) << c.what;
        }
        EXPECT_EQ(entriesOf(folder), entries) << c.what;

        AtomicFile::setFailureForTest([&path](const QString& asked) { return asked == path; });
        error.clear();
        EXPECT_FALSE(AtomicFile::write(path, "lost\n", &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        if (c.replaced) {
            EXPECT_EQ(contentOf(target), saved) << c.what;
        }
        EXPECT_EQ(entriesOf(folder), entries) << c.what;
        AtomicFile::setFailureForTest({});
    }
    if (!notTried.isEmpty())
        GTEST_SKIP() << "not tried: " << notTried.join(QStringLiteral("; ")).toStdString();
}

// A new file is made as any program makes one, with the mode the umask leaves, and not in a
// folder that does not exist.
TEST_F(AtomicFileTest, ANewFileTakesTheModeTheUmaskLeavesAndAMissingFolderFailsTheSave)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const mode_t previous = ::umask(S_IWGRP | S_IWOTH);
    const bool written = AtomicFile::write(folder.filePath(QStringLiteral("new.bas")), "x\n");
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(contentOf(folder.filePath(QStringLiteral("new.bas"))), QByteArray("x\n"));
    EXPECT_EQ(statusOf(folder.filePath(QStringLiteral("new.bas"))).st_mode & 07777, mode_t(0644));

    QString error;
    EXPECT_FALSE(AtomicFile::write(folder.filePath(QStringLiteral("missing/new.bas")), "x\n", &error));
    EXPECT_EQ(error, QStringLiteral("No such file or directory"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("new.bas")});
}

// Under a file-size limit, writes just past it and far past it, of a file that is replaced whole and
// of one with a second link, written in place: each fails before the old text changes.
TEST_F(AtomicFileTest, AWriteThatRunsOutOfRoomFailsAndLeavesTheOldFileAndNothingElse)
{
    constexpr int limit = 1000;
    const QByteArray old = "old\n";
    if (!RestrictedRun::inChild()) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const RestrictedRun::Outcome outcome = RestrictedRun::thisTest(QStringLiteral("file-size:%1").arg(limit),
                                                                       {{QStringLiteral("folder"), folder.path()}});
        EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
        return;
    }
    const QString folder = RestrictedRun::value(QStringLiteral("folder"));
    const QString path = folder + QStringLiteral("/file.txt");
    const QString otherName = folder + QStringLiteral("/other.txt");
    for (const bool linked : {false, true}) {
        QStringList names{QStringLiteral("file.txt")};
        if (linked) {
            ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()), 0);
            names << QStringLiteral("other.txt");
        }
        for (const qsizetype size : {qsizetype(limit + 1), qsizetype(4 * limit), qsizetype(64 * 1024)}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
            file.close();
            QString error;
            EXPECT_FALSE(AtomicFile::write(path, QByteArray(size, 'x'), &error)) << size << " linked " << linked;
            EXPECT_FALSE(error.isEmpty()) << size << " linked " << linked;
            EXPECT_EQ(contentOf(path), old) << size << " linked " << linked;
            EXPECT_EQ(entriesOf(folder), names) << size << " linked " << linked;
        }
    }
    // Within the limit the write goes through.
    EXPECT_TRUE(AtomicFile::write(path, QByteArray(limit, 'y')));
    EXPECT_EQ(contentOf(otherName), QByteArray(limit, 'y'));
}

} // namespace

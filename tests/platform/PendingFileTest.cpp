#include "platform/PendingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class PendingFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }
    static QByteArray read(const QString& file)
    {
        QFile opened(file);
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile opened(file);
        ASSERT_TRUE(opened.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(opened.write(bytes), bytes.size());
    }
    QStringList entries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                             QDir::Name);
    }

    QTemporaryDir folder;
};

// Until the commit the name keeps what it had, the bytes written in pieces go to a file beside it,
// and a file dropped without a commit leaves nothing. A commit puts the bytes in place of the file,
// with its permissions, and through a link in place of the file the link leads to.
TEST_F(PendingFileTest, TheFileTakesItsNameOnlyOnceCommitted)
{
    const QString target = path(QStringLiteral("out.pdf"));
    write(target, "earlier");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    {
        PendingFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.failure().toStdString();
        EXPECT_EQ(file.write("new "), 4);
        EXPECT_EQ(file.write("bytes"), 5);
        EXPECT_EQ(read(target), QByteArray("earlier"));
        EXPECT_EQ(entries().size(), 2);
    }
    EXPECT_EQ(read(target), QByteArray("earlier"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("out.pdf")});

    const QString link = path(QStringLiteral("link.pdf"));
    ASSERT_EQ(::symlink("out.pdf", QFile::encodeName(link).constData()), 0);
    PendingFile file(link);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write("new bytes"), 9);
    EXPECT_TRUE(file.commit()) << file.failure().toStdString();
    EXPECT_TRUE(file.failure().isEmpty());
    EXPECT_EQ(read(target), QByteArray("new bytes"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("link.pdf"), QStringLiteral("out.pdf")}));
}

// A name that leads to no folder, or to something other than a plain file, takes no file: the reason
// is the system's, and nothing is made or replaced.
TEST_F(PendingFileTest, ANameThatCannotTakeAFileIsRefusedWithTheReason)
{
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char* what;
        QString name;
        QString reason;
    } cases[] = {
        {"a missing folder", path(QStringLiteral("missing/out.pdf")), QStringLiteral("No such file or directory")},
        {"a FIFO", fifo, QStringLiteral("Not a plain file")},
        {"a folder", folder.path(), QStringLiteral("Not a plain file")},
    };
    for (const auto& c : cases) {
        PendingFile file(c.name);
        EXPECT_FALSE(file.open(QIODevice::WriteOnly)) << c.what;
        EXPECT_EQ(file.failure(), c.reason) << c.what;
        EXPECT_FALSE(file.commit()) << c.what;
        EXPECT_EQ(entries(), QStringList{QStringLiteral("fifo")}) << c.what;
    }
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

} // namespace

#include "platform/AtomicFile.h"
#include "tests/platform/RestrictedRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Under a file-size limit, writes both larger and smaller than the file's own write buffer: the
// small ones fail only when their buffered bytes are flushed at the end.
TEST(AtomicFileTest, AWriteThatRunsOutOfRoomFailsAndLeavesTheOldFileAndNothingElse)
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
    for (const qsizetype size : {qsizetype(limit + 1), qsizetype(4 * limit), qsizetype(64 * 1024)}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        file.close();
        QString error;
        EXPECT_FALSE(AtomicFile::write(path, QByteArray(size, 'x'), &error)) << size;
        EXPECT_FALSE(error.isEmpty()) << size;
        EXPECT_EQ(contentOf(path), old) << size;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.txt")}) << size;
    }
    // Within the limit the write goes through.
    EXPECT_TRUE(AtomicFile::write(path, QByteArray(limit, 'y')));
    EXPECT_EQ(contentOf(path), QByteArray(limit, 'y'));
}

} // namespace

#include "platform/FileBeforeSave.h"

#include "platform/BlockMap.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct stat statusOf(const FileDescriptor& file)
{
    struct stat status {};
    ::fstat(file.get(), &status);
    return status;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A file with room kept in it and past its end, as fallocate leaves it, that a save then grew (room
// reserved and text written past the end) and filled a hole of: put back, it has its length, its
// text, its blocks and its modification time again, on the test folder's disk. A disk that maps no
// blocks (tmpfs) cannot tell room kept inside a file, which reads as a hole, from a hole: its file
// keeps room past its end alone.
TEST(FileBeforeSaveTest, PutBackKeepsTheRoomTheFileKeptAndGivesBackWhatTheSaveTook)
{
    constexpr qint64 text = 64 * 1024;
    constexpr qint64 keptPastEnd = 1024 * 1024;
    constexpr qint64 growth = 2 * 1024 * 1024;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("kept.bas"));
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(file.isOpen());
    ASSERT_TRUE(file.writeAllAt(QByteArray(text, 'o'), 0));
    const bool mapped = BlockMap::withBlocks(file, 0, text).has_value();
    // Reserved inside: it reads as zeros. A hole after it, past the end the room kept.
    const qint64 length = mapped ? 3 * text : text;
    if ((mapped && (::fallocate(file.get(), 0, text, text) != 0 || ::ftruncate(file.get(), length) != 0))
        || ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, length, keptPastEnd) != 0)
        GTEST_SKIP() << "the test folder's disk keeps no room ahead";
    ASSERT_EQ(::fsync(file.get()), 0);
    const QByteArray old = contentOf(path);
    const struct timespec longAgo[2] = {{0, UTIME_OMIT}, {1000000000, 5}};
    ASSERT_EQ(::futimens(file.get(), longAgo), 0);
    const struct stat before = statusOf(file);

    const FileBeforeSave kept(file, before);
    std::vector<FileDescriptor::ByteRange> taken;
    ASSERT_TRUE(file.reserveHoles(before.st_size, taken));
    ASSERT_EQ(::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, before.st_size, growth), 0);
    ASSERT_TRUE(file.writeAllAt(QByteArray(growth / 2, 'n'), before.st_size));
    ASSERT_TRUE(file.writeAllAt(QByteArray(length, 'n'), 0));
    kept.putBack(true, taken, FileBeforeSave::Text::Old);

    const struct stat after = statusOf(file);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_blocks, before.st_blocks) << "the file's room changed";
    EXPECT_TRUE(after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec);
    // What the save wrote over the text is the caller's to put back; the hole reads as zeros again.
    const QByteArray now = contentOf(path);
    ASSERT_EQ(now.size(), old.size());
    EXPECT_TRUE(now.sliced(std::min(2 * text, length)) == old.sliced(std::min(2 * text, length)));
}

} // namespace

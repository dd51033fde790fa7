#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <ostream>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// What the tests compare and print.
void PrintTo(const FileDescriptor::ByteRange& range, std::ostream* out)
{
    *out << '[' << range.begin << ", " << range.end << ')';
}

namespace {

using ByteRange = FileDescriptor::ByteRange;

struct BlockRange {
    double begin;
    double end;
};

// A file's layout in blocks of its disk: 'D' a block of text, '.' a hole, 'R' a block reserved
// (fallocate), which reads as zeros and as a hole.
struct HoleRow {
    const char* what;
    const char* layout;
    // Where reserveHoles stops, in blocks; a half is inside the block.
    double endInBlocks;
    // The file's length, in blocks, where it ends inside its last block.
    double lengthInBlocks;
    std::vector<BlockRange> holesInBlocks; // what it takes, in blocks
};

const HoleRow holeRows[] = {
    {"holes at the start, in the middle and at the end", "..DD.D..DD..", 12, 12, {{0, 2}, {4, 5}, {6, 8}, {10, 12}}},
    {"an end inside a hole takes the hole up to the end's block", "DD....DD", 3.5, 8, {{2, 4}}},
    {"an end at a hole's start takes nothing of it", "DD..", 2, 4, {}},
    {"a file without holes", "DDDD", 4, 4, {}},
    {"a hole to the end of a file that ends inside its last block", "DD..", 3.5, 3.5, {{2, 4}}},
    {"blocks reserved in a hole are the file's own", "D.RR.D", 6, 6, {{1, 2}, {4, 5}}},
};

struct stat statusOf(const FileDescriptor& file)
{
    struct stat status {};
    ::fstat(file.get(), &status);
    return status;
}

// The bytes of a file that have blocks on its disk, reserved ones among them, as the disk maps them
// (a hole made anew may leave the file a block of its map), or as it counts them where it maps none.
qint64 bytesWithBlocks(const FileDescriptor& file)
{
    constexpr quint32 extentsAtATime = 32;
    alignas(fiemap) std::array<std::byte, sizeof(fiemap) + extentsAtATime * sizeof(fiemap_extent)> storage {};
    auto& map = *reinterpret_cast<fiemap*>(storage.data());
    map.fm_length = FIEMAP_MAX_OFFSET;
    map.fm_flags = FIEMAP_FLAG_SYNC;
    map.fm_extent_count = extentsAtATime;
    if (::ioctl(file.get(), FS_IOC_FIEMAP, &map) != 0)
        return qint64(statusOf(file).st_blocks) * 512;
    qint64 bytes = 0;
    for (quint32 i = 0; i < map.fm_mapped_extents; ++i)
        bytes += qint64(map.fm_extents[i].fe_length);
    return bytes;
}

bool mapsBlocks(const FileDescriptor& file)
{
    fiemap map {};
    map.fm_length = FIEMAP_MAX_OFFSET;
    return ::ioctl(file.get(), FS_IOC_FIEMAP, &map) == 0;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

class FileDescriptorTest : public ::testing::Test {
protected:
    void TearDown() override { FileDescriptor::setReservationNotOfferedForTest(false); }
};

// Room is made for each hole before the end and for nothing else: the blocks the file gains are the
// holes' bytes, whether reserved or, where the disk reserves nothing ahead, filled with zeros; its
// text stays as it was, and the room is given back whole.
TEST_F(FileDescriptorTest, ReserveHolesTakesTheHolesBeforeTheEndAndGivesThemBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool offered : {true, false}) {
        for (const HoleRow& row : holeRows) {
            const std::string what = std::string(row.what) + (offered ? "" : ", nothing reserved ahead");
            const QString path = folder.filePath(QStringLiteral("holes.bas"));
            QFile::remove(path);
            const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
            ASSERT_TRUE(file.isOpen());
            const qint64 block = statusOf(file).st_blksize;
            const auto bytes = [block](double blocks) { return qint64(blocks * double(block)); };
            const qint64 length = bytes(row.lengthInBlocks);
            QByteArray text(length, 't');
            ASSERT_TRUE(file.writeAllAt(text, 0));
            ASSERT_EQ(::fsync(file.get()), 0);
            bool reservedBlocks = true;
            for (qint64 at = 0; at < length; at += block) {
                const char kind = row.layout[at / block];
                if (kind == 'D')
                    continue;
                // A whole block, past the end too: a part of one is only written with zeros.
                if (::fallocate(file.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, at, block) != 0)
                    GTEST_SKIP() << "the test folder's disk makes no holes";
                std::fill(text.begin() + at, text.begin() + std::min(at + block, length), '\0');
                if (kind == 'R')
                    reservedBlocks = reservedBlocks && ::fallocate(file.get(), 0, at, block) == 0;
            }
            // Only a disk that maps its blocks tells a reserved block from a hole; one that reserves
            // nothing has none.
            if (std::string_view(row.layout).find('R') != std::string_view::npos && (!reservedBlocks || !mapsBlocks(file)))
                continue;
            const qint64 bytesBefore = bytesWithBlocks(file);

            FileDescriptor::setReservationNotOfferedForTest(!offered);
            std::vector<ByteRange> taken;
            ASSERT_TRUE(file.reserveHoles(bytes(row.endInBlocks), taken)) << what;
            std::vector<ByteRange> expected;
            qint64 holeBytes = 0;
            for (const BlockRange& hole : row.holesInBlocks) {
                expected.push_back({bytes(hole.begin), bytes(hole.end)});
                // A block at the end is taken whole.
                holeBytes += (expected.back().end - expected.back().begin + block - 1) / block * block;
            }
            EXPECT_EQ(taken, expected) << what;
            EXPECT_EQ(bytesWithBlocks(file) - bytesBefore, holeBytes) << what;
            EXPECT_EQ(contentOf(path), text) << what;
            EXPECT_EQ(statusOf(file).st_size, length) << what;

            file.giveBack(taken);
            EXPECT_EQ(bytesWithBlocks(file), bytesBefore) << what;
            EXPECT_EQ(contentOf(path), text) << what;
            EXPECT_EQ(statusOf(file).st_size, length) << what;
        }
    }
}

} // namespace

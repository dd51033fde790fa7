#include "platform/FileDescriptor.h"

#include "platform/BlockMap.h"
#include "platform/InterruptedCall.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

namespace {

using Kind = InterruptedCall::Kind;

bool& reservationNotOfferedForTest()
{
    static bool notOffered = false;
    return notOffered;
}

bool& holesUntoldForTest()
{
    static bool untold = false;
    return untold;
}

bool& writesTakeNothingForTest()
{
    static bool nothing = false;
    return nothing;
}

bool& truncationFailsForTest()
{
    static bool fails = false;
    return fails;
}

// The type of file whose flush tests make fail, and the error it fails with.
struct FlushFailure {
    mode_t type = 0;
    int error = EIO;
};

FlushFailure& flushFailsForTest()
{
    static FlushFailure failure;
    return failure;
}

// Zeros written at a time where a hole is filled: a hole may be as long as the text.
constexpr qint64 zerosAtATime = 1024 * 1024;

} // namespace

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : mDescriptor(std::exchange(other.mDescriptor, -1))
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    std::swap(mDescriptor, other.mDescriptor);
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (isOpen())
        ::close(mDescriptor);
}

bool FileDescriptor::withinSizeLimit(qint64 length)
{
    rlimit limit {};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || rlim_t(length) <= limit.rlim_cur;
}

FileDescriptor::Reservation FileDescriptor::reserve(qint64 offset, qint64 end) const
{
    if (end <= offset)
        return Reservation::Made;
    if (reservationNotOfferedForTest()) {
        errno = EOPNOTSUPP;
        return Reservation::NotOffered;
    }
    // The size stays as it is: a file extended by zeros before its write would show them if the
    // program stopped there.
    const int reserved = InterruptedCall::retried(Kind::Reservation, [&] {
        return ::fallocate(mDescriptor, FALLOC_FL_KEEP_SIZE, off_t(offset), off_t(end - offset));
    });
    if (reserved == 0)
        return Reservation::Made;
    return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL ? Reservation::NotOffered : Reservation::Refused;
}

bool FileDescriptor::reserveHoles(qint64 end, std::vector<ByteRange>& taken) const
{
    struct stat status {};
    if (end <= 0)
        return true;
    if (::fstat(mDescriptor, &status) != 0)
        return false;
    const qint64 block = status.st_blksize;
    bool zeroed = false;
    for (qint64 from = 0; from < end;) {
        const off_t hole = holesUntoldForTest() ? -1 : ::lseek(mDescriptor, off_t(from), SEEK_HOLE);
        // No data after a hole: it runs to the end of the file.
        const off_t data = hole < 0 || hole >= end ? hole : ::lseek(mDescriptor, hole, SEEK_DATA);
        if (hole < 0 || (data < 0 && errno != ENXIO)) {
            // Holes not known, the rest is reserved whole; what that took cannot be told from the
            // file's own blocks, so none of it is handed back.
            const qint64 rest = hole < 0 ? from : qint64(hole);
            const Reservation reservation = reserve(rest, end);
            if (reservation == Reservation::NotOffered && !hasRoomFor(end - rest)) {
                // The reason is the room, not the reservation the disk does not offer.
                errno = ENOSPC;
                return false;
            }
            return reservation != Reservation::Refused;
        }
        if (hole >= end)
            break;
        // Whole blocks, the last one of a file too, so that none is left behind when they are given
        // back; never past the hole.
        const qint64 holeEnd = data < 0 ? inWholeBlocks(status.st_size, block) : qint64(data);
        const ByteRange range{hole, std::min(holeEnd, inWholeBlocks(end, block))};
        for (const ByteRange& missing : withoutBlocks(range)) {
            taken.push_back(missing);
            switch (reserve(missing.begin, missing.end)) {
            case Reservation::Made:
                break;
            case Reservation::Refused:
                return false;
            case Reservation::NotOffered:
                // Never past the end: the file keeps its length.
                if (!writeZeros({missing.begin, std::min<qint64>(missing.end, status.st_size)}))
                    return false;
                zeroed = true;
                break;
            }
        }
        from = range.end;
    }
    // Zeros a delayed allocation holds in memory have no blocks yet.
    return !zeroed || flushData();
}

void FileDescriptor::giveBack(const std::vector<ByteRange>& taken) const
{
    // Kept across the calls: the caller reports why the save failed, not why nothing came back.
    const int error = errno;
    for (const ByteRange& range : taken)
        ::fallocate(mDescriptor, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(range.begin),
                    off_t(range.end - range.begin));
    errno = error;
}

bool FileDescriptor::hasRoomFor(qint64 length) const
{
    struct statfs system {};
    if (::fstatfs(mDescriptor, &system) != 0)
        return true;
    const qint64 block = qint64(system.f_bsize);
    return qint64(system.f_bavail) * block >= inWholeBlocks(length, block);
}

std::vector<FileDescriptor::ByteRange> FileDescriptor::withoutBlocks(ByteRange range) const
{
    // A stretch the file reserved earlier (fallocate) reads as a hole, yet has its blocks: it takes no
    // room, and is not the save's to give back. Where the disk maps none, a hole is taken as one.
    const std::optional<std::vector<ByteRange>> mapped = BlockMap::withBlocks(*this, range.begin, range.end);
    if (!mapped)
        return {range};
    std::vector<ByteRange> missing;
    qint64 at = range.begin;
    for (const ByteRange& blocks : *mapped) {
        if (blocks.begin > at)
            missing.push_back({at, blocks.begin});
        at = std::max(at, blocks.end);
    }
    if (at < range.end)
        missing.push_back({at, range.end});
    return missing;
}

bool FileDescriptor::writeZeros(ByteRange range) const
{
    QByteArray zeros;
    try {
        zeros = QByteArray(qsizetype(std::min(range.end - range.begin, zerosAtATime)), '\0');
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
    for (qint64 at = range.begin; at < range.end; at += zeros.size()) {
        if (!writeAllAt(QByteArrayView(zeros).first(qsizetype(std::min<qint64>(zeros.size(), range.end - at))), off_t(at)))
            return false;
    }
    return true;
}

bool FileDescriptor::writeAllAt(QByteArrayView bytes, off_t offset, qint64* written) const
{
    const char* next = bytes.data();
    qsizetype left = bytes.size();
    if (written)
        *written = 0;
    while (left > 0) {
        const ssize_t taken = writesTakeNothingForTest()
            ? 0
            : InterruptedCall::retried(Kind::Write, [&] { return ::pwrite(mDescriptor, next, std::size_t(left), offset); });
        if (taken < 0)
            return false;
        if (taken == 0) {
            errno = EIO;
            return false;
        }
        next += taken;
        left -= taken;
        offset += taken;
        if (written)
            *written += taken;
    }
    return true;
}

bool FileDescriptor::truncate(qint64 length) const
{
    if (truncationFailsForTest()) {
        errno = EIO;
        return false;
    }
    return InterruptedCall::retried(Kind::Truncation, [&] { return ::ftruncate(mDescriptor, off_t(length)); }) == 0;
}

bool FileDescriptor::flush() const
{
    return flushWith(::fsync);
}

bool FileDescriptor::flushData() const
{
    return flushWith(::fdatasync);
}

bool FileDescriptor::flushWith(int (*flushCall)(int)) const
{
    // Whether this is a folder is asked only where a test fails or interrupts a flush of one type.
    const FlushFailure failing = flushFailsForTest();
    struct stat status {};
    const bool asked = failing.type != 0 || InterruptedCall::interruptionLeftForTest();
    const mode_t type = asked && ::fstat(mDescriptor, &status) == 0 ? status.st_mode & S_IFMT : 0;
    if (failing.type != 0 && type == failing.type) {
        errno = failing.error;
        return false;
    }
    const Kind kind = type == S_IFDIR ? Kind::FolderFlush : Kind::FileFlush;
    return InterruptedCall::retried(kind, [&] { return flushCall(mDescriptor); }) == 0;
}

void FileDescriptor::setReservationNotOfferedForTest(bool notOffered)
{
    reservationNotOfferedForTest() = notOffered;
}

void FileDescriptor::setHolesUntoldForTest(bool untold)
{
    holesUntoldForTest() = untold;
}

void FileDescriptor::setWritesTakeNothingForTest(bool nothing)
{
    writesTakeNothingForTest() = nothing;
}

void FileDescriptor::setTruncationFailsForTest(bool fails)
{
    truncationFailsForTest() = fails;
}

void FileDescriptor::setFlushFailsForTest(mode_t type, int error)
{
    flushFailsForTest() = {type, error};
}

#include "platform/FileBeforeSave.h"

#include "platform/BlockMap.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of the file's first length bytes that hold data, as the system finds them.
qint64 dataBytes(const FileDescriptor& file, qint64 length, qint64 block)
{
    qint64 bytes = 0;
    for (off_t at = 0; at < length;) {
        const off_t data = ::lseek(file.get(), at, SEEK_DATA);
        if (data < 0)
            break;
        const off_t hole = ::lseek(file.get(), data, SEEK_HOLE);
        const qint64 end = hole < 0 ? length : std::min<qint64>(hole, length);
        bytes += FileDescriptor::inWholeBlocks(end, block) - data / block * block;
        at = off_t(end);
    }
    return bytes;
}

// The room kept past the file's end, where the disk maps none: what its blocks hold beyond its data.
// Room reserved inside it counts as data, so that nothing is taken as kept that was not.
std::vector<FileDescriptor::ByteRange> keptPastEndUnmapped(const FileDescriptor& file, const struct stat& old)
{
    constexpr qint64 sectorBytes = 512;
    const qint64 block = old.st_blksize > 0 ? old.st_blksize : sectorBytes;
    const qint64 end = FileDescriptor::inWholeBlocks(old.st_size, block);
    // A file with no more blocks than its length is asked nothing more.
    if (qint64(old.st_blocks) * sectorBytes <= end)
        return {};
    const qint64 kept = qint64(old.st_blocks) * sectorBytes - std::max(dataBytes(file, old.st_size, block), end);
    if (kept <= 0)
        return {};
    return {{end, end + kept}};
}

} // namespace

FileBeforeSave::FileBeforeSave(const FileDescriptor& file, const struct stat& old)
    : mFile(file), mLength(old.st_size), mModified(old.st_mtim), mOwner(old.st_uid), mBlockSize(old.st_blksize)
{
    const qint64 end = FileDescriptor::inWholeBlocks(mLength, mBlockSize);
    if (const auto mapped = BlockMap::withBlocks(file, end, std::numeric_limits<qint64>::max()))
        mKeptPastEnd = *mapped;
    else
        mKeptPastEnd = keptPastEndUnmapped(file, old);
}

bool FileBeforeSave::timeCanBeSetBack() const
{
    const uid_t user = ::geteuid();
    return user == mOwner || user == 0;
}

bool FileBeforeSave::cannotGrowTo(qint64 newLength) const
{
    const qint64 end = FileDescriptor::inWholeBlocks(mLength, mBlockSize);
    const qint64 newEnd = FileDescriptor::inWholeBlocks(newLength, mBlockSize);
    qint64 growth = newEnd - end;
    for (const FileDescriptor::ByteRange& kept : mKeptPastEnd)
        growth -= std::max<qint64>(0, std::min(kept.end, newEnd) - std::max(kept.begin, end));
    return growth > 0 && !mFile.hasRoomFor(growth);
}

FileBeforeSave::Text FileBeforeSave::putBack(bool grown, const std::vector<FileDescriptor::ByteRange>& taken,
                                             Text text) const
{
    const int error = errno;
    // Past the end a refused reservation keeps what it took, and a failed write what it wrote, until
    // the file's length is set again; that lets go of the room the file kept there too, which it takes
    // again, the room just freed.
    // The blocks the cut frees are free once that is on the disk: a disk that takes them earlier
    // would place the kept room elsewhere, in more pieces, and keep a block more to map them.
    if (grown) {
        const bool cut = mFile.truncate(mLength);
        if (cut && mFile.flush()) {
            for (const FileDescriptor::ByteRange& range : mKeptPastEnd)
                ::fallocate(mFile.get(), FALLOC_FL_KEEP_SIZE, off_t(range.begin), off_t(range.end - range.begin));
        }
        // A reservation keeps the length: only bytes written past the end make the text another.
        struct stat now {};
        if (!cut && (::fstat(mFile.get(), &now) != 0 || now.st_size != mLength))
            text = Text::PartlyNew;
    }
    mFile.giveBack(taken);
    // Last: each change above sets the time anew.
    if (text == Text::Old) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, mModified};
        ::futimens(mFile.get(), times);
    }
    mFile.flush();
    errno = error;
    return text;
}

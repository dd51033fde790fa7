#include "platform/BlockMap.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstddef>

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The extents asked for at a time: a file of tens of megabytes has a few dozen on a sound disk.
constexpr quint32 extentsAtATime = 64;
// A block of the largest size a file system here uses for its pages.
constexpr qsizetype probeBytes = 4096;

// Extents whose place on the disk says nothing of where a write goes: not yet placed, kept inline
// in the file's metadata or beside another file's tail, or encoded (compressed, encrypted) as a
// whole, which is written anew.
constexpr quint32 placeUnknown = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_ENCODED
    | FIEMAP_EXTENT_DATA_ENCRYPTED | FIEMAP_EXTENT_NOT_ALIGNED | FIEMAP_EXTENT_DATA_INLINE | FIEMAP_EXTENT_DATA_TAIL;

// The file system's answer: a header followed by the extents it found.
class ExtentMap {
public:
    // Maps the file from start on, its data written to the disk first so that each extent has its
    // place; false where the file system maps none.
    bool map(const FileDescriptor& file, quint64 start, quint64 length)
    {
        mStorage = {};
        header().fm_start = start;
        header().fm_length = length;
        header().fm_flags = FIEMAP_FLAG_SYNC;
        header().fm_extent_count = extentsAtATime;
        return ::ioctl(file.get(), FS_IOC_FIEMAP, &header()) == 0;
    }
    quint32 count() const { return header().fm_mapped_extents; }
    const fiemap_extent& operator[](quint32 i) const { return header().fm_extents[i]; }

private:
    fiemap& header() { return *reinterpret_cast<fiemap*>(mStorage.data()); }
    const fiemap& header() const { return *reinterpret_cast<const fiemap*>(mStorage.data()); }

    alignas(fiemap) std::array<std::byte, sizeof(fiemap) + extentsAtATime * sizeof(fiemap_extent)> mStorage {};
};

// Where the first block of the file lies; no value where it has no known place.
std::optional<quint64> placeOfFirstBlock(const FileDescriptor& file)
{
    ExtentMap map;
    if (!map.map(file, 0, probeBytes) || map.count() == 0 || (map[0].fe_flags & placeUnknown) != 0
        || map[0].fe_logical != 0)
        return std::nullopt;
    return map[0].fe_physical;
}

} // namespace

std::optional<bool> BlockMap::rewritesInPlace(const FileDescriptor& scratch)
{
    // Past the process's file-size limit the block would end the program.
    if (!FileDescriptor::withinSizeLimit(probeBytes))
        return std::nullopt;
    const QByteArray block(probeBytes, 'b');
    std::optional<quint64> first;
    std::optional<quint64> second;
    if (scratch.writeAllAt(block, 0))
        first = placeOfFirstBlock(scratch);
    if (first && scratch.writeAllAt(block, 0))
        second = placeOfFirstBlock(scratch);
    if (::ftruncate(scratch.get(), 0) != 0 || !first || !second)
        return std::nullopt;
    return *first == *second;
}

bool BlockMap::ownsBlocks(const FileDescriptor& file, qint64 length)
{
    const quint64 end = quint64(length);
    for (quint64 next = 0; next < end;) {
        ExtentMap map;
        if (!map.map(file, next, end - next))
            return false;
        if (map.count() == 0)
            return true;
        for (quint32 i = 0; i < map.count(); ++i) {
            const fiemap_extent& extent = map[i];
            if ((extent.fe_flags & (placeUnknown | FIEMAP_EXTENT_SHARED)) != 0)
                return false;
            if ((extent.fe_flags & FIEMAP_EXTENT_LAST) != 0)
                return true;
            next = extent.fe_logical + extent.fe_length;
        }
    }
    return true;
}

std::optional<std::vector<FileDescriptor::ByteRange>> BlockMap::withBlocks(const FileDescriptor& file, qint64 begin,
                                                                            qint64 end)
{
    std::vector<FileDescriptor::ByteRange> ranges;
    for (qint64 next = begin; next < end;) {
        ExtentMap map;
        if (!map.map(file, quint64(next), quint64(end - next)))
            return std::nullopt;
        if (map.count() == 0)
            break;
        for (quint32 i = 0; i < map.count(); ++i) {
            const fiemap_extent& extent = map[i];
            const qint64 from = std::max(begin, qint64(extent.fe_logical));
            const qint64 to = std::min(end, qint64(extent.fe_logical + extent.fe_length));
            if (from < to)
                ranges.push_back({from, to});
            next = qint64(extent.fe_logical + extent.fe_length);
            if ((extent.fe_flags & FIEMAP_EXTENT_LAST) != 0)
                return ranges;
        }
    }
    return ranges;
}

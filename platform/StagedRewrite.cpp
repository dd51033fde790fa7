#include "platform/StagedRewrite.h"

#include "platform/FileFlags.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The file systems that write a changed block to a new place, by the magic numbers statfs gives.
constexpr decltype(statfs::f_type) btrfsMagic = 0x9123683E;
constexpr decltype(statfs::f_type) bcachefsMagic = 0xCA451A4E;
constexpr decltype(statfs::f_type) zfsMagic = 0x2FC12FC1;
constexpr decltype(statfs::f_type) nilfsMagic = 0x3434;

bool& neededForTest()
{
    static bool needed = false;
    return needed;
}

qint64 roundedUp(qint64 length, qint64 block)
{
    return block > 0 ? (length + block - 1) / block * block : length;
}

// Answers of a file system, or of a pair of files, whose blocks cannot be shared.
bool cannotShare(int error)
{
    return error == EOPNOTSUPP || error == EXDEV || error == EINVAL || error == ENOTTY || error == ENOSYS
        || error == EPERM || error == EBADF;
}

} // namespace

bool StagedRewrite::needed(const FileDescriptor& file)
{
    if (neededForTest())
        return true;
    struct statfs system {};
    if (::fstatfs(file.get(), &system) != 0)
        return false;
    return system.f_type == btrfsMagic || system.f_type == bcachefsMagic || system.f_type == zfsMagic
        || system.f_type == nilfsMagic;
}

void StagedRewrite::setNeededForTest(bool needed)
{
    neededForTest() = needed;
}

StagedRewrite::Outcome StagedRewrite::rewrite(const FileDescriptor& file, const struct stat& old,
                                              const QByteArray& folder, QByteArrayView bytes)
{
    // Unnamed, so that nothing is left in the folder whatever happens, and a folder that keeps every
    // name (append-only) takes it too.
    const FileDescriptor stage(::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR));
    struct stat staged {};
    // A file bound into the folder from another file system shares no block with the stage, and
    // that file system's room is not the file's.
    if (!stage.isOpen() || ::fstat(stage.get(), &staged) != 0 || staged.st_dev != old.st_dev)
        return Outcome::NotStaged;
    // A no-copy-on-write file shares blocks only with another such; the flag is taken while empty.
    if (const std::optional<int> flags = FileFlags::of(file.get()))
        FileFlags::give(*flags, stage.get());
    // Blocks are shared whole: only the last block of both files may be partial. A shorter text is
    // staged to the end of its last block (the end of the old text at most), and the file is cut
    // to its length afterwards.
    const qint64 newLength = bytes.size();
    const qint64 stagedLength =
        newLength >= old.st_size ? newLength : std::min(qint64(old.st_size), roundedUp(newLength, old.st_blksize));
    if (!stage.writeAllAt(bytes, 0) || (stagedLength > newLength && ::ftruncate(stage.get(), off_t(stagedLength)) != 0)
        || ::fdatasync(stage.get()) != 0)
        return Outcome::Failed;
    file_clone_range range {};
    range.src_fd = stage.get();
    range.src_length = quint64(stagedLength);
    if (::ioctl(file.get(), FICLONERANGE, &range) == 0)
        return Outcome::Rewritten;
    return cannotShare(errno) ? Outcome::NotStaged : Outcome::Failed;
}

bool StagedRewrite::hasRoomFor(const FileDescriptor& file, qint64 length)
{
    struct statfs system {};
    if (::fstatfs(file.get(), &system) != 0)
        return true;
    const qint64 block = qint64(system.f_bsize);
    return qint64(system.f_bavail) * block >= roundedUp(length, block);
}

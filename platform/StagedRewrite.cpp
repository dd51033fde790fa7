#include "platform/StagedRewrite.h"

#include "platform/BlockMap.h"
#include "platform/FileFlags.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {

bool& sharingRefusedForTest()
{
    static bool refused = false;
    return refused;
}

// Answers of a file system, or of a pair of files, whose blocks cannot be shared.
bool cannotShare(int error)
{
    return error == EOPNOTSUPP || error == EXDEV || error == EINVAL || error == ENOTTY || error == ENOSYS
        || error == EPERM || error == EBADF;
}

// Shares the stage's first length bytes into the front of the file; length 0 shares nothing and only
// asks whether the two files can share.
bool share(const FileDescriptor& stage, const FileDescriptor& file, qint64 length)
{
    file_clone_range range {};
    range.src_fd = stage.get();
    range.src_length = quint64(length);
    return ::ioctl(file.get(), FICLONERANGE, &range) == 0;
}

// The type of the file system the file itself is on: a layer stacked over another (an overlay,
// FUSE) reports a type of its own. 0 where it cannot be asked.
decltype(statfs::f_type) typeOf(const FileDescriptor& file)
{
    struct statfs system {};
    return ::fstatfs(file.get(), &system) == 0 ? system.f_type : 0;
}

// A file system that keeps its files in memory pages of its own (tmpfs, ramfs) writes a page again
// where it is, and keeps no other file system's files: unlike a layer's, its type tells how it
// writes, where it maps no blocks to be asked.
bool keptInMemory(decltype(statfs::f_type) type)
{
    return type == TMPFS_MAGIC || type == RAMFS_MAGIC;
}

// ext2, ext3 and ext4 (one type number) and XFS write a block of a file's own where it lies: what
// the probe finds on them, known where it cannot be run.
bool rewritesOwnBlocksInPlace(decltype(statfs::f_type) type)
{
    return type == EXT4_SUPER_MAGIC || type == XFS_SUPER_MAGIC;
}

// Whether the stage holds nothing: a share of nothing from a stage that holds bytes would share
// them all.
bool isEmpty(const FileDescriptor& stage)
{
    struct stat status {};
    return ::fstat(stage.get(), &status) == 0 && status.st_size == 0;
}

// The folders a stage may be made in where the file's own folder takes none, nearest first: those
// above it on the same disk (a file in a folder only root may write, in a folder of the user's),
// then the user's home and temporary folders, which may lie on it too.
std::vector<QByteArray> otherStagingFolders(const QByteArray& folder, dev_t device)
{
    std::vector<QByteArray> folders;
    for (QByteArray at = folder; at != "/";) {
        const qsizetype slash = at.lastIndexOf('/');
        at = slash <= 0 ? QByteArray("/") : at.left(slash);
        struct stat status {};
        if (::stat(at.constData(), &status) != 0 || status.st_dev != device)
            break;
        folders.push_back(at);
    }
    for (const QString& other : {QDir::homePath(), QDir::tempPath()}) {
        const QByteArray path = QFile::encodeName(other);
        if (path != folder && std::find(folders.begin(), folders.end(), path) == folders.end())
            folders.push_back(path);
    }
    return folders;
}

// An unnamed file in the folder, on the disk the file is on; none where the folder takes none.
// Unnamed, so that nothing is left in the folder whatever happens, and a folder that keeps every
// name (append-only) takes it too.
FileDescriptor stageIn(const QByteArray& folder, dev_t device)
{
    FileDescriptor stage(::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR));
    struct stat staged {};
    // A file bound into the folder from another file system (or another subvolume of the same)
    // shares no block with the stage, and that file system's room is not the file's.
    if (!stage.isOpen() || ::fstat(stage.get(), &staged) != 0 || staged.st_dev != device)
        return {};
    return stage;
}

} // namespace

StagedRewrite::StagedRewrite(const FileDescriptor& file, const struct stat& old, const QByteArray& folder)
    : mFile(file), mOldLength(old.st_size), mBlockSize(old.st_blksize), mSystemType(typeOf(file))
{
    // Nothing is staged where no rewrite takes new room.
    if (keptInMemory(mSystemType))
        return;
    FileDescriptor stage = stageIn(folder, old.st_dev);
    if (!stage.isOpen()) {
        for (const QByteArray& place : otherStagingFolders(folder, old.st_dev)) {
            if ((stage = stageIn(place, old.st_dev)).isOpen())
                break;
        }
    }
    if (!stage.isOpen())
        return;
    // A no-copy-on-write file shares blocks only with another such, and writes its own in place; the
    // flag is taken while empty.
    if (const std::optional<int> flags = FileFlags::of(file.get()))
        FileFlags::give(*flags, stage.get());
    mStage = std::move(stage);
}

bool StagedRewrite::mayTakeRoom(qint64 length) const
{
    if (keptInMemory(mSystemType))
        return false;
    // The disk's own answer where it gives one; without a stage, or without a free block to ask
    // with, what its type is known to do.
    const std::optional<bool> probed = mStage.isOpen() ? BlockMap::rewritesInPlace(mStage) : std::nullopt;
    const bool inPlace = probed.value_or(rewritesOwnBlocksInPlace(mSystemType));
    return !inPlace || !BlockMap::ownsBlocks(mFile, length);
}

StagedRewrite::Outcome StagedRewrite::rewrite(QByteArrayView bytes) const
{
    // A stage the probe could not empty is not shared from at all.
    if (!mStage.isOpen() || sharingRefusedForTest() || !isEmpty(mStage))
        return Outcome::NotStaged;
    if (!share(mStage, mFile, 0))
        return cannotShare(errno) ? Outcome::NotStaged : Outcome::Failed;
    // Blocks are shared whole: only the last block of both files may be partial. A shorter text is
    // staged to the end of its last block (the end of the old text at most), and the file is cut
    // to its length afterwards.
    const qint64 newLength = bytes.size();
    const qint64 stagedLength = newLength >= mOldLength
        ? newLength
        : std::min(mOldLength, FileDescriptor::inWholeBlocks(newLength, mBlockSize));
    if (!mStage.writeAllAt(bytes, 0) || (stagedLength > newLength && ::ftruncate(mStage.get(), off_t(stagedLength)) != 0)
        || ::fdatasync(mStage.get()) != 0)
        return Outcome::Failed;
    if (share(mStage, mFile, stagedLength))
        return Outcome::Rewritten;
    return cannotShare(errno) ? Outcome::NotStaged : Outcome::Failed;
}

void StagedRewrite::setSharingRefusedForTest(bool refused)
{
    sharingRefusedForTest() = refused;
}

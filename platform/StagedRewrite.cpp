#include "platform/StagedRewrite.h"

#include "platform/BlockMap.h"
#include "platform/FileFlags.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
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

struct CutShort {
    qint64 bytes = -1;
    bool undoRefused = false;
};

CutShort& shareCutShortForTest()
{
    static CutShort cut;
    return cut;
}

// Answers of a file system, or of a pair of files, whose blocks cannot be shared.
bool cannotShare(int error)
{
    return error == EOPNOTSUPP || error == EXDEV || error == EINVAL || error == ENOTTY || error == ENOSYS
        || error == EPERM || error == EBADF;
}

// Shares the first length bytes of one file into the front of another; length 0 shares them to the
// end of the first.
bool share(const FileDescriptor& from, const FileDescriptor& into, qint64 length)
{
    file_clone_range range {};
    range.src_fd = from.get();
    range.src_length = quint64(length);
    return ::ioctl(into.get(), FICLONERANGE, &range) == 0;
}

// Whether a file's length is that of its first length bytes, none past them.
bool endsAt(const FileDescriptor& file, qint64 length)
{
    struct stat status {};
    return ::fstat(file.get(), &status) == 0 && status.st_size <= length;
}

// Whether one file reads as the front of another, to its own end; false where that cannot be read,
// or memory runs short for it.
bool isFrontOf(const FileDescriptor& front, const FileDescriptor& file)
{
    constexpr qsizetype atATime = 256 * 1024;
    QByteArray ours;
    QByteArray theirs;
    try {
        ours = QByteArray(atATime, Qt::Uninitialized);
        theirs = QByteArray(atATime, Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (off_t at = 0;; at += atATime) {
        const ssize_t read = ::pread(front.get(), ours.data(), std::size_t(atATime), at);
        if (read <= 0)
            return read == 0;
        const ssize_t compared = ::pread(file.get(), theirs.data(), std::size_t(read), at);
        if (compared != read || std::memcmp(ours.constData(), theirs.constData(), std::size_t(read)) != 0)
            return false;
    }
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
    if (!stage.isOpen() || ::fstat(stage.get(), &staged) != 0)
        return {};
    if (staged.st_dev != device) {
        errno = EXDEV;
        return {};
    }
    return stage;
}

} // namespace

StagedRewrite::StagedRewrite(const FileDescriptor& file, const struct stat& old, const QByteArray& folder)
    : mFile(file), mOldLength(old.st_size), mBlockSize(old.st_blksize), mSystemType(typeOf(file)), mDevice(old.st_dev)
{
    // Nothing is staged where no rewrite takes new room.
    if (keptInMemory(mSystemType))
        return;
    const auto stageAt = [this](const QByteArray& place) {
        FileDescriptor stage = stageIn(place, mDevice);
        if (stage.isOpen())
            mPlace = place;
        else if (mRefusedForRoom == 0 && (errno == EDQUOT || errno == ENOSPC))
            mRefusedForRoom = errno;
        return stage;
    };
    FileDescriptor stage = stageAt(folder);
    if (!stage.isOpen()) {
        for (const QByteArray& place : otherStagingFolders(folder, mDevice)) {
            if ((stage = stageAt(place)).isOpen())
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

StagedRewrite::Outcome StagedRewrite::rewrite(QByteArrayView bytes)
{
    if (!mStage.isOpen() && mRefusedForRoom != 0) {
        errno = mRefusedForRoom;
        return Outcome::Failed;
    }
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
    if (!mStage.writeAllAt(bytes, 0) || (stagedLength > newLength && !mStage.truncate(stagedLength))
        || !mStage.flushData())
        return Outcome::Failed;
    // What the share replaces: the whole old text, where the stage reaches its end. A file the user
    // may write but not read is shared into without one.
    const FileDescriptor copy = copyOfFile(stagedLength >= mOldLength ? 0 : stagedLength);
    if (!copy.isOpen() && errno != EBADF)
        return Outcome::Failed;
    if (shareStage(stagedLength))
        return Outcome::Rewritten;
    const int error = errno;
    // Where nothing could be shared back, the old text may still be whole: the share may have
    // stopped before its first extent.
    const bool undone = copy.isOpen() && (undo(copy) || isFrontOf(copy, mFile));
    const Outcome outcome = undone ? Outcome::Undone : Outcome::PartlyShared;
    errno = error;
    return outcome;
}

FileDescriptor StagedRewrite::copyOfFile(qint64 length) const
{
    FileDescriptor copy = stageIn(mPlace, mDevice);
    // A no-copy-on-write file shares blocks only with another such.
    if (const std::optional<int> flags = FileFlags::of(mFile.get()); copy.isOpen() && flags)
        FileFlags::give(*flags, copy.get());
    if (!copy.isOpen() || !share(mFile, copy, length))
        return {};
    return copy;
}

bool StagedRewrite::shareStage(qint64 length) const
{
    const CutShort cut = shareCutShortForTest();
    if (cut.bytes < 0 || cut.bytes >= length)
        return share(mStage, mFile, length);
    const qint64 wholeBlocks = mBlockSize > 0 ? cut.bytes / mBlockSize * mBlockSize : cut.bytes;
    if (wholeBlocks > 0 && !share(mStage, mFile, wholeBlocks))
        return false;
    errno = EDQUOT;
    return false;
}

bool StagedRewrite::undo(const FileDescriptor& copy)
{
    const auto shareBack = [&] {
        if (shareCutShortForTest().undoRefused) {
            errno = EDQUOT;
            return false;
        }
        // The copy's last block may be partial, and may then be shared back only to the file's end.
        return (endsAt(mFile, mOldLength) || mFile.truncate(mOldLength)) && share(copy, mFile, 0);
    };
    if (shareBack())
        return true;
    // A quota or a full disk that stopped the share may stop its undo too, and any cut of a file: the
    // stage's blocks the file does not share are given back as it closes, which takes no room, and
    // are free once that is on the disk.
    mStage = FileDescriptor();
    ::syncfs(mFile.get());
    return shareBack();
}

void StagedRewrite::setSharingRefusedForTest(bool refused)
{
    sharingRefusedForTest() = refused;
}

void StagedRewrite::setShareCutShortForTest(qint64 bytes, bool undoRefused)
{
    shareCutShortForTest() = {bytes, undoRefused};
}

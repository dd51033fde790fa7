#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "platform/InterruptedCall.h"
#include "platform/LinkGuard.h"
#include "platform/ReplacementFile.h"
#include "platform/StagedRewrite.h"
#include "tests/platform/FileState.h"
#include "tests/platform/RestrictedRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <iostream>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using FileState::accessListAttribute;
using FileState::accessListGivingNobodyReadAndWrite;
using FileState::attributesOf;
using FileState::contentOf;
using FileState::nobody;
using FileState::statusOf;

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// A file or folder flagged, for as long as this lives: a folder immutable (it takes no new file, even
// from root) or append-only (it lets no name go), a file immutable; where the file system and the
// process's rights allow it.
class HeldFlag {
public:
    HeldFlag(const QString& path, int flag) : mPath(path), mFlag(flag) { mSet = !path.isEmpty() && change(true); }
    ~HeldFlag()
    {
        if (mSet)
            change(false);
    }
    bool set() const { return mSet; }

private:
    bool change(bool on) const
    {
        const FileDescriptor file(::open(QFile::encodeName(mPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        int flags = 0;
        if (!file.isOpen() || ::ioctl(file.get(), FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = on ? flags | mFlag : flags & ~mFlag;
        return ::ioctl(file.get(), FS_IOC_SETFLAGS, &flags) == 0;
    }

    QString mPath;
    int mFlag;
    bool mSet = false;
};

class AtomicFileTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AtomicFile::setFailureForTest({});
        FileDescriptor::setReservationNotOfferedForTest(false);
        FileDescriptor::setHolesUntoldForTest(false);
        FileDescriptor::setWritesTakeNothingForTest(false);
        FileDescriptor::setFlushFailsForTest(0);
        FileDescriptor::setTruncationFailsForTest(false);
        ReplacementFile::setOwnerAndModeRefusedForTest(false);
        StagedRewrite::setSharingRefusedForTest(false);
        StagedRewrite::setShareCutShortForTest(-1);
        AtomicFile::setFrontWriteCutShortForTest(-1);
        LinkGuard::setOnForTest(std::nullopt);
        InterruptedCall::setInterruptedForTest(std::nullopt);
    }
};

// A text as a failure shows it: a long one by its length, its first characters and a digest of the
// whole, so that a mix of two texts shows as well.
std::string shown(const QByteArray& text)
{
    if (text.size() <= 64)
        return text.toStdString();
    return std::to_string(text.size()) + " bytes: " + text.left(16).toStdString() + "... "
        + QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().left(8).toStdString();
}

// Every name under a folder, links not followed: what a save may leave beside its file.
std::string treeOf(const QString& folder)
{
    QStringList names;
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        names << QDir(folder).relativeFilePath(entries.next());
    names.sort();
    return names.join(QStringLiteral(", ")).toStdString();
}

// The flags of a file as lsattr shows them; -1 where it keeps none.
int flagsOf(const QString& path)
{
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    int flags = 0;
    return file.isOpen() && ::ioctl(file.get(), FS_IOC_GETFLAGS, &flags) == 0 ? flags : -1;
}

bool setFlags(const QString& path, int added)
{
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    int flags = 0;
    if (!file.isOpen() || ::ioctl(file.get(), FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    flags |= added;
    return ::ioctl(file.get(), FS_IOC_SETFLAGS, &flags) == 0 && (flagsOf(path) & added) == added;
}

// The reason a save gives where rewriting may take new room and nothing can be staged.
constexpr const char* cannotBeStaged =
    "Its disk may need new room to rewrite it, which cannot be made sure of beforehand";
constexpr int sizeLimit = 8192;
// The reasons of saves that failed part-way, where new text stays in the file.
constexpr const char* quotaExceededPartlyNew = "Disk quota exceeded; the file may now hold part of the new text";
constexpr const char* inputOutputErrorPartlyNew = "Input/output error; the file may now hold part of the new text";
// The reason of a save whose flush failed once the whole new text was in the file.
constexpr const char* inputOutputErrorNotFlushed =
    "Input/output error; the file holds the new text, which may not be safe on the disk yet";

// How each row's file comes to be, and which way its save goes.
enum class Kind {
    Plain, HardLinked, SymbolicLink, Mode0640, FolderTakesNoNewFile, OtherOwner, LinkInLinkedFolder,
    DanglingLinkInLinkedFolder, Fifo, Device, Folder, AccessList, SetUser, SetGroup, SetUserHardLinked,
    BoundFile, AppendOnlyFolder, NewInAppendOnlyFolder, LongName, NewLongName, OverLimit, OverLimitHardLinked,
    NewOverLimit, FullDiskWithoutReservation,
    // Links in a folder with the sticky bit that everyone may write.
    OthersLinkInSharedFolder, OthersDanglingLinkInSharedFolder, OwnLinkToOthersLinkInSharedFolder,
    OwnLinkInSharedFolder, FolderOwnersLinkInSharedFolder, OthersLinkInSharedFolderWithoutGuard,
    ReadOnlyMount, ImmutableFile, NotWritable, NameTakenBeforeRename,
    // tmpfs, where a rewritten page stays; btrfs, where a rewritten block goes elsewhere; an overlay
    // over btrfs; FUSE, which cannot say; ext4 and XFS, where it stays, unless XFS shares it.
    FullDiskRewriteLonger, FullDiskRewriteSameLength, FullDiskRewriteWithoutStage, FullBtrfsLonger, FullBtrfsSameLength, BtrfsHardLinked,
    BtrfsNoCopyOnWrite, BtrfsNoCopyOnWriteHardLinked, BtrfsCompressed, FullOverlayLonger, FullOverlaySameLength,
    FullOverlayWithoutSharing, FullFuseOverlayLonger, NearlyFullExt4Longer, NearlyFullExt4SameLength, FullExt4WithoutReservation,
    NearlyFullXfsSameLength, NearlyFullXfsShared,
    // Saved by an ordinary user on a disk root prepared: where no stage can be had, or the disk has
    // no block left to ask with, and a hole in a file on XFS.
    NearlyFullExt4LockedFolder, FullExt4SameLength, NearlyFullHoleAtStart, NearlyFullBtrfsLockedFolder,
    // Saved by an ordinary user on a nearly full disk, in a folder the user may write or only root
    // may: a hole in the part overwritten, or a growth, larger than the room left.
    HoleLargerThanRoom, HoleLargerThanRoomLockedFolder, GrowthLargerThanRoom, GrowthLargerThanRoomLockedFolder,
    // The same where the disk tells no holes and reserves nothing ahead; a growth larger than the
    // room left and the room the file keeps past its end and in it (preallocated); another user's
    // file of one link, which the user may write through its access list.
    HoleLargerThanRoomUntold, GrowthPastKeptRoom, OthersFileOfOneLink,
    // Saved by an ordinary user on a btrfs with a quota group limit, a text growing past the quota, in
    // a folder only root may write: beside a folder of the user's, or with none on the disk; the quota
    // reached before the save.
    PastQuotaLockedFolder, PastQuotaNoFolderOfTheUsers, QuotaReached,
    // Saved by an ordinary user, where a step stops part-way: the stage's share into the file (undone,
    // or not), the write of the front in place.
    ShareCutShort, ShareCutShortNotUndone, FrontWriteCutShort,
    // Another user's file of one link the user may write, in a folder only root may write, growing past
    // the room left on a nearly full disk; in a folder of the user's, growing into the room it keeps
    // past its end.
    OthersFileGrowthLockedFolder, OthersFileGrowthIntoKeptRoom,
    NoDumpNoAtime, JournalledDataByUser,
    // A file system that takes no change of owner or mode: a file of mode 0600, which a new file has
    // already, or of mode 0640, which it has not.
    OwnerAndModeUnchangeable, OwnerAndModeUnchangeableMode0640,
    // A disk whose every write takes nothing and gives no reason: a file of one link, one of two.
    WritesTakeNothing, WritesTakeNothingHardLinked,
    // A disk whose flush fails: of the new file before its rename, of a file of two links once its
    // text is written in place, of the folder once the new file has its name.
    FlushFailsBeforeRename, LastFlushFailsHardLinked, FolderFlushFailsAfterRename,
    // A longer text in a file of two links, on a disk that fails the front's write in place (EIO), or
    // the flush of the growth written past the old end; then, or not, the cut that takes the growth
    // away again.
    FrontWriteRefused, FrontWriteRefusedCutRefused, GrowthFlushFails, GrowthFlushFailsCutRefused
};
// Replaced: a new file stands in (a new inode); InPlace: the same inode takes the text; New: a file
// is made; Refused: the save fails and the old file stays as it was; PartlyWritten: the save fails
// and the file holds part of the new text, as a step that stopped part-way left it (or all of it, as a
// flush that failed once it was written left it, which the reason says), and the time it set.
enum class Way { Replaced, InPlace, New, Refused, PartlyWritten };
// Where the save runs: in this process, or in a new one as an unprivileged user, under a file-size
// limit whose signal is not ignored, with a file bound over another, on a full small disk, with the
// folder mounted read-only, on a new btrfs, ext2, ext3, ext4 or XFS disk, through an overlay (the
// kernel's or a FUSE daemon's) whose upper layer is a new btrfs, or on a new FAT disk a FUSE daemon
// mounts.
enum class Run {
    Here, AsUser, UnderSizeLimit, WithBoundFile, OnSmallDisk, ReadOnly, OnBtrfs, OnExt2, OnExt3, OnExt4, OnXfs,
    OnOverlay, OnFuseOverlay, OnFuseFat
};

struct SaveRow {
    const char* what;
    Kind kind;
    Way way;
    Run run;
    const char* error; // the reason a refused save gives
    int flushError = EIO; // the error of the flush a FlushFails row makes fail
};

const SaveRow saveRows[] = {
    {"a plain file", Kind::Plain, Way::Replaced, Run::Here, nullptr},
    {"a file with a second hard link", Kind::HardLinked, Way::InPlace, Run::Here, nullptr},
    {"a symbolic link", Kind::SymbolicLink, Way::Replaced, Run::Here, nullptr},
    {"a file of mode 0640", Kind::Mode0640, Way::Replaced, Run::Here, nullptr},
    {"a folder that takes no new file", Kind::FolderTakesNoNewFile, Way::InPlace, Run::Here, nullptr},
    // Root may give a file away: the new file takes the owner and group and stands in.
    {"a file of another owner and group", Kind::OtherOwner, Way::Replaced, Run::Here, nullptr},
    {"a relative link inside a linked folder", Kind::LinkInLinkedFolder, Way::Replaced, Run::Here, nullptr},
    {"a dangling relative link inside a linked folder", Kind::DanglingLinkInLinkedFolder, Way::New, Run::Here, nullptr},
    {"a FIFO", Kind::Fifo, Way::Refused, Run::Here, "Not a plain file"},
    {"a device node", Kind::Device, Way::Refused, Run::Here, "Not a plain file"},
    {"a folder", Kind::Folder, Way::Refused, Run::Here, "Not a plain file"},
    {"an access list and a user attribute", Kind::AccessList, Way::Replaced, Run::Here, nullptr},
    {"a set-user-ID file of an ordinary user", Kind::SetUser, Way::Replaced, Run::AsUser, nullptr},
    {"a set-group-ID file of an ordinary user", Kind::SetGroup, Way::Replaced, Run::AsUser, nullptr},
    {"a set-user-ID file with a second link", Kind::SetUserHardLinked, Way::InPlace, Run::AsUser, nullptr},
    {"a file bound over another", Kind::BoundFile, Way::InPlace, Run::WithBoundFile, nullptr},
    {"an append-only folder", Kind::AppendOnlyFolder, Way::InPlace, Run::Here, nullptr},
    {"a new file in an append-only folder", Kind::NewInAppendOnlyFolder, Way::New, Run::Here, nullptr},
    {"a name of 250 bytes", Kind::LongName, Way::Replaced, Run::Here, nullptr},
    {"a new name of 250 bytes", Kind::NewLongName, Way::New, Run::Here, nullptr},
    {"past the file-size limit", Kind::OverLimit, Way::Refused, Run::UnderSizeLimit, "File too large"},
    {"past the file-size limit, a second link", Kind::OverLimitHardLinked, Way::Refused, Run::UnderSizeLimit,
     "File too large"},
    {"a new file past the file-size limit", Kind::NewOverLimit, Way::Refused, Run::UnderSizeLimit, "File too large"},
    {"a full disk that reserves nothing, a second link", Kind::FullDiskWithoutReservation, Way::Refused,
     Run::OnSmallDisk, "No space left on device"},
    // The system's guard on links in shared folders is on in these rows, as in most distributions;
    // the links are the user's (root's), another user's, or the shared folder's owner's.
    {"another user's link in a shared folder to the user's file", Kind::OthersLinkInSharedFolder, Way::Refused,
     Run::Here, "Permission denied"},
    {"another user's dangling link in a shared folder", Kind::OthersDanglingLinkInSharedFolder, Way::Refused,
     Run::Here, "Permission denied"},
    {"the user's link to another user's link in a shared folder", Kind::OwnLinkToOthersLinkInSharedFolder,
     Way::Refused, Run::Here, "Permission denied"},
    {"the user's own link in a shared folder", Kind::OwnLinkInSharedFolder, Way::Replaced, Run::Here, nullptr},
    {"the shared folder's owner's link", Kind::FolderOwnersLinkInSharedFolder, Way::Replaced, Run::Here, nullptr},
    {"another user's link in a shared folder, the guard off", Kind::OthersLinkInSharedFolderWithoutGuard,
     Way::Replaced, Run::Here, nullptr},
    {"a read-only mount", Kind::ReadOnlyMount, Way::Refused, Run::ReadOnly, "Read-only file system"},
    {"an immutable file", Kind::ImmutableFile, Way::Refused, Run::Here, "Operation not permitted"},
    {"a file the user may not write", Kind::NotWritable, Way::Refused, Run::AsUser, "Permission denied"},
    // Another program makes the file, with a second link, once the new text is written beside it: the
    // save looks again and writes that file as any file of two links.
    {"a name another program takes before the rename", Kind::NameTakenBeforeRename, Way::InPlace, Run::Here, nullptr},
    // A full tmpfs writes a page again where it is: only growth needs room.
    {"a longer text on a full tmpfs, a second link", Kind::FullDiskRewriteLonger, Way::Refused, Run::OnSmallDisk,
     "No space left on device"},
    {"a text changed throughout on a full tmpfs, a second link", Kind::FullDiskRewriteSameLength, Way::InPlace,
     Run::OnSmallDisk, nullptr},
    // No stage can be made in an immutable folder: the disk's free room is asked.
    {"a text changed throughout on a nearly full btrfs whose folder takes no file, a second link",
     Kind::FullDiskRewriteWithoutStage, Way::Refused, Run::OnBtrfs, "No space left on device"},
    {"a longer text on a nearly full btrfs, a second link", Kind::FullBtrfsLonger, Way::Refused, Run::OnBtrfs,
     "No space left on device"},
    {"a text changed throughout on a nearly full btrfs, a second link", Kind::FullBtrfsSameLength, Way::Refused,
     Run::OnBtrfs, "No space left on device"},
    {"btrfs, a second link", Kind::BtrfsHardLinked, Way::InPlace, Run::OnBtrfs, nullptr},
    {"btrfs, no copy-on-write", Kind::BtrfsNoCopyOnWrite, Way::Replaced, Run::OnBtrfs, nullptr},
    {"btrfs, no copy-on-write, a second link", Kind::BtrfsNoCopyOnWriteHardLinked, Way::InPlace, Run::OnBtrfs, nullptr},
    {"btrfs, compressed", Kind::BtrfsCompressed, Way::Replaced, Run::OnBtrfs, nullptr},
    // An overlay reports a type of its own; its files are the btrfs's below.
    {"a longer text through an overlay on a nearly full btrfs, a second link", Kind::FullOverlayLonger, Way::Refused,
     Run::OnOverlay, "No space left on device"},
    {"a text changed throughout through an overlay on a nearly full btrfs, a second link", Kind::FullOverlaySameLength,
     Way::Refused, Run::OnOverlay, "No space left on device"},
    // A layer that shares no block into the file: its free room is asked, and where it has the room the
    // file is still refused as it is, since the old text could not be put back for sure.
    {"a longer text through an overlay on a nearly full btrfs that shares no block, a second link",
     Kind::FullOverlayWithoutSharing, Way::Refused, Run::OnOverlay, "No space left on device"},
    {"a longer text through a FUSE overlay on a nearly full btrfs, a second link", Kind::FullFuseOverlayLonger,
     Way::Refused, Run::OnFuseOverlay, "No space left on device"},
    // Where a rewritten block stays where it was, a disk with room for the growth takes the text.
    {"a longer text on a nearly full ext4, a second link", Kind::NearlyFullExt4Longer, Way::InPlace, Run::OnExt4, nullptr},
    {"a text changed throughout on a nearly full ext4, a second link", Kind::NearlyFullExt4SameLength, Way::InPlace,
     Run::OnExt4, nullptr},
    {"a text longer than the room left on ext4 that reserves nothing, a second link", Kind::FullExt4WithoutReservation,
     Way::Refused, Run::OnExt4, "No space left on device"},
    {"a text changed throughout on a nearly full XFS, a second link", Kind::NearlyFullXfsSameLength, Way::InPlace,
     Run::OnXfs, nullptr},
    // Blocks shared with a copy are written elsewhere.
    {"a text changed throughout on a nearly full XFS, half its blocks shared with a copy, a second link",
     Kind::NearlyFullXfsShared, Way::Refused, Run::OnXfs, "No space left on device"},
    // A folder only root may write takes no stage: it is made in the folder above, the user's, where
    // ext4 is asked and rewrites in place, and a nearly full btrfs fails at the stage (once it has
    // room, the stage is shared into the file). Where the disk cannot be asked (no free block), ext4
    // and XFS are known by their type to rewrite a file's own blocks where they lie.
    {"a text changed throughout on a nearly full ext4, in a folder only root may write, a second link, by its user",
     Kind::NearlyFullExt4LockedFolder, Way::InPlace, Run::OnExt4, nullptr},
    {"a text changed throughout on an ext4 with no free block, a second link, by its user", Kind::FullExt4SameLength,
     Way::InPlace, Run::OnExt4, nullptr},
    {"a text changed throughout on a nearly full btrfs, in a folder only root may write, a second link, by its user",
     Kind::NearlyFullBtrfsLockedFolder, Way::Refused, Run::OnBtrfs, "No space left on device"},
    // Room is reserved for the hole alone: a nearly full XFS counts a reservation over the file's own
    // blocks as new.
    {"a text changed throughout on a nearly full XFS, a hole at its start, a second link, by its user",
     Kind::NearlyFullHoleAtStart, Way::InPlace, Run::OnXfs, nullptr},
    // Where nothing is reserved ahead, the hole is filled first, in the room left.
    {"a text changed throughout on a nearly full ext3, a hole at its start, a second link, by its user",
     Kind::NearlyFullHoleAtStart, Way::InPlace, Run::OnExt3, nullptr},
    // ext2 and ext3 reserve nothing ahead: the hole is filled before the text is written, and a disk
    // without room for it fails there. A refused save leaves the disk the room it had.
    {"a text changed throughout on a nearly full ext3, a hole larger than the room left, a second link, by its user",
     Kind::HoleLargerThanRoom, Way::Refused, Run::OnExt3, "No space left on device"},
    {"a text changed throughout on a nearly full ext3, a hole larger than the room left, in a folder only root may "
     "write, a second link, by its user",
     Kind::HoleLargerThanRoomLockedFolder, Way::Refused, Run::OnExt3, "No space left on device"},
    {"a text changed throughout on a nearly full ext2, a hole larger than the room left, a second link, by its user",
     Kind::HoleLargerThanRoom, Way::Refused, Run::OnExt2, "No space left on device"},
    {"a text changed throughout on a nearly full ext2, a hole larger than the room left, in a folder only root may "
     "write, a second link, by its user",
     Kind::HoleLargerThanRoomLockedFolder, Way::Refused, Run::OnExt2, "No space left on device"},
    {"a longer text on a nearly full ext3, in a folder only root may write, a second link, by its user",
     Kind::GrowthLargerThanRoomLockedFolder, Way::Refused, Run::OnExt3, "No space left on device"},
    {"a text changed throughout on a nearly full ext4, a hole larger than the room left, a second link, by its user",
     Kind::HoleLargerThanRoom, Way::Refused, Run::OnExt4, "No space left on device"},
    {"a text changed throughout on a nearly full ext4, a hole larger than the room left, in a folder only root may "
     "write, a second link, by its user",
     Kind::HoleLargerThanRoomLockedFolder, Way::Refused, Run::OnExt4, "No space left on device"},
    {"a longer text on a nearly full ext4, a second link, by its user", Kind::GrowthLargerThanRoom, Way::Refused,
     Run::OnExt4, "No space left on device"},
    {"a longer text on a nearly full ext4, in a folder only root may write, a second link, by its user",
     Kind::GrowthLargerThanRoomLockedFolder, Way::Refused, Run::OnExt4, "No space left on device"},
    {"a text changed throughout on a nearly full XFS, a hole larger than the room left, a second link, by its user",
     Kind::HoleLargerThanRoom, Way::Refused, Run::OnXfs, "No space left on device"},
    {"a text changed throughout on a nearly full XFS, a hole larger than the room left, in a folder only root may "
     "write, a second link, by its user",
     Kind::HoleLargerThanRoomLockedFolder, Way::Refused, Run::OnXfs, "No space left on device"},
    {"a longer text on a nearly full XFS, a second link, by its user", Kind::GrowthLargerThanRoom, Way::Refused,
     Run::OnXfs, "No space left on device"},
    {"a longer text on a nearly full XFS, in a folder only root may write, a second link, by its user",
     Kind::GrowthLargerThanRoomLockedFolder, Way::Refused, Run::OnXfs, "No space left on device"},
    // Where the disk cannot be asked for holes, the part of the text that may need room must fit in
    // the room left: the reason is the room, not the reservation the disk does not offer.
    {"a text changed throughout on a nearly full ext4 that tells no holes and reserves nothing, a hole larger than "
     "the room left, a second link, by its user",
     Kind::HoleLargerThanRoomUntold, Way::Refused, Run::OnExt4, "No space left on device"},
    // A refused save gives back the room it took and no other: the file keeps the room reserved past
    // its end and inside it, which reads as a hole.
    {"a longer text on a nearly full ext4, past the room the file keeps in it and past its end, a second link, by "
     "its user",
     Kind::GrowthPastKeptRoom, Way::Refused, Run::OnExt4, "No space left on device"},
    {"a longer text on a nearly full XFS, past the room the file keeps in it and past its end, a second link, by its "
     "user",
     Kind::GrowthPastKeptRoom, Way::Refused, Run::OnXfs, "No space left on device"},
    // No new file can have another user's owner: written in place, where its blocks take the text
    // though no whole new file would fit.
    {"another user's file of one link the user may write, on a nearly full ext4, by the user", Kind::OthersFileOfOneLink,
     Way::InPlace, Run::OnExt4, nullptr},
    // A quota no free-room check sees: the stage above the folder meets it before the old text
    // changes; with no folder on the disk to stage in, nothing is written at all.
    {"a longer text past the quota on a btrfs with a quota group limit, in a folder only root may write, a second "
     "link, by its user",
     Kind::PastQuotaLockedFolder, Way::Refused, Run::OnBtrfs, "Disk quota exceeded"},
    {"a longer text past the quota on a btrfs with a quota group limit, no folder on it the user may write, a second "
     "link, by its user",
     Kind::PastQuotaNoFolderOfTheUsers, Way::Refused, Run::OnBtrfs, cannotBeStaged},
    // A quota reached takes no stage at all: its reason is the save's.
    {"a longer text on a btrfs whose quota group limit is reached, in a folder only root may write, a second link, by "
     "its user",
     Kind::QuotaReached, Way::Refused, Run::OnBtrfs, "Disk quota exceeded"},
    // A quota another program reaches while the stage is shared into the file, extent by extent: the
    // front shared is taken out again, or, where that fails too, the user is told.
    {"a text changed at its top and bottom on btrfs whose share of the stage stops part-way, a second link, by its "
     "user",
     Kind::ShareCutShort, Way::Refused, Run::OnBtrfs, "Disk quota exceeded"},
    {"a text changed at its top and bottom on btrfs whose share of the stage stops part-way and cannot be undone, a "
     "second link, by its user",
     Kind::ShareCutShortNotUndone, Way::PartlyWritten, Run::OnBtrfs, quotaExceededPartlyNew},
    // A disk that fails the front's write after its first block, once the growth is written.
    {"a longer text on ext4 whose write in place fails after its first block, a second link, by its user",
     Kind::FrontWriteCutShort, Way::PartlyWritten, Run::OnExt4, inputOutputErrorPartlyNew},
    // Another owner's file keeps its time only where nothing touches it: a growth the free room shows
    // cannot fit is refused first. Once the disk has room, it is saved, and keeps its owner.
    {"a longer text than the room left on ext4, another user's file of one link, in a folder only root may write, by "
     "the user",
     Kind::OthersFileGrowthLockedFolder, Way::Refused, Run::OnExt4, "No space left on device"},
    {"a longer text than the room left on XFS, another user's file of one link, in a folder only root may write, by "
     "the user",
     Kind::OthersFileGrowthLockedFolder, Way::Refused, Run::OnXfs, "No space left on device"},
    {"a longer text than the room left on btrfs, another user's file of one link, in a folder only root may write, by "
     "the user",
     Kind::OthersFileGrowthLockedFolder, Way::Refused, Run::OnBtrfs, "No space left on device"},
    // The room the file keeps past its end takes a growth the disk's free room could not.
    {"a longer text than the room left on ext4, into the room another user's file of one link keeps past its end, by "
     "the user",
     Kind::OthersFileGrowthIntoKeptRoom, Way::InPlace, Run::OnExt4, nullptr},
    {"no-dump and no-atime flags", Kind::NoDumpNoAtime, Way::Replaced, Run::Here, nullptr},
    // A change the new file does not need is not asked for; one it needs and cannot have leaves the
    // file to be written in place. FAT through FUSE changes no owner or mode, keeps no flags and no
    // attributes: each of its files is root's, with one mode, which a new file has too.
    {"a file system that changes no owner or mode, a new file having them", Kind::OwnerAndModeUnchangeable,
     Way::Replaced, Run::Here, nullptr},
    {"a file system that changes no owner or mode, a file of mode 0640", Kind::OwnerAndModeUnchangeableMode0640,
     Way::InPlace, Run::Here, nullptr},
    {"a FAT disk through FUSE", Kind::Plain, Way::Replaced, Run::OnFuseFat, nullptr},
    // A write that takes nothing is refused, not asked again for ever.
    {"a disk whose writes take nothing", Kind::WritesTakeNothing, Way::Refused, Run::Here, "Input/output error"},
    {"a disk whose writes take nothing, a second link", Kind::WritesTakeNothingHardLinked, Way::Refused, Run::Here,
     "Input/output error"},
    // Before the rename the old file is whole, whatever the flush's reason: one a disk refuses is not
    // taken for a rename the system refuses, and the file is not written in place on that disk. After
    // the text is in place, or the new file has the name, the file reads the whole new text.
    {"a file whose new file's flush fails before the rename", Kind::FlushFailsBeforeRename, Way::Refused, Run::Here,
     "Input/output error"},
    {"a file whose new file's flush is refused before the rename (EPERM)", Kind::FlushFailsBeforeRename, Way::Refused,
     Run::Here, "Operation not permitted", EPERM},
    {"a file whose new file's flush is refused before the rename (EACCES)", Kind::FlushFailsBeforeRename,
     Way::Refused, Run::Here, "Permission denied", EACCES},
    {"a file whose new file's flush is refused before the rename (EBUSY)", Kind::FlushFailsBeforeRename, Way::Refused,
     Run::Here, "Device or resource busy", EBUSY},
    {"a file whose new file's flush is refused before the rename (EXDEV)", Kind::FlushFailsBeforeRename, Way::Refused,
     Run::Here, "Invalid cross-device link", EXDEV},
    {"a file whose last flush fails once its text is written in place, a second link", Kind::LastFlushFailsHardLinked,
     Way::PartlyWritten, Run::Here, inputOutputErrorNotFlushed},
    {"a folder whose flush fails once the new file has the name", Kind::FolderFlushFailsAfterRename,
     Way::PartlyWritten, Run::Here, inputOutputErrorNotFlushed},
    // A growth cut away again leaves the old text and time; one the disk will not cut away stays past
    // the old text, which the time and the reason then tell.
    {"a longer text on ext4 whose front's write in place is refused, a second link", Kind::FrontWriteRefused,
     Way::Refused, Run::OnExt4, "Input/output error"},
    {"a longer text on ext4 whose front's write in place is refused and whose growth cannot be cut away, a second "
     "link",
     Kind::FrontWriteRefusedCutRefused, Way::PartlyWritten, Run::OnExt4, inputOutputErrorPartlyNew},
    {"a longer text on ext4 whose growth's flush fails, a second link", Kind::GrowthFlushFails, Way::Refused,
     Run::OnExt4, "Input/output error"},
    {"a longer text on ext4 whose growth's flush fails and whose growth cannot be cut away, a second link",
     Kind::GrowthFlushFailsCutRefused, Way::PartlyWritten, Run::OnExt4, inputOutputErrorPartlyNew},
};

// Only a process that may use the system's reserved resources (root, as a rule, but not in every
// container) sets journalled data, and so gives it to a file of another user's: a table of its own,
// which is not tried where no one here may set it.
const SaveRow flagOnlyRootSetsRows[] = {
    {"a flag the user may not set", Kind::JournalledDataByUser, Way::InPlace, Run::AsUser, nullptr},
};

// The names a row's save works with, under its folder.
struct SaveNames {
    QString path;      // the name the save is given
    QString target;    // the file it leads to
    QString otherName; // a second hard link, a bound file's source
};

bool inSharedFolder(Kind kind)
{
    return kind == Kind::OthersLinkInSharedFolder || kind == Kind::OthersDanglingLinkInSharedFolder
        || kind == Kind::OwnLinkToOthersLinkInSharedFolder || kind == Kind::OwnLinkInSharedFolder
        || kind == Kind::FolderOwnersLinkInSharedFolder || kind == Kind::OthersLinkInSharedFolderWithoutGuard;
}

bool pastQuota(Kind kind)
{
    return kind == Kind::PastQuotaLockedFolder || kind == Kind::PastQuotaNoFolderOfTheUsers || kind == Kind::QuotaReached;
}

// Rows where a step of the save stops part-way.
bool partFails(Kind kind)
{
    return kind == Kind::ShareCutShort || kind == Kind::ShareCutShortNotUndone || kind == Kind::FrontWriteCutShort;
}

// Rows where a flush fails once the new text is in the file, or the new file has the name.
bool flushFailsAfterText(Kind kind)
{
    return kind == Kind::LastFlushFailsHardLinked || kind == Kind::FolderFlushFailsAfterRename;
}

// Rows where a growth past the old end is written and the save then fails.
bool growthThenFailure(Kind kind)
{
    return kind == Kind::FrontWriteRefused || kind == Kind::FrontWriteRefusedCutRefused
        || kind == Kind::GrowthFlushFails || kind == Kind::GrowthFlushFailsCutRefused;
}

// Rows where the growth cannot be cut away again.
bool growthStays(Kind kind)
{
    return kind == Kind::FrontWriteRefusedCutRefused || kind == Kind::GrowthFlushFailsCutRefused;
}

// Where a step stops, in bytes from the start: the stage's share, in whole blocks, or the front's write.
constexpr qint64 sharedBeforeFailure = 256 * 1024;
constexpr qint64 writtenBeforeFailure = 4096;

qint64 partOf(Kind kind)
{
    return kind == Kind::FrontWriteCutShort ? writtenBeforeFailure : sharedBeforeFailure;
}

// Rows whose file is another user's, which the user may write through its access list.
bool othersFile(Kind kind)
{
    return kind == Kind::OthersFileOfOneLink || kind == Kind::OthersFileGrowthLockedFolder
        || kind == Kind::OthersFileGrowthIntoKeptRoom;
}

// Rows whose disk root prepares, and whose save an ordinary user then makes.
bool savedByUser(Kind kind)
{
    return kind == Kind::NearlyFullExt4LockedFolder || kind == Kind::FullExt4SameLength
        || kind == Kind::NearlyFullHoleAtStart || kind == Kind::NearlyFullBtrfsLockedFolder
        || kind == Kind::HoleLargerThanRoom || kind == Kind::HoleLargerThanRoomLockedFolder
        || kind == Kind::GrowthLargerThanRoom || kind == Kind::GrowthLargerThanRoomLockedFolder
        || kind == Kind::HoleLargerThanRoomUntold || kind == Kind::GrowthPastKeptRoom || othersFile(kind)
        || pastQuota(kind) || partFails(kind);
}

// Rows whose file lies in a folder only root may write, where no stage can be made.
bool inLockedFolder(Kind kind)
{
    return kind == Kind::NearlyFullExt4LockedFolder || kind == Kind::NearlyFullBtrfsLockedFolder
        || kind == Kind::HoleLargerThanRoomLockedFolder || kind == Kind::GrowthLargerThanRoomLockedFolder
        || kind == Kind::OthersFileGrowthLockedFolder || pastQuota(kind);
}

bool onFullDisk(Kind kind)
{
    return kind == Kind::FullDiskWithoutReservation || kind == Kind::FullDiskRewriteLonger
        || kind == Kind::FullDiskRewriteSameLength || kind == Kind::FullDiskRewriteWithoutStage
        || kind == Kind::FullBtrfsLonger || kind == Kind::FullBtrfsSameLength || kind == Kind::FullOverlayLonger
        || kind == Kind::FullOverlaySameLength || kind == Kind::FullOverlayWithoutSharing || kind == Kind::FullFuseOverlayLonger
        || kind == Kind::NearlyFullExt4Longer || kind == Kind::NearlyFullExt4SameLength
        || kind == Kind::FullExt4WithoutReservation || kind == Kind::NearlyFullXfsSameLength
        || kind == Kind::NearlyFullXfsShared || (savedByUser(kind) && !pastQuota(kind) && !partFails(kind));
}

// The full disks that are a small tmpfs, rather than a disk of a file system of their own.
bool onSmallTmpfs(Kind kind)
{
    return kind == Kind::FullDiskWithoutReservation || kind == Kind::FullDiskRewriteLonger
        || kind == Kind::FullDiskRewriteSameLength;
}

SaveNames namesOf(Kind kind, const QString& folder)
{
    SaveNames names{folder + QStringLiteral("/real.bas"), folder + QStringLiteral("/real.bas"), {}};
    // Every file on a full disk, past a quota or of a step that fails has a second link, so that it is
    // written in place; another user's file need not.
    if ((onFullDisk(kind) || pastQuota(kind) || partFails(kind)) && !othersFile(kind))
        names.otherName = folder + QStringLiteral("/other.bas");
    switch (kind) {
    case Kind::HardLinked:
    case Kind::SetUserHardLinked:
    case Kind::OverLimitHardLinked:
    case Kind::NameTakenBeforeRename:
    case Kind::WritesTakeNothingHardLinked:
    case Kind::LastFlushFailsHardLinked:
    case Kind::FrontWriteRefused:
    case Kind::FrontWriteRefusedCutRefused:
    case Kind::GrowthFlushFails:
    case Kind::GrowthFlushFailsCutRefused:
    case Kind::BtrfsHardLinked:
    case Kind::BtrfsNoCopyOnWriteHardLinked:
        names.otherName = folder + QStringLiteral("/other.bas");
        break;
    case Kind::BoundFile:
        names.otherName = folder + QStringLiteral("/source.bas");
        break;
    case Kind::SymbolicLink:
        names.path = folder + QStringLiteral("/link.bas");
        break;
    case Kind::LinkInLinkedFolder:
    case Kind::DanglingLinkInLinkedFolder:
        names.path = folder + QStringLiteral("/home/proj/conf.bas");
        names.target = folder + QStringLiteral("/real/shared/conf.bas");
        break;
    case Kind::LongName:
    case Kind::NewLongName:
        names.path = names.target = folder + QLatin1Char('/') + QString(246, QLatin1Char('n')) + QStringLiteral(".bas");
        break;
    default:
        break;
    }
    if (inLockedFolder(kind)) {
        names.path = names.target = folder + QStringLiteral("/locked/real.bas");
        if (!names.otherName.isEmpty())
            names.otherName = folder + QStringLiteral("/locked/other.bas");
    }
    if (inSharedFolder(kind)) {
        // shared/report.bas -> ../secret.bas, the user's own file of mode 0600, or ../made.bas.
        names.path = folder + (kind == Kind::OwnLinkToOthersLinkInSharedFolder ? QStringLiteral("/mine.bas")
                                                                                : QStringLiteral("/shared/report.bas"));
        names.target = folder + (kind == Kind::OthersDanglingLinkInSharedFolder ? QStringLiteral("/made.bas")
                                                                                : QStringLiteral("/secret.bas"));
    }
    return names;
}

// A file with room kept: 64 KiB of text, as much reserved after it inside the file, and 1 MiB
// reserved past its end.
constexpr qint64 keptRoom = 64 * 1024;
constexpr qint64 keptPastEnd = 1024 * 1024;

// The hole a row's file has: at its start, less than the room left on a nearly full disk; or in its
// middle, more. Empty where it has none.
FileDescriptor::ByteRange holeOf(Kind kind)
{
    constexpr qint64 holeAtStart = 16 * 1024;
    constexpr qint64 middleHoleAt = 400 * 1024;
    constexpr qint64 middleHole = 128 * 1024;
    if (kind == Kind::NearlyFullHoleAtStart)
        return {0, holeAtStart};
    if (kind == Kind::HoleLargerThanRoom || kind == Kind::HoleLargerThanRoomLockedFolder
        || kind == Kind::HoleLargerThanRoomUntold)
        return {middleHoleAt, middleHoleAt + middleHole};
    return {};
}

// The text a row's file holds before the save, and the one the save writes. The usual new text is
// shorter than the old, so that a file written in place is cut to its length.
QByteArray oldTextOf(Kind kind)
{
    // The hole reads as zeros.
    if (const FileDescriptor::ByteRange hole = holeOf(kind); hole.end > 0) {
        QByteArray text(kind == Kind::NearlyFullHoleAtStart ? 1024 * 1024 : 1000000, 'o');
        std::fill(text.begin() + hole.begin, text.begin() + hole.end, '\0');
        return text;
    }
    // Text, then as much reserved in the file, which reads as zeros.
    if (kind == Kind::GrowthPastKeptRoom)
        return QByteArray(keptRoom, 'o') + QByteArray(keptRoom, '\0');
    if (kind == Kind::OthersFileGrowthIntoKeptRoom)
        return QByteArray(keptRoom, 'o');
    // Numbered lines, so that a text moved by what is typed at its top differs from it everywhere, and
    // a mix of the two shows: 1 MiB, more than a quota leaves over the file.
    if (pastQuota(kind) || partFails(kind)) {
        QByteArray text;
        for (int line = 0; text.size() < 1024 * 1024; ++line)
            text += "Print " + QByteArray::number(line) + '\n';
        return text;
    }
    if (growthThenFailure(kind))
        return "PRINT \"hello\"\nPRINT \"world\"\n";
    // Less than a 64 KiB tmpfs holds; more than the room left on a disk of its own.
    if (onFullDisk(kind))
        return QByteArray(onSmallTmpfs(kind) ? 20480 : 1024 * 1024, 'o');
    return "Print \"a\"\nPrint \"b\"\n";
}

QByteArray savedTextOf(Kind kind)
{
    switch (kind) {
    case Kind::OverLimit:
    case Kind::OverLimitHardLinked:
    case Kind::NewOverLimit:
        return QByteArray(20000, 'n');
    case Kind::FullDiskWithoutReservation:
    case Kind::FullDiskRewriteLonger:
    case Kind::FullBtrfsLonger:
    case Kind::FullOverlayLonger:
    case Kind::FullOverlayWithoutSharing:
    case Kind::FullFuseOverlayLonger:
    case Kind::NearlyFullExt4Longer:
        // Fifteen characters typed at the start.
        return QByteArray(15, 'n') + oldTextOf(kind);
    case Kind::FullExt4WithoutReservation:
        // A block pasted at the start, larger than the room left.
        return QByteArray(256 * 1024, 'n') + oldTextOf(kind);
    case Kind::GrowthLargerThanRoom:
    case Kind::GrowthLargerThanRoomLockedFolder:
    case Kind::OthersFileGrowthLockedFolder:
        return QByteArray(400000, 'n') + oldTextOf(kind);
    case Kind::GrowthPastKeptRoom:
        // Longer than the room kept past the end and the room left together.
        return QByteArray(2 * 1024 * 1024, 'n') + oldTextOf(kind);
    case Kind::OthersFileGrowthIntoKeptRoom:
        return QByteArray(keptPastEnd / 2, 'n') + oldTextOf(kind);
    case Kind::PastQuotaLockedFolder:
    case Kind::PastQuotaNoFolderOfTheUsers:
    case Kind::QuotaReached:
    case Kind::FrontWriteCutShort:
        // A note typed at the top.
        return "' note " + oldTextOf(kind);
    case Kind::FrontWriteRefused:
    case Kind::FrontWriteRefusedCutRefused:
    case Kind::GrowthFlushFails:
    case Kind::GrowthFlushFailsCutRefused:
        return "REM new line " + oldTextOf(kind);
    case Kind::ShareCutShort:
    case Kind::ShareCutShortNotUndone:
        // Notes typed at the top and at the bottom.
        return "' note " + oldTextOf(kind) + "' end\n";
    case Kind::FullDiskRewriteSameLength:
    case Kind::FullDiskRewriteWithoutStage:
    case Kind::FullBtrfsSameLength:
    case Kind::FullOverlaySameLength:
    case Kind::NearlyFullExt4SameLength:
    case Kind::NearlyFullXfsSameLength:
    case Kind::NearlyFullXfsShared:
    case Kind::NearlyFullExt4LockedFolder:
    case Kind::FullExt4SameLength:
    case Kind::NearlyFullHoleAtStart:
    case Kind::NearlyFullBtrfsLockedFolder:
    case Kind::HoleLargerThanRoom:
    case Kind::HoleLargerThanRoomLockedFolder:
    case Kind::HoleLargerThanRoomUntold:
    case Kind::OthersFileOfOneLink:
        return QByteArray(oldTextOf(kind).size(), 'n');
    default:
        return "Print \"b\"\n";
    }
}

bool isNew(Kind kind)
{
    return kind == Kind::DanglingLinkInLinkedFolder || kind == Kind::NewInAppendOnlyFolder || kind == Kind::NewLongName
        || kind == Kind::NewOverLimit || kind == Kind::OthersDanglingLinkInSharedFolder
        || kind == Kind::NameTakenBeforeRename;
}

// The room a row's full disk has left: a copy-on-write one less than its file, an ext2/3/4 or XFS
// one less than a pasted block, a growth of 400,000 bytes or a hole of 128 KiB and more than a typed
// line or a hole of 16 KiB, or none.
qint64 roomLeftOn(const SaveRow& row)
{
    if (row.kind == Kind::FullExt4SameLength)
        return 0;
    switch (row.run) {
    case Run::OnBtrfs:
    case Run::OnOverlay:
    case Run::OnFuseOverlay:
        return 300 * 1024;
    case Run::OnExt2:
    case Run::OnExt3:
    case Run::OnExt4:
    case Run::OnXfs:
        return 64 * 1024;
    default:
        return 0;
    }
}

bool onDiskOfItsOwn(Run run)
{
    return run == Run::OnSmallDisk || run == Run::OnBtrfs || run == Run::OnExt2 || run == Run::OnExt3 || run == Run::OnExt4
        || run == Run::OnXfs
        || run == Run::OnOverlay || run == Run::OnFuseOverlay || run == Run::OnFuseFat;
}

// The file that fills a row's disk: on the btrfs below a FUSE layer, which fills a disk slowly, each
// write near the end waiting for the disk to look for room.
QString fillerOf(Run run, const QString& folder)
{
    return folder + (run == Run::OnFuseOverlay ? QStringLiteral(".layers/filler") : QStringLiteral("/filler"));
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size()) << path.toStdString();
}

// Makes a row's files. Empty when done; otherwise why the row cannot be tried here.
QString prepare(const SaveRow& row, const QString& folder)
{
    using FileState::otherGroup;
    using FileState::otherUser;
    const SaveNames names = namesOf(row.kind, folder);
    const QByteArray target = QFile::encodeName(names.target);
    const auto makeFolder = [&](const QString& relative) { EXPECT_TRUE(QDir(folder).mkpath(relative)); };
    const auto encoded = [&](const char* relative) { return QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(relative)); };
    switch (row.kind) {
    case Kind::LinkInLinkedFolder:
    case Kind::DanglingLinkInLinkedFolder:
        // real/proj/conf.bas -> ../shared/conf.bas, home/proj -> ../real/proj, and a folder
        // home/shared beside it, where a link resolved on the path as written would lead.
        makeFolder(QStringLiteral("real/proj"));
        makeFolder(QStringLiteral("real/shared"));
        makeFolder(QStringLiteral("home/shared"));
        EXPECT_EQ(::symlink("../shared/conf.bas", QFile::encodeName(folder + QStringLiteral("/real/proj/conf.bas")).constData()), 0);
        EXPECT_EQ(::symlink("../real/proj", QFile::encodeName(folder + QStringLiteral("/home/proj")).constData()), 0);
        break;
    case Kind::Fifo:
        if (::mkfifo(target.constData(), 0666) != 0)
            return QStringLiteral("no FIFO can be made here");
        return {};
    case Kind::Device:
        if (::mknod(target.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            return QStringLiteral("no device node can be made here");
        return {};
    case Kind::Folder:
        makeFolder(QStringLiteral("real.bas"));
        return {};
    default:
        break;
    }
    if (inSharedFolder(row.kind)) {
        if (geteuid() != 0)
            return QStringLiteral("only root may make a link of another user's");
        // A folder as the system's temporary folder, and a link in it owned by another user, by the
        // user (root), or by the folder's owner.
        makeFolder(QStringLiteral("shared"));
        EXPECT_EQ(::chmod(encoded("shared").constData(), 01777), 0);
        const bool othersFolder = row.kind == Kind::FolderOwnersLinkInSharedFolder;
        if (othersFolder) {
            EXPECT_EQ(::chown(encoded("shared").constData(), otherUser, otherGroup), 0);
        }
        const QByteArray link = encoded("shared/report.bas");
        EXPECT_EQ(::symlink(QFile::encodeName(QStringLiteral("../") + QFileInfo(names.target).fileName()).constData(), link.constData()), 0);
        if (row.kind != Kind::OwnLinkInSharedFolder) {
            EXPECT_EQ(::lchown(link.constData(), otherUser, othersFolder ? otherGroup : 0), 0);
        }
        if (row.kind == Kind::OwnLinkToOthersLinkInSharedFolder) {
            EXPECT_EQ(::symlink("shared/report.bas", encoded("mine.bas").constData()), 0);
        }
    }
    if (row.kind == Kind::BtrfsNoCopyOnWrite || row.kind == Kind::BtrfsNoCopyOnWriteHardLinked
        || row.kind == Kind::BtrfsCompressed) {
        // No copy-on-write is taken by an empty file only.
        writeFile(names.target, {});
        if (!setFlags(names.target, row.kind == Kind::BtrfsCompressed ? FS_COMPR_FL : FS_NOCOW_FL))
            return QStringLiteral("the flag cannot be set");
    }
    if (inLockedFolder(row.kind))
        makeFolder(QStringLiteral("locked"));
    if (row.kind == Kind::GrowthPastKeptRoom) {
        // The room is kept as fallocate makes it, in the file and past its end (--keep-size).
        writeFile(names.target, oldTextOf(row.kind).first(keptRoom));
        const FileDescriptor file(::open(target.constData(), O_WRONLY | O_CLOEXEC));
        if (::fallocate(file.get(), 0, keptRoom, keptRoom) != 0
            || ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 2 * keptRoom, keptPastEnd) != 0 || ::fsync(file.get()) != 0)
            return QStringLiteral("no room can be kept in a file here");
    } else if (!isNew(row.kind)) {
        writeFile(names.target, oldTextOf(row.kind));
    }
    if (row.kind == Kind::OthersFileGrowthIntoKeptRoom) {
        const FileDescriptor file(::open(target.constData(), O_WRONLY | O_CLOEXEC));
        if (::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, keptRoom, keptPastEnd) != 0 || ::fsync(file.get()) != 0)
            return QStringLiteral("no room can be kept in a file here");
    }
    if (const FileDescriptor::ByteRange hole = holeOf(row.kind); hole.end > 0) {
        // Placed on the disk first, as a file the user saved long ago: a hole punched among blocks
        // not yet placed leaves the disk a different count of what it holds back.
        const FileDescriptor file(::open(target.constData(), O_WRONLY | O_CLOEXEC));
        if (::fsync(file.get()) != 0
            || ::fallocate(file.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, hole.begin, hole.end - hole.begin) != 0
            || ::lseek(file.get(), hole.begin, SEEK_DATA) != hole.end)
            return QStringLiteral("no hole can be made in a file here");
    }
    if (row.kind == Kind::BoundFile) {
        writeFile(names.otherName, oldTextOf(row.kind));
    } else if (!names.otherName.isEmpty() && !isNew(row.kind)) {
        EXPECT_EQ(::link(target.constData(), QFile::encodeName(names.otherName).constData()), 0);
    }
    if (row.kind == Kind::SymbolicLink) {
        EXPECT_TRUE(QFile::link(names.target, names.path));
    }

    switch (row.kind) {
    case Kind::Mode0640:
        EXPECT_EQ(::chmod(target.constData(), 0640), 0);
        break;
    case Kind::OtherOwner:
        if (geteuid() != 0)
            return QStringLiteral("only root may give a file away");
        EXPECT_EQ(::chown(target.constData(), otherUser, otherGroup), 0);
        break;
    case Kind::OthersLinkInSharedFolder:
    case Kind::OwnLinkToOthersLinkInSharedFolder:
    case Kind::OwnLinkInSharedFolder:
    case Kind::FolderOwnersLinkInSharedFolder:
    case Kind::OthersLinkInSharedFolderWithoutGuard:
        EXPECT_EQ(::chmod(target.constData(), 0600), 0);
        break;
    case Kind::AccessList:
        if (!FileState::giveAccessListAndAttribute(names.target))
            return QStringLiteral("the file system takes no access list or user attribute");
        break;
    case Kind::SetUser:
    case Kind::SetUserHardLinked:
    case Kind::SetGroup:
    case Kind::NotWritable:
    case Kind::JournalledDataByUser:
        // As root the file and its folder become the unprivileged user's, who saves it; a change
        // of owner takes the set-id bits away, so the mode comes after.
        if (geteuid() == 0) {
            for (const QString& name : {folder, names.target})
                EXPECT_EQ(::chown(QFile::encodeName(name).constData(), nobody, nobody), 0);
        }
        if (row.kind == Kind::NotWritable) {
            EXPECT_EQ(::chmod(target.constData(), 0444), 0);
        } else if (row.kind == Kind::JournalledDataByUser) {
            if (!setFlags(names.target, FS_JOURNAL_DATA_FL))
                return QStringLiteral("journalled data cannot be set here");
        } else {
            EXPECT_EQ(::chmod(target.constData(), row.kind == Kind::SetGroup ? 02775 : 04755), 0);
        }
        break;
    case Kind::NoDumpNoAtime:
        if (!setFlags(names.target, FS_NODUMP_FL | FS_NOATIME_FL))
            return QStringLiteral("the file system keeps no such flags");
        break;
    case Kind::OwnerAndModeUnchangeable:
        EXPECT_EQ(::chmod(target.constData(), ReplacementFile::privateMode), 0);
        break;
    case Kind::OwnerAndModeUnchangeableMode0640:
        EXPECT_EQ(::chmod(target.constData(), 0640), 0);
        break;
    default:
        break;
    }
    if (row.kind == Kind::NearlyFullXfsShared) {
        // A copy of the file's second half that shares its blocks, as cp --reflink makes one: the
        // first half is rewritten where it lies, the second takes new room.
        const FileDescriptor from(::open(target.constData(), O_RDONLY | O_CLOEXEC));
        const FileDescriptor copy(::open(encoded("copy.bas").constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        file_clone_range half {};
        half.src_fd = from.get();
        half.src_offset = quint64(oldTextOf(row.kind).size() / 2);
        if (!from.isOpen() || !copy.isOpen() || ::ioctl(copy.get(), FICLONERANGE, &half) != 0)
            return QStringLiteral("this XFS shares no blocks");
    }
    // The user's file, and the disk's top folder, where the filler lies; a locked folder stays root's.
    if (savedByUser(row.kind)) {
        const bool others = othersFile(row.kind);
        for (const QString& name : {folder, names.target}) {
            if (name == folder && row.kind == Kind::PastQuotaNoFolderOfTheUsers)
                continue;
            const bool file = name == names.target;
            EXPECT_EQ(::chown(QFile::encodeName(name).constData(), file && others ? otherUser : nobody,
                              file && others ? otherGroup : nobody),
                      0);
        }
        if (others) {
            EXPECT_EQ(::chmod(target.constData(), 0640), 0);
            const QByteArray list = accessListGivingNobodyReadAndWrite();
            if (::setxattr(target.constData(), accessListAttribute, list.constData(), std::size_t(list.size()), 0) != 0)
                return QStringLiteral("the file system takes no access list");
        }
    }
    // What the top subvolume refers to may grow by half the file: a stage of the whole text, or its
    // rewrite in place, passes that.
    if (pastQuota(row.kind) && !RestrictedRun::limitQuotaGroup(folder, quint64(oldTextOf(row.kind).size() * 3 / 2)))
        return QStringLiteral("this btrfs takes no quota group limit");
    if (onFullDisk(row.kind))
        RestrictedRun::fillDisk(fillerOf(row.run, folder), roomLeftOn(row));
    // Another program writes into the subvolume until the quota stops it.
    if (row.kind == Kind::QuotaReached)
        RestrictedRun::fillDisk(fillerOf(row.run, folder));
    // A time long past, which a write that stops part-way is seen to change.
    if (partFails(row.kind) || flushFailsAfterText(row.kind) || growthThenFailure(row.kind)) {
        const struct timespec longAgo[2] = {{0, UTIME_OMIT}, {1000000000, 5}};
        EXPECT_EQ(::utimensat(AT_FDCWD, target.constData(), longAgo, 0), 0);
    }
    // The disk, and its flag with it, goes with the restricted run.
    if (row.kind == Kind::FullDiskRewriteWithoutStage && !setFlags(folder, FS_IMMUTABLE_FL))
        return QStringLiteral("the btrfs disk's folder cannot be made immutable");
    if (row.kind == Kind::FullExt4SameLength) {
        // The disk takes no further block: an ext4 keeps a few from writes it cannot place whole.
        const QByteArray probe = encoded("probe");
        const FileDescriptor file(::open(probe.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        EXPECT_FALSE(file.writeAllAt(QByteArray(4096, 'p'), 0) && ::fsync(file.get()) == 0) << "the full ext4 takes a block";
        ::unlink(probe.constData());
    }
    return {};
}

// The blocks free on the disk that holds a folder.
quint64 freeBlocksOn(const QString& folder)
{
    struct statfs system {};
    return ::statfs(QFile::encodeName(folder).constData(), &system) == 0 ? quint64(system.f_bfree) : 0;
}

// Disks that give a file's blocks back the moment it lets them go, where a refused save must leave
// the room it found: a copy-on-write disk frees its blocks only once the change is on the disk.
bool keepsCountOfFreeBlocks(Run run)
{
    return run == Run::OnExt2 || run == Run::OnExt3 || run == Run::OnExt4 || run == Run::OnXfs;
}

// Another program making the row's file, with a second link and a mode of its own, once: its file
// as it made it, and the folder as it left it.
struct OtherProgram {
    bool acted = false;
    struct stat made {};
    std::string tree;
};

// Saves a row's file and checks what the name leads to, its text, its mode, owner, group, flags and
// attributes, and that nothing is left beside it; then, for a file that was saved, a save that
// fails once its bytes are written.
void saveAndCheck(const SaveRow& row, const QString& folder)
{
    const SaveNames names = namesOf(row.kind, folder);
    std::string tree = treeOf(folder);
    struct stat before = statusOf(names.target);
    const QMap<QByteArray, QByteArray> attributes = attributesOf(names.target);
    const int flags = flagsOf(names.target);
    const bool pathIsLink = QFileInfo(names.path).isSymLink();
    const QByteArray old = S_ISREG(before.st_mode) ? contentOf(names.target) : QByteArray();
    const QByteArray saved = savedTextOf(row.kind);
    // What the folder holds once a new file is made.
    QStringList grownNames = QString::fromStdString(tree).split(QStringLiteral(", "), Qt::SkipEmptyParts);
    grownNames << QDir(folder).relativeFilePath(names.target);
    grownNames.sort();
    const std::string grown = grownNames.join(QStringLiteral(", ")).toStdString();
    FileDescriptor::setReservationNotOfferedForTest(row.kind == Kind::FullDiskWithoutReservation
                                                    || row.kind == Kind::FullExt4WithoutReservation
                                                    || row.kind == Kind::HoleLargerThanRoomUntold);
    FileDescriptor::setHolesUntoldForTest(row.kind == Kind::HoleLargerThanRoomUntold);
    StagedRewrite::setSharingRefusedForTest(row.kind == Kind::FullOverlayWithoutSharing);
    const bool shareCutShort = row.kind == Kind::ShareCutShort || row.kind == Kind::ShareCutShortNotUndone;
    StagedRewrite::setShareCutShortForTest(shareCutShort ? sharedBeforeFailure : -1,
                                           row.kind == Kind::ShareCutShortNotUndone);
    const bool frontRefused = row.kind == Kind::FrontWriteRefused || row.kind == Kind::FrontWriteRefusedCutRefused;
    AtomicFile::setFrontWriteCutShortForTest(row.kind == Kind::FrontWriteCutShort ? writtenBeforeFailure
                                             : frontRefused                       ? 0
                                                                                  : -1);
    FileDescriptor::setTruncationFailsForTest(growthStays(row.kind));
    ReplacementFile::setOwnerAndModeRefusedForTest(row.kind == Kind::OwnerAndModeUnchangeable
                                                   || row.kind == Kind::OwnerAndModeUnchangeableMode0640);
    FileDescriptor::setWritesTakeNothingForTest(row.kind == Kind::WritesTakeNothing
                                                || row.kind == Kind::WritesTakeNothingHardLinked);
    FileDescriptor::setFlushFailsForTest(row.kind == Kind::FolderFlushFailsAfterRename ? S_IFDIR
                                         : row.kind == Kind::FlushFailsBeforeRename
                                                 || row.kind == Kind::LastFlushFailsHardLinked
                                                 || row.kind == Kind::GrowthFlushFails
                                                 || row.kind == Kind::GrowthFlushFailsCutRefused
                                             ? S_IFREG
                                             : 0,
                                         row.flushError);
    LinkGuard::setOnForTest(row.kind != Kind::OthersLinkInSharedFolderWithoutGuard);
    OtherProgram other;
    if (row.kind == Kind::NameTakenBeforeRename) {
        AtomicFile::setFailureForTest([&](const QString&) {
            if (!std::exchange(other.acted, true)) {
                writeFile(names.target, "theirs\n");
                ::chmod(QFile::encodeName(names.target).constData(), 0640);
                ::link(QFile::encodeName(names.target).constData(), QFile::encodeName(names.otherName).constData());
                other.made = statusOf(names.target);
            }
            return false;
        });
        QStringList made = grownNames;
        made << QDir(folder).relativeFilePath(names.otherName);
        made.sort();
        tree = made.join(QStringLiteral(", ")).toStdString();
    }

    const quint64 freeBlocks = freeBlocksOn(folder);
    QString error;
    const bool written = AtomicFile::write(names.path, saved, &error);
    const struct stat after = statusOf(names.target);
    if (other.acted)
        before = other.made;
    EXPECT_EQ(QFileInfo(names.path).isSymLink(), pathIsLink) << row.what;
    EXPECT_EQ(QFileInfo(names.path).canonicalFilePath(), QFileInfo(names.target).canonicalFilePath()) << row.what;
    if (!isNew(row.kind)) {
        EXPECT_EQ(flagsOf(names.target), flags) << row.what;
    }
    if (row.way == Way::PartlyWritten) {
        // The new text's part, then the old text, to the old length: no growth stays, and the room the
        // save took is given back; the time is the one the write set. A flush that failed finds the
        // whole new text written; a growth that could not be cut away stays after the old text.
        const QByteArray mix = flushFailsAfterText(row.kind) ? saved
            : growthStays(row.kind)                          ? old + saved.sliced(old.size())
                                                              : saved.first(partOf(row.kind)) + old.sliced(partOf(row.kind));
        EXPECT_FALSE(written) << row.what;
        EXPECT_EQ(error, QLatin1String(row.error)) << row.what;
        EXPECT_EQ(shown(contentOf(names.target)), shown(mix)) << row.what;
        // A file of one link has been replaced by then.
        if (!names.otherName.isEmpty()) {
            EXPECT_EQ(shown(contentOf(names.otherName)), shown(mix)) << row.what;
            EXPECT_EQ(after.st_ino, before.st_ino) << row.what;
        }
        EXPECT_FALSE(after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
            << row.what << ": the time was set back on a file that holds new text";
        EXPECT_EQ(treeOf(folder), tree) << row.what;
        if (keepsCountOfFreeBlocks(row.run)) {
            EXPECT_EQ(freeBlocksOn(folder), freeBlocks) << row.what << ": the failed save kept room";
            EXPECT_EQ(after.st_blocks, before.st_blocks) << row.what << ": the file's room changed";
        }
        return;
    }
    if (row.way == Way::Refused) {
        EXPECT_FALSE(written) << row.what;
        EXPECT_EQ(error, QLatin1String(row.error)) << row.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << row.what;
        EXPECT_EQ(after.st_rdev, before.st_rdev) << row.what;
        if (S_ISREG(before.st_mode)) {
            EXPECT_EQ(shown(contentOf(names.target)), shown(old)) << row.what;
            EXPECT_EQ(after.st_size, before.st_size) << row.what;
            EXPECT_TRUE(after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
                << row.what << ": the refused save changed the modification time";
        }
        if (!names.otherName.isEmpty()) {
            EXPECT_EQ(shown(contentOf(names.otherName)), shown(old)) << row.what;
        }
        EXPECT_EQ(treeOf(folder), tree) << row.what;
        if (keepsCountOfFreeBlocks(row.run)) {
            EXPECT_EQ(freeBlocksOn(folder), freeBlocks) << row.what << ": the refused save kept room";
            EXPECT_EQ(after.st_blocks, before.st_blocks) << row.what << ": the file's room changed";
        }
        // Once the disk has room again, the same text is saved, under both names (an immutable
        // folder keeps the filler), where it can be staged.
        if (onFullDisk(row.kind) && row.kind != Kind::FullDiskRewriteWithoutStage) {
            ASSERT_TRUE(QFile::remove(fillerOf(row.run, folder))) << row.what;
            ::sync();
            error.clear();
            if (row.kind == Kind::FullOverlayWithoutSharing || row.kind == Kind::FullFuseOverlayLonger) {
                EXPECT_FALSE(AtomicFile::write(names.path, saved, &error)) << row.what;
                EXPECT_EQ(error, QLatin1String(cannotBeStaged)) << row.what;
                EXPECT_EQ(shown(contentOf(names.otherName)), shown(old)) << row.what;
                return;
            }
            EXPECT_TRUE(AtomicFile::write(names.path, saved, &error)) << row.what << ": " << error.toStdString();
            EXPECT_EQ(shown(contentOf(names.target)), shown(saved)) << row.what;
            EXPECT_EQ(statusOf(names.target).st_ino, before.st_ino) << row.what;
            EXPECT_EQ(statusOf(names.target).st_uid, before.st_uid) << row.what;
            if (!names.otherName.isEmpty()) {
                EXPECT_EQ(shown(contentOf(names.otherName)), shown(saved)) << row.what;
            }
        }
        return;
    }
    EXPECT_TRUE(written) << row.what << ": " << error.toStdString();
    EXPECT_EQ(shown(contentOf(names.target)), shown(saved)) << row.what;
    if (!names.otherName.isEmpty()) {
        EXPECT_EQ(shown(contentOf(names.otherName)), shown(saved)) << row.what;
        EXPECT_EQ(statusOf(names.otherName).st_ino, after.st_ino) << row.what;
    }
    if (row.way == Way::New) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(after.st_mode, S_IFREG | (0666 & ~mask)) << row.what;
        EXPECT_EQ(treeOf(folder), grown) << row.what;
        return;
    }
    EXPECT_EQ(after.st_ino != before.st_ino, row.way == Way::Replaced) << row.what;
    EXPECT_EQ(after.st_mode, before.st_mode) << row.what;
    EXPECT_EQ(after.st_uid, before.st_uid) << row.what;
    EXPECT_EQ(after.st_gid, before.st_gid) << row.what;
    EXPECT_TRUE(attributesOf(names.target) == attributes) << row.what << ": extended attributes changed";
    EXPECT_EQ(treeOf(folder), tree) << row.what;

    AtomicFile::setFailureForTest([&names](const QString& asked) { return asked == names.path; });
    error.clear();
    EXPECT_FALSE(AtomicFile::write(names.path, "lost\n", &error)) << row.what;
    EXPECT_FALSE(error.isEmpty()) << row.what;
    if (row.way == Way::Replaced) {
        EXPECT_EQ(shown(contentOf(names.target)), shown(saved)) << row.what;
    }
    if (!isNew(row.kind)) {
        EXPECT_EQ(flagsOf(names.target), flags) << row.what;
    }
    EXPECT_EQ(treeOf(folder), tree) << row.what;
    AtomicFile::setFailureForTest({});
}

// Saves each row's file and checks it (saveAndCheck), here or in a restricted run of the test that
// calls this; skips, after trying every other row, with why a row cannot be tried here.
void saveRowsAndCheck(std::span<const SaveRow> rows)
{
    if (RestrictedRun::inChild()) {
        const SaveRow& row = rows[RestrictedRun::value(QStringLiteral("row")).toUInt()];
        const QString folder = RestrictedRun::value(QStringLiteral("folder"));
        // A disk of its own hides what was made in the folder before it: its files are made on it.
        if (onDiskOfItsOwn(row.run)) {
            if (const QString why = prepare(row, folder); !why.isEmpty())
                GTEST_SKIP() << why.toStdString();
        }
        std::optional<RestrictedRun::ActingAsUser> user;
        if (savedByUser(row.kind) && !user.emplace(folder).acting())
            GTEST_SKIP() << "no unprivileged user here";
        saveAndCheck(row, folder);
        return;
    }
    QTemporaryDir folders;
    ASSERT_TRUE(folders.isValid());
    // An unprivileged user must reach the rows' folders.
    ::chmod(QFile::encodeName(folders.path()).constData(), 0755);
    QStringList notTried;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SaveRow& row = rows[i];
        const QString folder = folders.filePath(QString::number(i));
        ASSERT_TRUE(QDir().mkpath(folder)) << row.what;
        if (!onDiskOfItsOwn(row.run)) {
            if (const QString why = prepare(row, folder); !why.isEmpty()) {
                notTried << QStringLiteral("%1 (%2)").arg(QLatin1String(row.what), why);
                continue;
            }
        }
        const SaveNames names = namesOf(row.kind, folder);
        const bool appendOnly = row.kind == Kind::AppendOnlyFolder || row.kind == Kind::NewInAppendOnlyFolder;
        const HeldFlag locked(row.kind == Kind::FolderTakesNoNewFile ? folder : QString(), FS_IMMUTABLE_FL);
        const HeldFlag appending(appendOnly ? folder : QString(), FS_APPEND_FL);
        const HeldFlag immutable(row.kind == Kind::ImmutableFile ? names.target : QString(), FS_IMMUTABLE_FL);
        if ((row.kind == Kind::FolderTakesNoNewFile && !locked.set()) || (appendOnly && !appending.set())
            || (row.kind == Kind::ImmutableFile && !immutable.set())) {
            notTried << QStringLiteral("%1 (the flag cannot be set here)").arg(QLatin1String(row.what));
            continue;
        }
        if (row.run == Run::Here) {
            saveAndCheck(row, folder);
            continue;
        }
        const QString restriction = row.run == Run::AsUser ? QStringLiteral("user:") + folder
            : row.run == Run::UnderSizeLimit             ? QStringLiteral("file-size-fatal:%1").arg(sizeLimit)
            : row.run == Run::WithBoundFile              ? QStringLiteral("bind:%1:%2").arg(names.otherName, names.target)
            : row.run == Run::ReadOnly                   ? QStringLiteral("read-only:") + folder
            : row.run == Run::OnBtrfs                    ? QStringLiteral("btrfs:") + folder
            : row.run == Run::OnExt2                     ? QStringLiteral("ext2:") + folder
            : row.run == Run::OnExt3                     ? QStringLiteral("ext3:") + folder
            : row.run == Run::OnExt4                     ? QStringLiteral("ext4:") + folder
            : row.run == Run::OnXfs                      ? QStringLiteral("xfs:") + folder
            : row.run == Run::OnOverlay                  ? QStringLiteral("overlay-btrfs:") + folder
            : row.run == Run::OnFuseOverlay              ? QStringLiteral("fuse-overlay-btrfs:") + folder
            : row.run == Run::OnFuseFat                  ? QStringLiteral("fuse-fat:") + folder
                                                         : QStringLiteral("tmpfs:") + folder;
        const RestrictedRun::Outcome outcome = RestrictedRun::thisTest(
            restriction, {{QStringLiteral("folder"), folder}, {QStringLiteral("row"), QString::number(i)}});
        if (outcome.unavailable || !outcome.skipped.isEmpty()) {
            const QString why = !outcome.skipped.isEmpty() ? outcome.skipped
                : row.run == Run::OnBtrfs   ? QStringLiteral("a btrfs disk needs root, a loop device and mkfs.btrfs")
                : row.run == Run::OnExt2    ? QStringLiteral("an ext2 disk needs root, a loop device and mkfs.ext2")
                : row.run == Run::OnExt3    ? QStringLiteral("an ext3 disk needs root, a loop device and mkfs.ext3")
                : row.run == Run::OnExt4    ? QStringLiteral("an ext4 disk needs root, a loop device and mkfs.ext4")
                : row.run == Run::OnXfs     ? QStringLiteral("an XFS disk needs root, a loop device and mkfs.xfs")
                : row.run == Run::OnOverlay ? QStringLiteral("an overlay over btrfs needs root, a loop device and mkfs.btrfs")
                : row.run == Run::OnFuseOverlay
                ? QStringLiteral("a FUSE overlay over btrfs needs root, a loop device, mkfs.btrfs and fuse-overlayfs")
                : row.run == Run::OnFuseFat ? QStringLiteral("a FAT disk through FUSE needs root, mkfs.fat and fusefat")
                                            : QStringLiteral("the restriction cannot be had here");
            notTried << QStringLiteral("%1 (%2)").arg(QLatin1String(row.what), why);
            continue;
        }
        EXPECT_TRUE(outcome.passed) << row.what << '\n' << outcome.output.toStdString();
        if (row.run == Run::WithBoundFile) {
            // The file bound over the name took the text.
            EXPECT_EQ(shown(contentOf(names.otherName)), shown(savedTextOf(row.kind))) << row.what;
        }
    }
    if (!notTried.isEmpty())
        GTEST_SKIP() << "not tried: " << notTried.join(QStringLiteral("; ")).toStdString();
}

// Each row's file is saved, then saved again with a failure injected once the bytes are written. A
// file that a new one can stand in for is replaced (a new inode) and the failed save leaves its
// text whole; any other plain file is written in place (the same inode), and the failure is
// reported; what is not a plain file, or would pass a limit, or is reached through a link the system
// would not follow, or the system lets no one write, is refused as it is, for the system's reason.
TEST_F(AtomicFileTest, ASaveKeepsTheFileItSavesAndReplacesItWholeWhereANewFileCanStandIn)
{
    saveRowsAndCheck(saveRows);
}

// A file with a flag its user may not give a new file is written in place, and keeps the flag.
TEST_F(AtomicFileTest, AFlagTheUserMayNotGiveLeavesTheFileToBeWrittenInPlace)
{
    saveRowsAndCheck(flagOnlyRootSetsRows);
}

// With the system's own setting, whatever it is here: another user's link in a shared folder is
// saved through exactly where the system lets the user open it for writing.
TEST_F(AtomicFileTest, AnotherUsersLinkInASharedFolderIsFollowedWhereTheSystemFollowsIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may make a link of another user's";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray shared = QFile::encodeName(folder.filePath(QStringLiteral("shared")));
    const QByteArray link = shared + "/report.bas";
    const QString secret = folder.filePath(QStringLiteral("secret.bas"));
    writeFile(secret, "secret\n");
    ASSERT_EQ(::mkdir(shared.constData(), 01777), 0);
    ASSERT_EQ(::chmod(shared.constData(), 01777), 0);
    ASSERT_EQ(::symlink("../secret.bas", link.constData()), 0);
    ASSERT_EQ(::lchown(link.constData(), 4321, 8765), 0);

    const bool systemFollows = FileDescriptor(::open(link.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)).isOpen();
    QString error;
    EXPECT_EQ(AtomicFile::write(QFile::decodeName(link), "saved\n", &error), systemFollows) << error.toStdString();
    EXPECT_EQ(contentOf(secret), systemFollows ? QByteArray("saved\n") : QByteArray("secret\n"));
    EXPECT_TRUE(QFileInfo(QFile::decodeName(link)).isSymLink());
}

// A new file is made as any program makes one, with the mode the umask leaves, and not in a
// folder that does not exist.
TEST_F(AtomicFileTest, ANewFileTakesTheModeTheUmaskLeavesAndAMissingFolderFailsTheSave)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const mode_t previous = ::umask(S_IWGRP | S_IWOTH);
    const bool written = AtomicFile::write(folder.filePath(QStringLiteral("new.bas")), "x\n");
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(contentOf(folder.filePath(QStringLiteral("new.bas"))), QByteArray("x\n"));
    EXPECT_EQ(statusOf(folder.filePath(QStringLiteral("new.bas"))).st_mode & 07777, mode_t(0644));

    QString error;
    EXPECT_FALSE(AtomicFile::write(folder.filePath(QStringLiteral("missing/new.bas")), "x\n", &error));
    EXPECT_EQ(error, QStringLiteral("No such file or directory"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("new.bas")});
}

// Where the disk reserves nothing ahead, a hole in the part overwritten is filled with zeros first:
// memory that runs short for them refuses the save with the save's own reason, and leaves the file
// as it was, under both names, with its blocks and its modification time.
TEST_F(AtomicFileTest, MemoryThatRunsShortForTheZerosOfAHoleRefusesTheSaveWithItsOwnReason)
{
    if (!RestrictedRun::inAddressSpaceRun())
        return;
    constexpr qint64 mebibyte = 1024 * 1024;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("real.bas"));
    const QString otherName = folder.filePath(QStringLiteral("other.bas"));
    QByteArray old(2 * mebibyte, 'o');
    writeFile(path, old);
    {
        const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC));
        if (::fsync(file.get()) != 0
            || ::fallocate(file.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, mebibyte / 4, mebibyte) != 0)
            GTEST_SKIP() << "the test folder's disk makes no holes";
    }
    std::fill(old.begin() + mebibyte / 4, old.begin() + mebibyte / 4 + mebibyte, '\0');
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()), 0);
    const struct stat before = statusOf(path);
    {
        const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC));
        if (StagedRewrite(file, before, QFile::encodeName(folder.path())).mayTakeRoom(old.size()))
            GTEST_SKIP() << "the test folder's disk stages a rewrite, which fills no hole";
    }
    const QByteArray saved(old.size(), 'n');
    FileDescriptor::setReservationNotOfferedForTest(true);

    // Less than the zeros take at a time.
    ASSERT_TRUE(RestrictedRun::limitAddressSpace(256 * 1024));
    QString error;
    const bool written = AtomicFile::write(path, saved, &error);
    ASSERT_TRUE(RestrictedRun::liftAddressSpaceLimit());
    EXPECT_FALSE(written);
    EXPECT_EQ(error, QLatin1String(AtomicFile::notEnoughMemory));
    EXPECT_EQ(shown(contentOf(path)), shown(old));
    EXPECT_EQ(shown(contentOf(otherName)), shown(old));
    const struct stat after = statusOf(path);
    EXPECT_EQ(after.st_blocks, before.st_blocks);
    EXPECT_TRUE(after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec);
}

// A signal that interrupts a call of the save (EINTR, as a FUSE or network disk answers then) has it
// asked again: the save ends written, the new text whole under every name, nothing left beside it.
// Each row's call is one the way of saving makes (in place, a probe of the disk writes first, so the
// row of a write is the new file's). A rename the disk carried out before it answered EINTR finds its
// file gone when asked again, and the name the file's: the save goes on as written. A call
// interrupted every time fails the save, before the old file changes, rather than holding the
// program in it; a rename carried out, after which another program took the name, fails it as one
// that may have changed the file.
TEST_F(AtomicFileTest, ACallASignalInterruptsIsAskedAgain)
{
    using Kind = InterruptedCall::Kind;
    using Moment = InterruptedCall::Moment;
    const QByteArray old = "PRINT \"one\"\nPRINT \"two\"\n";
    const QByteArray longer = "REM edited\n" + old;
    const QByteArray shorter = "PRINT \"one\"\n";
    const struct {
        const char* what;
        Kind kind;
        Way way; // Replaced: a file of one link; New: no file; InPlace: a file with a second link
        QByteArray saved;
        Moment moment = Moment::Before;
    } rows[] = {
        {"the write of the new file", Kind::Write, Way::Replaced, longer},
        {"the new file's flush", Kind::FileFlush, Way::Replaced, longer},
        {"the rename over the file", Kind::Rename, Way::Replaced, longer},
        {"the folder's flush after the rename", Kind::FolderFlush, Way::Replaced, longer},
        {"the rename into a free name", Kind::Rename, Way::New, longer},
        {"the flush of the growth in place", Kind::FileFlush, Way::InPlace, longer},
        {"the last flush in place", Kind::FileFlush, Way::InPlace, shorter},
        {"the reservation of the growth in place", Kind::Reservation, Way::InPlace, longer},
        {"the truncation of a shorter text in place", Kind::Truncation, Way::InPlace, shorter},
        {"the rename over the file, carried out", Kind::Rename, Way::Replaced, longer, Moment::After},
        {"the rename into a free name, carried out", Kind::Rename, Way::New, longer, Moment::After},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("doc.bas"));
        const QString otherName = folder.filePath(QStringLiteral("other.bas"));
        QStringList names{QStringLiteral("doc.bas")};
        if (row.way != Way::New)
            writeFile(path, old);
        if (row.way == Way::InPlace) {
            ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()), 0);
            names.append(QStringLiteral("other.bas"));
            const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
            if (row.kind == Kind::Reservation
                && StagedRewrite(file, statusOf(path), QFile::encodeName(folder.path())).mayTakeRoom(old.size())) {
                std::cout << "not tried: " << row.what << ": the test folder's disk stages a rewrite\n";
                continue;
            }
        }
        const ino_t before = statusOf(path).st_ino;
        InterruptedCall::setInterruptedForTest(row.kind, 1, row.moment);
        QString error;
        EXPECT_TRUE(AtomicFile::write(path, row.saved, &error)) << error.toStdString();
        EXPECT_FALSE(InterruptedCall::interruptionLeftForTest()) << "the call was not made";
        InterruptedCall::setInterruptedForTest(std::nullopt);
        EXPECT_EQ(contentOf(path), row.saved);
        if (row.way == Way::InPlace) {
            EXPECT_EQ(contentOf(otherName), row.saved);
            EXPECT_EQ(statusOf(path).st_ino, before);
        }
        EXPECT_EQ(entriesOf(folder.path()), names);
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("doc.bas"));
    writeFile(path, old);
    InterruptedCall::setInterruptedForTest(Kind::FileFlush, InterruptedCall::tries);
    QString error;
    EXPECT_FALSE(AtomicFile::write(path, longer, &error));
    EXPECT_FALSE(InterruptedCall::interruptionLeftForTest());
    EXPECT_EQ(error, QStringLiteral("Interrupted system call"));
    EXPECT_EQ(contentOf(path), old);
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("doc.bas")});

    // Save As to a new name: another program replaces the file under it before the rename is asked
    // again. Its file stays, and the save fails without saying the name holds nothing of the text.
    const QString newName = folder.filePath(QStringLiteral("new.bas"));
    InterruptedCall::setInterruptedForTest(Kind::Rename, 1, Moment::After, [&] {
        ASSERT_TRUE(QFile::remove(newName));
        writeFile(newName, "theirs\n");
    });
    error.clear();
    EXPECT_FALSE(AtomicFile::write(newName, longer, &error));
    EXPECT_FALSE(InterruptedCall::interruptionLeftForTest());
    EXPECT_EQ(error, QStringLiteral("Interrupted system call; the file may now hold part of the new text"));
    EXPECT_EQ(contentOf(newName), "theirs\n");
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{QStringLiteral("doc.bas"), QStringLiteral("new.bas")}));
}

// Under a file-size limit, writes just past it and far past it, of a file that is replaced whole and
// of one with a second link, written in place: each fails before the old text changes.
TEST_F(AtomicFileTest, AWriteThatRunsOutOfRoomFailsAndLeavesTheOldFileAndNothingElse)
{
    constexpr int limit = 1000;
    const QByteArray old = "old\n";
    if (!RestrictedRun::inChild()) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const RestrictedRun::Outcome outcome = RestrictedRun::thisTest(QStringLiteral("file-size-fatal:%1").arg(limit),
                                                                       {{QStringLiteral("folder"), folder.path()}});
        EXPECT_TRUE(outcome.passed) << outcome.output.toStdString();
        return;
    }
    const QString folder = RestrictedRun::value(QStringLiteral("folder"));
    const QString path = folder + QStringLiteral("/file.txt");
    const QString otherName = folder + QStringLiteral("/other.txt");
    for (const bool linked : {false, true}) {
        QStringList names{QStringLiteral("file.txt")};
        if (linked) {
            ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()), 0);
            names << QStringLiteral("other.txt");
        }
        for (const qsizetype size : {qsizetype(limit + 1), qsizetype(4 * limit), qsizetype(64 * 1024)}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
            file.close();
            QString error;
            EXPECT_FALSE(AtomicFile::write(path, QByteArray(size, 'x'), &error)) << size << " linked " << linked;
            EXPECT_FALSE(error.isEmpty()) << size << " linked " << linked;
            EXPECT_EQ(contentOf(path), old) << size << " linked " << linked;
            EXPECT_EQ(entriesOf(folder), names) << size << " linked " << linked;
        }
    }
    // Within the limit the write goes through.
    EXPECT_TRUE(AtomicFile::write(path, QByteArray(limit, 'y')));
    EXPECT_EQ(contentOf(otherName), QByteArray(limit, 'y'));
}

} // namespace

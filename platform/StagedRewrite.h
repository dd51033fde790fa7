#pragma once

#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QByteArrayView>

#include <sys/stat.h>
#include <sys/vfs.h>

// Rewriting a file in place where a rewritten block may go to a new place on the disk, which takes
// new room: a copy-on-write disk (btrfs, bcachefs, ZFS) or a log-structured one, a block the file
// shares with a clone or a snapshot, or a file system that cannot say where it writes (FUSE, a
// network file system). There room reserved ahead covers only the growth, and a full disk stops a
// rewrite half-way, leaving a mix of old and new text under every name of the file. So the new text
// is staged first in an unnamed file beside it (or, where the file's folder takes none, in the
// nearest folder above it on the same disk, or the user's home or temporary folder where those are on
// it), which takes the room the rewrite would take, under the same quota: a full disk or a quota
// fails there, before the old text changes. The staged blocks are then shared into the file
// (FICLONERANGE), which takes no room for the text; the file keeps its inode, its links, owner,
// attributes and flags. A share goes extent by extent, and a quota another program reaches in the
// middle stops it with the front shared: so the file's own blocks are first shared into a second
// unnamed file beside the stage (which takes no room for the text either), and shared back where the
// stage's share fails. Whether a block goes to a new place, and whether the stage can be shared,
// is asked of the file system the file is on, through whatever layers stand over it (an overlay
// answers with the disk below); its type answers only where it cannot be asked.
class StagedRewrite {
public:
    enum class Outcome {
        Rewritten,    // the file holds the new text at its front; a longer old text still follows it
        Failed,       // nothing of the file changed: no room for the stage or its copy; errno says why
        Undone,       // the share failed and was undone: the file reads its old text whole, though the
                      // share may have set its time and lengthened it; errno says why
        PartlyShared, // the share failed and could not be undone: the file may hold part of the new
                      // text, and a longer one may have lengthened it; errno says why
        NotStaged,    // no stage could be made or shared here: nothing changed
    };

    // Makes the stage in folder, or the nearest place that takes it, on the file's file system, with
    // the file's flags; none where no such place takes a file (immutable, only root's, or on a file
    // system that makes no unnamed file). A place that has no room for a file, or whose quota is
    // reached, fails the rewrite for that reason where no other place takes the stage.
    StagedRewrite(const FileDescriptor& file, const struct stat& old, const QByteArray& folder);
    StagedRewrite(const StagedRewrite&) = delete;
    StagedRewrite& operator=(const StagedRewrite&) = delete;

    // Whether rewriting the file's first length bytes may take new room: where a rewritten block
    // goes to a new place, or a block of the file is shared, or the file system cannot say either
    // (asked with a block written twice into the stage, BlockMap). Where that cannot be asked (no
    // stage, no free block for the question), a file system the file itself is on that is known to
    // write a file's own blocks where they lie (ext2/3/4, XFS) takes none for blocks the file does
    // not share; any other may. On a file system kept in memory (tmpfs), which rewrites a page where
    // it is, it never does.
    bool mayTakeRoom(qint64 length) const;
    // Puts bytes at the front of the file through the stage, where the file system can share the
    // stage's blocks into the file: asked first with nothing to share, from a stage checked empty,
    // so that a file system that cannot share costs no staged text. The stage is used up.
    Outcome rewrite(QByteArrayView bytes);

    // Tests make the stage one that cannot be shared into the file, as on a layer that passes no
    // sharing down to the disk below.
    static void setSharingRefusedForTest(bool refused);
    // Tests make the stage's share into the file share its first bytes (whole blocks) and then fail
    // for the quota, as a quota another program reaches between two extents does; with undoRefused
    // the share that puts the file's own blocks back fails too. A negative count shares as usual.
    static void setShareCutShortForTest(qint64 bytes, bool undoRefused = false);

private:
    const FileDescriptor& mFile;
    const qint64 mOldLength;
    const qint64 mBlockSize;
    // The type of the file system the file is on, as it reports it.
    const decltype(statfs::f_type) mSystemType;
    const dev_t mDevice;
    FileDescriptor mStage;
    // The folder the stage lies in, where the copy of the file's own blocks is made too.
    QByteArray mPlace;
    // Why the places for a stage took none, where one refused it for room (ENOSPC, EDQUOT); 0 where
    // none did.
    int mRefusedForRoom = 0;

    // A copy of the file's first length bytes (to its end where 0) that shares their blocks, beside
    // the stage; none where it cannot be made (errno says why).
    FileDescriptor copyOfFile(qint64 length) const;
    // Shares the stage's first length bytes into the front of the file.
    bool shareStage(qint64 length) const;
    // Puts the file's own blocks back from the copy after a share that failed, cutting what the
    // share added past the old end; false where that fails too, once more after the stage is let go.
    bool undo(const FileDescriptor& copy);
};

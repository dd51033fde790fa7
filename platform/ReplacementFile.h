#pragma once

#include "platform/FileDescriptor.h"
#include "platform/SaveTarget.h"

#include <QByteArray>
#include <QByteArrayView>

#include <sys/stat.h>

// A file that takes another's place whole: made beside it under a short name of its own, written,
// given what the old file has, flushed to the disk, and only then renamed over it, so that until
// the rename the old file stays as it was. One that never took the place is removed when this
// goes. A member that fails answers false and leaves the reason in errno: the flush and the rename
// are asked apart, since a rename the system refuses for where the file is leaves another way of
// saving open, and a flush the disk refuses, with whatever reason, does not.
class ReplacementFile {
public:
    // What a new file gets, as any program makes one: the process's umask takes its bits away.
    static constexpr mode_t newFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    // What a file that replaces an existing one gets until it has that one's owner and mode: no one
    // else opens it in between and reads the text later.
    static constexpr mode_t privateMode = S_IRUSR | S_IWUSR;
    // The bits of a mode that chmod sets: the permissions, set-user, set-group and sticky.
    static constexpr mode_t modeBits = S_ISUID | S_ISGID | S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO;

    // Whether a file made in the folder can be removed or renamed again: a folder flagged
    // append-only or immutable keeps every name it holds, even from root.
    static bool canBeMadeIn(const QByteArray& folder);

    explicit ReplacementFile(const SaveTarget& target);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // Makes the file in the target's folder; false when the folder takes no new file.
    bool create(mode_t mode);
    // Gives the file, while it is still empty, the flags of the one it replaces that its owner may
    // set (FileFlags::give). False where one cannot be given, or the old file's cannot be read.
    bool takeFlagsOfTarget() const;
    // Gives the file, while it is still empty, the owner and group of the one it replaces, and checks
    // that they hold. False when they do not: a user may give away neither a file nor a group not
    // theirs. A file that has them already is not changed: some file systems (FAT through FUSE, a
    // desktop's view of network shares) take no change of owner at all.
    bool takeOwnerOfTarget() const;
    // Writes bytes from offset on; written (when given) counts those that went in.
    bool write(QByteArrayView bytes, off_t offset = 0, qint64* written = nullptr) const;
    // Gives the file the extended attributes (the access list among them) and mode of the one it
    // replaces, after the write, since a write by a user without the right to keep them clears the
    // set-user and set-group bits; then checks that they hold, the owner and group too. False when
    // one does not: a user may not set every attribute.
    bool takeAttributesOfTarget() const;
    // Gives the file the mode of the one it replaces and checks that it holds; a mode it has already
    // is not set again, for the same file systems as the owner.
    bool takeModeOfTarget() const;
    // Puts the file's bytes on the disk: before it takes a name, so that a power loss after the
    // rename leaves the whole new text under it.
    bool flush() const;
    // Renames the file, once flushed, over the target and flushes the folder, so that the new name
    // survives a power loss too. Where only the folder's flush fails, the file has taken the place
    // already (hasTakenPlace).
    bool takePlace();
    // The same for a target that did not exist: the name must still be free. A file another program
    // made under it since the save looked is kept, and this fails with EEXIST.
    bool takeFreeName();
    // Whether the file now has the target's name.
    bool hasTakenPlace() const { return mFile.isOpen() && mName.isEmpty() && !mPlaceUnknown; }
    // Whether a rename that a signal interrupted left it untold whether the file took the target's
    // name: the file has gone from its own name, and the target is not it (another program may have
    // acted in between). errno is then EINTR.
    bool mayHaveTakenPlace() const { return mPlaceUnknown; }

    // Tests make every change of the file's owner or mode fail as on a file system that has none
    // ("Function not implemented").
    static void setOwnerAndModeRefusedForTest(bool refused);

private:
    bool moveToTarget(bool replacing);

    const SaveTarget& mTarget;
    // Empty until the file is made, and once it has taken the place (or may have).
    QByteArray mName;
    FileDescriptor mFile;
    bool mPlaceUnknown = false;
};

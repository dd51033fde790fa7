#pragma once

#include "platform/FileDescriptor.h"

#include <QByteArray>

#include <sys/stat.h>

// A file that takes another's place whole: made beside it under a name of its own, written and
// flushed to the disk, and only then renamed over it, so that until the rename the old file stays
// as it was. One that never took the place is removed when this goes. A member that fails answers
// false and leaves the reason in errno.
class ReplacementFile {
public:
    // What a new file gets, as any program makes one: the process's umask takes its bits away.
    static constexpr mode_t newFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    // What a file that replaces an existing one gets until it has that one's owner and mode: no one
    // else opens it in between and reads the text later.
    static constexpr mode_t privateMode = S_IRUSR | S_IWUSR;

    // target: the file's name as the system takes it (QFile::encodeName).
    explicit ReplacementFile(const QByteArray& target);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // Makes the file in the target's folder; false when the folder takes no new file.
    bool create(mode_t mode);
    // Gives the file the owner, group and mode of the one it replaces and checks that they hold;
    // false when one does not (a user may give away neither a file nor a group not theirs).
    bool takeOwnerAndMode(const struct stat& old) const;
    // Writes the bytes and flushes them to the disk.
    bool write(const QByteArray& bytes) const;
    // Renames the file over the target.
    bool takePlace();

private:
    QByteArray mTarget;
    // Empty until the file is made, and once it has taken the place.
    QByteArray mName;
    FileDescriptor mFile;
};

#pragma once

#include "platform/FileDescriptor.h"

#include <sys/stat.h>
#include <vector>

// A file as it was before a save wrote into it in place: its length, its modification time, and the
// room it kept past its end (reserved ahead, as fallocate --keep-size leaves it). A refused save puts
// it back, giving back only the room the save took: make, rsync and backups then find the file they
// knew, and the disk the free room it had.
class FileBeforeSave {
public:
    // What the file's first bytes hold once a save failed.
    enum class Text {
        Old,       // the old text: nothing the save wrote over it stayed
        PartlyNew, // part of the new text may stay, as a write or a share stopped part-way left it
    };

    FileBeforeSave(const FileDescriptor& file, const struct stat& old);
    FileBeforeSave(const FileBeforeSave&) = delete;
    FileBeforeSave& operator=(const FileBeforeSave&) = delete;

    // Whether the modification time can be set back: the user owns the file, or is root. Where it
    // cannot, any change the save makes to the file shows in its time.
    bool timeCanBeSetBack() const;
    // Whether the disk's free room already shows that the file cannot grow to newLength: it has
    // fewer free blocks than the growth takes beyond the room the file keeps past its end.
    bool cannotGrowTo(qint64 newLength) const;
    // Puts the file back after a refused save: where the save may have reserved or written past the
    // old end (grown), the file is cut back to its length and keeps the room it kept; the holes in
    // taken are given back (FileDescriptor::giveBack); where the file holds its old text, the
    // modification time is set back where that can be done (timeCanBeSetBack). A file that may hold
    // part of the new text keeps the time the write gave it, so that make, rsync and backups do not
    // take it as untouched. The change time stays as the system sets it. Answers what the file holds
    // now: text, or PartlyNew where a growth written past the old end could not be cut away. errno
    // is kept: the caller reports why the save failed.
    Text putBack(bool grown, const std::vector<FileDescriptor::ByteRange>& taken, Text text) const;

private:
    const FileDescriptor& mFile;
    const qint64 mLength;
    const struct timespec mModified;
    const uid_t mOwner;
    const qint64 mBlockSize;
    // Where the disk maps none (tmpfs), the room past the end is known by its size alone, and is
    // kept again right after the end.
    std::vector<FileDescriptor::ByteRange> mKeptPastEnd;
};

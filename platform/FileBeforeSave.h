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
    FileBeforeSave(const FileDescriptor& file, const struct stat& old);
    FileBeforeSave(const FileBeforeSave&) = delete;
    FileBeforeSave& operator=(const FileBeforeSave&) = delete;

    // Puts the file back after a refused save: where the save may have reserved or written past the
    // old end (grown), the file is cut back to its length and keeps the room it kept; the holes in
    // taken are given back (FileDescriptor::giveBack); the modification time is set back where the
    // user may set it (the file's owner). The change time stays as the system sets it. errno is kept:
    // the caller reports why the save failed.
    void putBack(bool grown, const std::vector<FileDescriptor::ByteRange>& taken) const;

private:
    const FileDescriptor& mFile;
    const qint64 mLength;
    const struct timespec mModified;
    // Where the disk maps none (tmpfs), the room past the end is known by its size alone, and is
    // kept again right after the end.
    std::vector<FileDescriptor::ByteRange> mKeptPastEnd;
};

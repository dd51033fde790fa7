#pragma once

#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QByteArrayView>

#include <sys/stat.h>

// Rewriting a file in place where the file system writes every changed block to a new place
// (copy-on-write: btrfs, bcachefs, ZFS; log-structured: NILFS). There room reserved ahead covers only
// the growth, and a full disk stops a rewrite half-way, leaving a mix of old and new text under every
// name of the file. So the new text is staged first in an unnamed file beside it, which takes the
// room the rewrite would take: a full disk fails there, before the old text changes. The staged
// blocks are then shared into the file (FICLONERANGE), which takes no room for the text; the file
// keeps its inode, its links, owner, attributes and flags.
class StagedRewrite {
public:
    enum class Outcome {
        Rewritten, // the file holds the new text at its front; a longer old text still follows it
        Failed,    // the old text is whole; errno says why
        NotStaged, // no stage could be made or shared here: nothing changed
    };

    // Whether rewriting the open file's blocks takes new room.
    static bool needed(const FileDescriptor& file);
    // Tests make every file system take new room for a rewrite, as the reservation seam makes one
    // reserve nothing.
    static void setNeededForTest(bool needed);

    // Puts bytes at the front of the file, whose status was old, through a stage in folder.
    static Outcome rewrite(const FileDescriptor& file, const struct stat& old, const QByteArray& folder,
                           QByteArrayView bytes);
    // Where no stage could be had: whether the file system has now the room a rewrite of this length
    // takes. The best that can be known without writing.
    static bool hasRoomFor(const FileDescriptor& file, qint64 length);
};

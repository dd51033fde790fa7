#pragma once

#include "platform/FileDescriptor.h"

#include <optional>
#include <vector>

// Where a file's blocks lie on its disk, as the file system maps them (FIEMAP). It shows whether a
// block written again stays where it was, as on ext4 and XFS, or goes to a new place, which takes
// new room, as on a copy-on-write (btrfs, bcachefs) or log-structured disk. It shows too whether a
// file shares blocks with another (a clone, a snapshot): a shared block written again goes to a new
// place on any disk. A file system that maps no blocks (tmpfs, FUSE, most network file systems)
// cannot say either; a layer stacked over another (overlayfs) answers with the one below.
class BlockMap {
public:
    // Writes a block into an empty scratch file twice, to the disk each time, and answers whether
    // the second write lay where the first did. No value where the file system cannot say, or has no
    // room for the block, or the process may have no file of a block. The scratch file is left empty.
    static std::optional<bool> rewritesInPlace(const FileDescriptor& scratch);
    // Whether every block of the file's first length bytes is its own and lies where the map says:
    // none shared, none the file system keeps in a way that moves it (delayed, inline, encoded).
    // False where the file system cannot say. Holes own nothing and are not asked.
    static bool ownsBlocks(const FileDescriptor& file, qint64 length);
    // The stretches of the file between begin and end that have blocks on the disk, written or only
    // reserved (an unwritten extent, which reads as zeros and as a hole, and one kept past the file's
    // end); no value where the file system maps none.
    static std::optional<std::vector<FileDescriptor::ByteRange>> withBlocks(const FileDescriptor& file, qint64 begin,
                                                                             qint64 end);
};

#pragma once

#include <optional>

// The flags a file system keeps for a file beside its mode, as chattr sets them and lsattr shows them:
// no-dump, no-atime, compression, no-copy-on-write and the like. A member that fails answers false
// (or no value) and leaves the reason in errno.
class FileFlags {
public:
    // The flags of an open file; 0 where the file system keeps none.
    static std::optional<int> of(int descriptor);
    // Gives an open file, while it is empty (a flag for how a file keeps its blocks, no-copy-on-write,
    // is taken only then), the flags of another that its owner may set, and takes away any of those
    // it has and the other has not (a file made in a folder takes some of the folder's); then checks
    // that they hold. False where the file system or the user's rights do not allow one.
    static bool give(int flags, int descriptor);
    // Whether the folder's flags keep every name it holds (append-only or immutable), even from root.
    static bool keepsNames(int folderFlags);
};

#pragma once

#include <optional>

#include <sys/stat.h>

// The system's guard on links in shared folders (the setting fs.protected_symlinks, on by default in
// most distributions): in a folder with the sticky bit that everyone may write, as the system's
// temporary folder, a link is followed only when the user (the process's file-system user) owns it or
// the folder's owner does, and only while the setting is on. A link another user planted there
// cannot then send a file to where that user chose, to a file of the user's or, for root, anyone's.
// The system asks this of each link that stands for the file a name leads to (a link to a link, each
// in its own folder); a link that stands for a folder on the way is followed without asking.
class LinkGuard {
public:
    // Whether the link, found by lstat in the folder, may be followed.
    static bool allowsFollowing(const struct stat& link, const struct stat& folder);
    // Tests make the guard on or off whatever the system's setting is, since a test changes no
    // setting of the system; no value restores the system's.
    static void setOnForTest(std::optional<bool> on);
};

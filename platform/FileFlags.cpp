#include "platform/FileFlags.h"

#include <cerrno>
#include <linux/fs.h>
#include <sys/ioctl.h>

namespace {

// The flags of a plain file that its owner may set (root for journalled data). Append-only and
// immutable are not among them: only root may set those, and a file that has one is not saved.
constexpr int ownersFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL
    | FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_DAX_FL | FS_PROJINHERIT_FL;

// The answers of a file system that keeps no flags.
bool keepsNone(int error)
{
    return error == ENOTTY || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

} // namespace

std::optional<int> FileFlags::of(int descriptor)
{
    int flags = 0;
    if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0)
        return flags;
    if (keepsNone(errno))
        return 0;
    return std::nullopt;
}

bool FileFlags::give(int flags, int descriptor)
{
    const std::optional<int> present = of(descriptor);
    if (!present)
        return false;
    const int wanted = flags & ownersFlags;
    if ((*present & ownersFlags) == wanted)
        return true;
    int changed = (*present & ~ownersFlags) | wanted;
    if (::ioctl(descriptor, FS_IOC_SETFLAGS, &changed) != 0)
        return false;
    // A file system may take a flag without keeping it.
    const std::optional<int> given = of(descriptor);
    if (!given || (*given & ownersFlags) != wanted) {
        errno = EOPNOTSUPP;
        return false;
    }
    return true;
}

bool FileFlags::keepsNames(int folderFlags)
{
    return (folderFlags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

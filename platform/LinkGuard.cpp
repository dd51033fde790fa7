#include "platform/LinkGuard.h"

#include <QFile>

#include <sys/fsuid.h>

namespace {

std::optional<bool>& onForTest()
{
    static std::optional<bool> on;
    return on;
}

bool isOn()
{
    if (onForTest())
        return *onForTest();
    // Read at each save: an administrator may change it while the program runs. Where it cannot be
    // read, the guard is taken as on: it then refuses only another user's link in a shared folder.
    QFile setting(QStringLiteral("/proc/sys/fs/protected_symlinks"));
    return !setting.open(QIODevice::ReadOnly) || setting.readAll().trimmed() != "0";
}

// The user the system checks a file's rights against: the effective user unless the process chose
// another. Asking to become no user changes nothing and answers the present one.
uid_t fileSystemUser()
{
    return uid_t(::setfsuid(uid_t(-1)));
}

} // namespace

bool LinkGuard::allowsFollowing(const struct stat& link, const struct stat& folder)
{
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    // The setting is read last: only a link of another user's in a shared folder needs it.
    return link.st_uid == fileSystemUser() || (folder.st_mode & shared) != shared || link.st_uid == folder.st_uid
        || !isOn();
}

void LinkGuard::setOnForTest(std::optional<bool> on)
{
    onForTest() = on;
}

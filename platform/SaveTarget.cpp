#include "platform/SaveTarget.h"

#include "platform/LinkGuard.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// The links one name may lead through before the system gives up on it (Linux's MAXSYMLINKS).
constexpr int maxLinks = 40;

// The absolute path through no link of a name that exists; empty (errno) otherwise.
QByteArray realPath(const QByteArray& name)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(name.constData(), nullptr), &std::free);
    return real ? QByteArray(real.get()) : QByteArray();
}

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

bool SaveTarget::find(const QByteArray& name)
{
    QByteArray next = name;
    for (int link = 0; link <= maxLinks; ++link) {
        // The folders on the way are followed through their links as the system follows them; the
        // last name is looked for in its folder's real place, which must exist.
        const qsizetype slash = next.lastIndexOf('/');
        const QByteArray last = next.mid(slash + 1);
        const QByteArray folder = realPath(slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : next.left(slash));
        if (folder.isEmpty())
            return false;
        if (last.isEmpty() || last == "." || last == "..") {
            errno = EISDIR;
            return false;
        }
        mPath = joined(folder, last);
        if (::lstat(mPath.constData(), &mStatus) != 0) {
            mExists = false;
            return errno == ENOENT;
        }
        if (!S_ISLNK(mStatus.st_mode)) {
            mExists = true;
            return true;
        }
        // A link, to a file or to none yet: followed only where the system would follow it.
        struct stat folderStatus {};
        if (::stat(folder.constData(), &folderStatus) != 0)
            return false;
        if (!LinkGuard::allowsFollowing(mStatus, folderStatus)) {
            errno = EACCES;
            return false;
        }
        QByteArray target(int(mStatus.st_size > 0 ? mStatus.st_size : PATH_MAX), Qt::Uninitialized);
        const ssize_t length = ::readlink(mPath.constData(), target.data(), std::size_t(target.size()));
        if (length < 0)
            return false;
        target.truncate(length);
        next = target.startsWith('/') ? target : joined(folder, target);
    }
    errno = ELOOP;
    return false;
}

QByteArray SaveTarget::folder() const
{
    const qsizetype slash = mPath.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : mPath.left(slash);
}

#include "platform/ReplacementFile.h"

#include "platform/ExtendedAttributes.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Names tried before the folder is taken to hold no new file: another one made at the same moment
// may take a name, a hundred cannot all be taken.
constexpr int nameAttempts = 100;
constexpr int nameBase = 36;

FileDescriptor openFolder(const QByteArray& folder)
{
    return FileDescriptor(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

bool ReplacementFile::canBeMadeIn(const QByteArray& folder)
{
    const FileDescriptor opened = openFolder(folder);
    int flags = 0;
    // A file system without such flags keeps no name.
    if (!opened.isOpen() || ::ioctl(opened.get(), FS_IOC_GETFLAGS, &flags) != 0)
        return true;
    return (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) == 0;
}

ReplacementFile::ReplacementFile(const SaveTarget& target) : mTarget(target)
{
}

ReplacementFile::~ReplacementFile()
{
    if (!mName.isEmpty())
        ::unlink(mName.constData());
}

bool ReplacementFile::create(mode_t mode)
{
    // A short name, whatever the target's: a folder that takes a name of 255 bytes takes this too.
    const QByteArray prefix = mTarget.folder() + "/.quorvel-";
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QByteArray name = prefix + QByteArray::number(QRandomGenerator::global()->generate(), nameBase);
        mFile = FileDescriptor(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (mFile.isOpen()) {
            mName = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool ReplacementFile::write(QByteArrayView bytes) const
{
    return mFile.writeAllAt(bytes, 0);
}

bool ReplacementFile::takeAttributesOfTarget() const
{
    const struct stat& old = mTarget.status();
    ExtendedAttributes attributes;
    ExtendedAttributes given;
    struct stat made {};
    // The owner first: a change of owner may take away the set-user and set-group bits. The mode
    // last: an access list sets the group bits of the mode, and the mode sets the list's mask.
    if (::fchown(mFile.get(), old.st_uid, old.st_gid) != 0 || !attributes.readFrom(mTarget.path())
        || !attributes.giveTo(mFile.get()) || !given.readFrom(mFile.get()) || ::fchmod(mFile.get(), old.st_mode & modeBits) != 0
        || ::fstat(mFile.get(), &made) != 0)
        return false;
    // A file system may take a change without making it.
    return given == attributes && made.st_uid == old.st_uid && made.st_gid == old.st_gid
        && (made.st_mode & modeBits) == (old.st_mode & modeBits);
}

bool ReplacementFile::takePlace()
{
    if (::fsync(mFile.get()) != 0 || std::rename(mName.constData(), mTarget.path().constData()) != 0)
        return false;
    mName.clear();
    // A folder the user may not read cannot be opened to be flushed, and some file systems flush
    // no folder: the rename is then as safe as they make it.
    const FileDescriptor folder = openFolder(mTarget.folder());
    return !folder.isOpen() || ::fsync(folder.get()) == 0 || errno == EINVAL;
}

#include "platform/ReplacementFile.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Names tried before the folder is taken to hold no new file: another one made at the same moment
// may take a name, a hundred cannot all be taken.
constexpr int nameAttempts = 100;
constexpr int nameBase = 36;
// The bits of a mode that chmod sets: the permissions, set-user, set-group and sticky.
constexpr mode_t modeBits = S_ISUID | S_ISGID | S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO;

} // namespace

ReplacementFile::ReplacementFile(const QByteArray& target) : mTarget(target)
{
}

ReplacementFile::~ReplacementFile()
{
    if (!mName.isEmpty())
        ::unlink(mName.constData());
}

bool ReplacementFile::create(mode_t mode)
{
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QByteArray name = mTarget + '.' + QByteArray::number(QRandomGenerator::global()->generate(), nameBase);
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

bool ReplacementFile::takeOwnerAndMode(const struct stat& old) const
{
    struct stat made {};
    // The owner first: a change of owner may take away the set-user and set-group bits.
    if (::fchown(mFile.get(), old.st_uid, old.st_gid) != 0 || ::fchmod(mFile.get(), old.st_mode & modeBits) != 0
        || ::fstat(mFile.get(), &made) != 0)
        return false;
    // A file system may take a change without making it.
    return made.st_uid == old.st_uid && made.st_gid == old.st_gid && (made.st_mode & modeBits) == (old.st_mode & modeBits);
}

bool ReplacementFile::write(const QByteArray& bytes) const
{
    return mFile.writeAll(bytes) && ::fsync(mFile.get()) == 0;
}

bool ReplacementFile::takePlace()
{
    if (std::rename(mName.constData(), mTarget.constData()) != 0)
        return false;
    mName.clear();
    return true;
}

#include "platform/ReplacementFile.h"

#include "platform/ExtendedAttributes.h"
#include "platform/FileFlags.h"
#include "platform/InterruptedCall.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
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

bool& ownerAndModeRefusedForTest()
{
    static bool refused = false;
    return refused;
}

// Whether tests refuse a change of owner or mode, which then fails as on a file system that has none.
bool changeRefusedForTest()
{
    if (!ownerAndModeRefusedForTest())
        return false;
    errno = ENOSYS;
    return true;
}

// Whether a rename took place, asked again where a signal interrupted it; interrupted tells whether
// one did.
template <typename Rename>
bool renamed(Rename rename, bool& interrupted)
{
    return InterruptedCall::retried(InterruptedCall::Kind::Rename, rename, &interrupted) == 0;
}

// A rename that fails with EEXIST where the name was taken. A file system that cannot refuse to
// replace (EINVAL) renames as any program does there.
bool renameToFreeName(const char* from, const char* to, bool& interrupted)
{
    if (renamed([&] { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); }, interrupted))
        return true;
    return errno == EINVAL && renamed([&] { return std::rename(from, to); }, interrupted);
}

// Whether the name, not followed, is the open file's: the same inode on the same disk.
bool isNameOf(const char* name, int descriptor)
{
    struct stat named {};
    struct stat open {};
    return ::fstatat(AT_FDCWD, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(descriptor, &open) == 0
        && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

} // namespace

bool ReplacementFile::canBeMadeIn(const QByteArray& folder)
{
    const FileDescriptor opened = openFolder(folder);
    const std::optional<int> flags = opened.isOpen() ? FileFlags::of(opened.get()) : std::nullopt;
    return !flags || !FileFlags::keepsNames(*flags);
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

bool ReplacementFile::takeFlagsOfTarget() const
{
    // Without waiting: were the name now a FIFO, opening it would wait for a writer.
    const FileDescriptor old(
        ::open(mTarget.path().constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    const std::optional<int> flags = old.isOpen() ? FileFlags::of(old.get()) : std::nullopt;
    return flags && FileFlags::give(*flags, mFile.get());
}

bool ReplacementFile::write(QByteArrayView bytes, off_t offset, qint64* written) const
{
    return mFile.writeAllAt(bytes, offset, written);
}

bool ReplacementFile::takeOwnerOfTarget() const
{
    const struct stat& old = mTarget.status();
    struct stat made {};
    const auto taken = [&] {
        return ::fstat(mFile.get(), &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid;
    };
    if (taken())
        return true;
    // A file system may take a change without making it.
    return !changeRefusedForTest() && ::fchown(mFile.get(), old.st_uid, old.st_gid) == 0 && taken();
}

bool ReplacementFile::takeAttributesOfTarget() const
{
    const struct stat& old = mTarget.status();
    ExtendedAttributes attributes;
    ExtendedAttributes given;
    struct stat made {};
    // After the owner (takeOwnerOfTarget), since a change of owner may take away the set-user and
    // set-group bits. The mode last: an access list sets the group bits of the mode, and the mode
    // sets the list's mask.
    if (!attributes.readFrom(mTarget.path()) || !attributes.giveTo(mFile.get()) || !given.readFrom(mFile.get())
        || !takeModeOfTarget() || ::fstat(mFile.get(), &made) != 0)
        return false;
    // A file system may take a change without making it.
    return given == attributes && made.st_uid == old.st_uid && made.st_gid == old.st_gid;
}

bool ReplacementFile::takeModeOfTarget() const
{
    const mode_t mode = mTarget.status().st_mode & modeBits;
    struct stat made {};
    const auto taken = [&] { return ::fstat(mFile.get(), &made) == 0 && (made.st_mode & modeBits) == mode; };
    if (taken())
        return true;
    // A file system may take a change without making it.
    return !changeRefusedForTest() && ::fchmod(mFile.get(), mode) == 0 && taken();
}

bool ReplacementFile::flush() const
{
    return mFile.flush();
}

bool ReplacementFile::takePlace()
{
    return moveToTarget(true);
}

bool ReplacementFile::takeFreeName()
{
    return moveToTarget(false);
}

bool ReplacementFile::moveToTarget(bool replacing)
{
    const char* const from = mName.constData();
    const char* const to = mTarget.path().constData();
    bool interrupted = false;
    const bool moved = replacing ? renamed([&] { return std::rename(from, to); }, interrupted)
                                 : renameToFreeName(from, to, interrupted);
    const int error = errno;
    // A rename the system carried out before it answered EINTR fails when asked again, its file gone
    // from the old name: where the target is the file, it took place.
    if (!moved && !(interrupted && isNameOf(to, mFile.get()))) {
        if (!interrupted || isNameOf(from, mFile.get())) {
            errno = error;
            return false;
        }
        // Neither name is the file's: what the target holds now cannot be told. The file's own name
        // is not removed either, since another file may have it now.
        mName.clear();
        mPlaceUnknown = true;
        errno = EINTR;
        return false;
    }
    mName.clear();
    // A folder the user may not read cannot be opened to be flushed, and some file systems flush
    // no folder: the rename is then as safe as they make it.
    const FileDescriptor folder = openFolder(mTarget.folder());
    return !folder.isOpen() || folder.flush() || errno == EINVAL;
}

void ReplacementFile::setOwnerAndModeRefusedForTest(bool refused)
{
    ownerAndModeRefusedForTest() = refused;
}

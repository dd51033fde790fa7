#include "platform/AtomicFile.h"

#include "platform/FileDescriptor.h"
#include "platform/ReplacementFile.h"
#include "platform/SaveTarget.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<bool(const QString&)>& failure()
{
    static std::function<bool(const QString&)> fails;
    return fails;
}

bool& reservationRefused()
{
    static bool refused = false;
    return refused;
}

// Empty when nothing failed: the answer of each way of saving.
using Reason = QString;

Reason systemReason()
{
    return qt_error_string(errno);
}

Reason injectedFailure(const QString& path)
{
    if (failure() && failure()(path))
        return QStringLiteral("The file could not be written.");
    return {};
}

Reason notPlain(const QString& path)
{
    return QStringLiteral("%1 is not a plain file").arg(path);
}

// A rename the system refuses for where the file is, rather than for what the disk can do: the
// name is a mount point (a file bound over another), another file system's, or kept by its folder.
bool renameRefused(int error)
{
    return error == EBUSY || error == EXDEV || error == EPERM || error == EACCES;
}

// Puts the bytes into an open plain file. Where the text grows, the part past the old end goes in
// first and reaches the disk: a disk with no room for it fails there, and cutting the file back
// leaves the old text whole. Only then is the front overwritten, in blocks the file already has.
Reason writeInto(const FileDescriptor& file, const struct stat& old, const QString& path, QByteArrayView bytes)
{
    const qint64 oldLength = old.st_size;
    const qint64 newLength = bytes.size();
    if (!reservationRefused() && !file.reserve(newLength))
        return systemReason();
    if (newLength > oldLength
        && (!file.writeAllAt(bytes.sliced(oldLength), off_t(oldLength)) || ::fdatasync(file.get()) != 0)) {
        const Reason reason = systemReason();
        if (::ftruncate(file.get(), off_t(oldLength)) == 0)
            ::fsync(file.get());
        return reason;
    }
    if (!file.writeAllAt(bytes.first(std::min(oldLength, newLength)), 0)
        || (newLength < oldLength && ::ftruncate(file.get(), off_t(newLength)) != 0))
        return systemReason();
    // A write by a user without the right to keep them clears the set-user and set-group bits; the
    // owner may put them back.
    const mode_t mode = old.st_mode & ReplacementFile::modeBits;
    struct stat written {};
    if (::fstat(file.get(), &written) == 0 && (written.st_mode & ReplacementFile::modeBits) != mode)
        ::fchmod(file.get(), mode);
    if (::fsync(file.get()) != 0)
        return systemReason();
    return injectedFailure(path);
}

Reason writeInPlace(const SaveTarget& target, const QString& path, QByteArrayView bytes)
{
    // Without waiting: were the name now a FIFO, opening it would wait for a reader.
    const FileDescriptor file(::open(target.path().constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat old {};
    if (!file.isOpen() || ::fstat(file.get(), &old) != 0)
        return systemReason();
    if (!S_ISREG(old.st_mode))
        return notPlain(path);
    return writeInto(file, old, path, bytes);
}

Reason saveNew(const SaveTarget& target, const QString& path, QByteArrayView bytes)
{
    if (ReplacementFile::canBeMadeIn(target.folder())) {
        ReplacementFile file(target);
        if (!file.create(ReplacementFile::newFileMode) || !file.write(bytes))
            return systemReason();
        if (Reason injected = injectedFailure(path); !injected.isEmpty())
            return injected;
        return file.takePlace() ? Reason() : systemReason();
    }
    // A folder that keeps every name would keep a temporary file too: the file is made under its
    // own name and written as in place.
    const FileDescriptor file(
        ::open(target.path().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ReplacementFile::newFileMode));
    struct stat made {};
    if (!file.isOpen() || ::fstat(file.get(), &made) != 0)
        return systemReason();
    const Reason reason = writeInto(file, made, path, bytes);
    if (!reason.isEmpty())
        ::unlink(target.path().constData());
    return reason;
}

Reason save(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return QStringLiteral("No file was named.");
    SaveTarget target;
    if (!target.find(QFile::encodeName(path)))
        return systemReason();
    if (target.exists() && !S_ISREG(target.status().st_mode))
        return notPlain(path);
    // A rename would replace a file its user may not write as well: that one is not saved at all.
    if (target.exists() && ::faccessat(AT_FDCWD, target.path().constData(), W_OK, AT_EACCESS) != 0)
        return QStringLiteral("Existing file %1 is not writable").arg(path);
    // Past the limit a write would end the program with SIGXFSZ, and every window's text with it.
    if (!FileDescriptor::withinSizeLimit(bytes.size())) {
        errno = EFBIG;
        return systemReason();
    }
    if (!target.exists())
        return saveNew(target, path, bytes);
    // A new file would leave a second link with the old text; one the folder does not take, or
    // that cannot have what the old file has, is not made or not renamed, and a rename the system
    // refuses leaves the file to be written in place.
    if (target.status().st_nlink == 1 && ReplacementFile::canBeMadeIn(target.folder())) {
        ReplacementFile file(target);
        if (file.create(ReplacementFile::privateMode)) {
            if (!file.write(bytes))
                return systemReason();
            if (file.takeAttributesOfTarget()) {
                if (Reason injected = injectedFailure(path); !injected.isEmpty())
                    return injected;
                if (file.takePlace())
                    return {};
                if (!renameRefused(errno))
                    return systemReason();
            }
        }
    }
    return writeInPlace(target, path, bytes);
}

} // namespace

bool AtomicFile::write(const QString& path, const QByteArray& bytes, QString* error)
{
    const Reason reason = save(path, bytes);
    if (!reason.isEmpty() && error)
        *error = reason;
    return reason.isEmpty();
}

void AtomicFile::setFailureForTest(std::function<bool(const QString&)> fails)
{
    failure() = std::move(fails);
}

void AtomicFile::setReservationRefusedForTest(bool refused)
{
    reservationRefused() = refused;
}

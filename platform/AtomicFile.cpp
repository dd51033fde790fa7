#include "platform/AtomicFile.h"

#include "platform/FileDescriptor.h"
#include "platform/ReplacementFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The links one name may lead through before the system gives up on it (Linux's MAXSYMLINKS).
constexpr int maxLinks = 40;

std::function<bool(const QString&)>& failure()
{
    static std::function<bool(const QString&)> fails;
    return fails;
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

// The file a name leads to through its symbolic links, even one that does not exist yet.
QString finalTarget(const QString& path)
{
    QFileInfo info(path);
    for (int link = 0; link < maxLinks && info.isSymLink(); ++link)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

Reason replace(ReplacementFile& file, const QString& path, const QByteArray& bytes)
{
    if (!file.write(bytes))
        return systemReason();
    if (Reason injected = injectedFailure(path); !injected.isEmpty())
        return injected;
    return file.takePlace() ? Reason() : systemReason();
}

Reason writeInPlace(const QByteArray& target, const QString& path, const QByteArray& bytes)
{
    const FileDescriptor file(::open(target.constData(), O_WRONLY | O_CLOEXEC));
    if (!file.isOpen() || !file.reserve(bytes.size()) || !file.writeAll(bytes)
        || ::ftruncate(file.get(), bytes.size()) != 0 || ::fsync(file.get()) != 0)
        return systemReason();
    return injectedFailure(path);
}

Reason save(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return QStringLiteral("No file was named.");
    const QByteArray target = QFile::encodeName(finalTarget(path));
    struct stat old {};
    if (::stat(target.constData(), &old) != 0) {
        if (errno != ENOENT)
            return systemReason();
        ReplacementFile file(target);
        return file.create(ReplacementFile::newFileMode) ? replace(file, path, bytes) : systemReason();
    }
    // A rename would replace a file its user may not write as well: that one is not saved at all.
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return QStringLiteral("Existing file %1 is not writable").arg(path);
    // A new file would leave a second link with the old text; one the folder does not take, or
    // that cannot have the old owner, group and mode, is not made or not renamed.
    if (old.st_nlink == 1) {
        ReplacementFile file(target);
        if (file.create(ReplacementFile::privateMode) && file.takeOwnerAndMode(old))
            return replace(file, path, bytes);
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

#include "platform/PlainFileReader.h"

#include "platform/FileDescriptor.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<QByteArray> refused(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return std::nullopt;
}

std::optional<QByteArray> refusedBySystem(QString* reason)
{
    return refused(reason, qt_error_string(errno));
}

std::optional<QByteArray> notPlain(QString* reason)
{
    return refused(reason, QString::fromLatin1(PlainFileReader::notPlainFile));
}

// Lengths as file managers show them, in decimal units (1 GB is 10^9 bytes) with two decimals; a
// file so little past the bound that the two would read the same is told in bytes.
std::optional<QByteArray> tooLarge(QString* reason, qint64 length, qint64 largest)
{
    const QLocale locale;
    const auto shown = [&locale](qint64 bytes) { return locale.formattedDataSize(bytes, 2, QLocale::DataSizeSIFormat); };
    QString told = shown(length);
    QString bound = shown(largest);
    if (told == bound) {
        told = locale.toString(length) + QStringLiteral(" bytes");
        bound = locale.toString(largest) + QStringLiteral(" bytes");
    }
    return refused(reason, QStringLiteral("It is %1; at most %2 can be opened").arg(told, bound));
}

} // namespace

std::optional<QByteArray> PlainFileReader::read(const QString& path, qint64 largest, QString* reason)
{
    const QByteArray name = QFile::encodeName(path);
    // A look at the name first spares what is plainly no file its open: opening a FIFO wakes a
    // writer waiting for a reader, which would then lose it, and opening a device can act on it.
    struct stat seen {};
    if (::stat(name.constData(), &seen) == 0 && !S_ISREG(seen.st_mode))
        return notPlain(reason);
    // Should a terminal have taken the name since the look, it cannot become the program's own
    // controlling terminal before the check below refuses it.
    const FileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return refusedBySystem(reason);
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0)
        return refusedBySystem(reason);
    if (!S_ISREG(opened.st_mode))
        return notPlain(reason);
    // Judged by the length alone: a sparse file of any length costs nothing to refuse.
    if (opened.st_size > largest)
        return tooLarge(reason, opened.st_size, largest);
    // A plain file is read as any read would, also where a file system hands the flag on to the
    // program that serves it.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags != -1)
        ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);

    const qint64 length = std::max<qint64>(opened.st_size, 0);
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, std::size_t(length - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return refusedBySystem(reason);
        }
        // The file was cut short since it was opened: what is there is all there is.
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}

#include "platform/PendingFile.h"

#include "platform/PlainFileReader.h"
#include "platform/ReplacementFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names tried before the folder is taken to hold no new file: another program may take a name at
// the same moment, a hundred it cannot.
constexpr int nameAttempts = 100;
constexpr int nameBase = 36;
// What is gathered before it is written: the PDF engine hands over a few dozen small pieces a page.
constexpr qsizetype bufferSize = 64 * 1024;

} // namespace

PendingFile::PendingFile(QString name) : mName(std::move(name))
{
}

PendingFile::~PendingFile()
{
    removeNewFile();
}

bool PendingFile::open(OpenMode mode)
{
    if ((mode & ReadOnly) || !(mode & WriteOnly)) {
        errno = EINVAL;
        return fail();
    }
    if (!mTarget.find(QFile::encodeName(mName)))
        return fail();
    if (mTarget.exists() && !S_ISREG(mTarget.status().st_mode)) {
        // Renamed over, a device or a FIFO would be gone, not written.
        mFailure = QString::fromLatin1(PlainFileReader::notPlainFile);
        return false;
    }
    // A file that replaces another gets its permissions, and no one reads it before it has them.
    const mode_t made = mTarget.exists() ? ReplacementFile::privateMode : ReplacementFile::newFileMode;
    const QByteArray prefix = mTarget.folder() + "/.quorvel-";
    for (int attempt = 0; attempt < nameAttempts && !mFile.isOpen(); ++attempt) {
        const QByteArray name = prefix + QByteArray::number(QRandomGenerator::global()->generate(), nameBase);
        mFile = FileDescriptor(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, made));
        if (mFile.isOpen())
            mNewFile = name;
        else if (errno != EEXIST)
            return fail();
    }
    if (!mFile.isOpen())
        return fail();
    if (mTarget.exists() && ::fchmod(mFile.get(), mTarget.status().st_mode & ReplacementFile::modeBits) != 0) {
        fail();
        removeNewFile();
        return false;
    }
    return QIODevice::open(mode);
}

bool PendingFile::commit()
{
    if (!failed() && !mFile.isOpen()) {
        errno = EBADF;
        fail();
    }
    if (!failed() && writeBuffer()) {
        if (::fsync(mFile.get()) != 0 || std::rename(mNewFile.constData(), mTarget.path().constData()) != 0) {
            fail();
        } else {
            mNewFile.clear();
            // Some file systems flush no folder (EINVAL): the rename is then as safe as they make it.
            const FileDescriptor folder(::open(mTarget.folder().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (folder.isOpen() && ::fsync(folder.get()) != 0 && errno != EINVAL)
                fail();
        }
    }
    removeNewFile();
    close();
    return !failed();
}

qint64 PendingFile::readData(char*, qint64)
{
    return -1;
}

qint64 PendingFile::writeData(const char* data, qint64 length)
{
    if (failed())
        return -1;
    mBuffer.append(data, length);
    if (mBuffer.size() >= bufferSize && !writeBuffer())
        return -1;
    return length;
}

bool PendingFile::writeBuffer()
{
    qint64 written = 0;
    const bool whole = mFile.writeAllAt(mBuffer, mWritten, &written);
    mWritten += written;
    mBuffer.clear();
    return whole || fail();
}

bool PendingFile::fail()
{
    if (mFailure.isEmpty())
        mFailure = qt_error_string(errno);
    return false;
}

void PendingFile::removeNewFile()
{
    mBuffer.clear();
    mFile = FileDescriptor();
    if (!mNewFile.isEmpty())
        ::unlink(mNewFile.constData());
    mNewFile.clear();
}

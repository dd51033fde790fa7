#include "platform/PendingFile.h"

#include "platform/PlainFileReader.h"
#include "platform/ReplacementFile.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {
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
    mFile = std::make_unique<ReplacementFile>(mTarget);
    if (!mFile->create(mTarget.exists() ? ReplacementFile::privateMode : ReplacementFile::newFileMode)) {
        fail();
        mFile.reset();
        return false;
    }
    if (mTarget.exists() && !mFile->takeModeOfTarget()) {
        fail();
        removeNewFile();
        return false;
    }
    return QIODevice::open(mode);
}

bool PendingFile::commit()
{
    if (!failed() && !mFile) {
        errno = EBADF;
        fail();
    }
    // A folder whose flush fails leaves the file in place, yet the print may not be on the disk.
    if (!failed() && writeBuffer() && !mFile->takePlace())
        fail();
    discard();
    return !failed();
}

void PendingFile::discard()
{
    removeNewFile();
    close();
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
    const bool whole = mFile->write(mBuffer, off_t(mWritten), &written);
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
    // One that has not taken the name goes with it.
    mFile.reset();
}

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : mDescriptor(std::exchange(other.mDescriptor, -1))
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    std::swap(mDescriptor, other.mDescriptor);
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (isOpen())
        ::close(mDescriptor);
}

bool FileDescriptor::withinSizeLimit(qint64 length)
{
    rlimit limit {};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || rlim_t(length) <= limit.rlim_cur;
}

bool FileDescriptor::reserve(qint64 offset, qint64 end) const
{
    // The size stays as it is: a file extended by zeros before its write would show them if the
    // program stopped there.
    if (end <= offset || ::fallocate(mDescriptor, FALLOC_FL_KEEP_SIZE, off_t(offset), off_t(end - offset)) == 0)
        return true;
    return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL;
}

bool FileDescriptor::reserveHoles(qint64 end) const
{
    for (qint64 from = 0; from < end;) {
        const off_t hole = ::lseek(mDescriptor, off_t(from), SEEK_HOLE);
        if (hole < 0)
            return reserve(from, end);
        if (hole >= end)
            return true;
        // No data after the hole: it runs to the end of the file.
        const off_t data = ::lseek(mDescriptor, hole, SEEK_DATA);
        if (data < 0 && errno != ENXIO)
            return reserve(hole, end);
        const qint64 holeEnd = data < 0 ? end : std::min<qint64>(data, end);
        if (!reserve(hole, holeEnd))
            return false;
        from = holeEnd;
    }
    return true;
}

bool FileDescriptor::writeAllAt(QByteArrayView bytes, off_t offset) const
{
    const char* next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::pwrite(mDescriptor, next, std::size_t(left), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= written;
        offset += written;
    }
    return true;
}

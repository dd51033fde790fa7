#include "platform/FileDescriptor.h"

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

qint64 FileDescriptor::firstHole() const
{
    return qint64(::lseek(mDescriptor, 0, SEEK_HOLE));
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

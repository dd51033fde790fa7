#pragma once

#include <QByteArrayView>

#include <sys/types.h>

// A file opened through the operating system, closed when this goes. A member that fails answers
// false and leaves the reason in errno.
class FileDescriptor {
public:
    FileDescriptor() = default;
    // Takes the descriptor as it is; a negative one is a file that could not be opened.
    explicit FileDescriptor(int descriptor) : mDescriptor(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    bool isOpen() const { return mDescriptor >= 0; }
    int get() const { return mDescriptor; }

    // Whether the process may have a file of this length. A write or a change of length past the
    // limit would end the process with SIGXFSZ, unless the signal is ignored.
    static bool withinSizeLimit(qint64 length);

    // Makes room on the disk for the file's bytes from offset to end without changing what the file
    // holds, so that a full disk fails here rather than in the middle of a write. True where the
    // file system cannot reserve room: the caller must then make room by writing.
    bool reserve(qint64 offset, qint64 end) const;
    // Makes room, as reserve does, for each hole in the file's first end bytes, and for nothing the
    // file has a block for: a file system may count a reservation over those as new room, as a
    // nearly full XFS does. Where the file cannot be asked for its holes, for all of them.
    bool reserveHoles(qint64 end) const;
    // Writes every byte from offset on: the system may take fewer at a time.
    bool writeAllAt(QByteArrayView bytes, off_t offset) const;

private:
    int mDescriptor = -1;
};

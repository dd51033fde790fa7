#pragma once

#include <QByteArrayView>

#include <cerrno>

#include <sys/types.h>
#include <vector>

// A file opened through the operating system, closed when this goes. A member that fails answers
// false and leaves the reason in errno; one that a signal interrupts is asked again
// (InterruptedCall).
class FileDescriptor {
public:
    // A stretch of a file's bytes: from begin up to, not including, end.
    struct ByteRange {
        qint64 begin = 0;
        qint64 end = 0;
        bool operator==(const ByteRange&) const = default;
    };
    enum class Reservation {
        Made,       // the room is the file's
        NotOffered, // the file system reserves nothing ahead (ext2, ext3, an ext4 file without extents)
        Refused,    // no room, or no right to it: errno says why
    };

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

    // A length rounded up to whole blocks of a file system; as it is where the block is unknown (0).
    static qint64 inWholeBlocks(qint64 length, qint64 block)
    {
        return block > 0 ? (length + block - 1) / block * block : length;
    }
    // Whether the process may have a file of this length. A write or a change of length past the
    // limit would end the process with SIGXFSZ, unless the signal is ignored.
    static bool withinSizeLimit(qint64 length);

    // Makes room on the disk for the file's bytes from offset to end without changing what the file
    // holds, so that a full disk fails here rather than in the middle of a write. Where the file
    // system reserves nothing ahead, the caller must make room by writing.
    Reservation reserve(qint64 offset, qint64 end) const;
    // Makes room for each hole in the file's first end bytes, and for nothing the file has a block
    // for: a file system may count a reservation over those as new room, as a nearly full XFS does,
    // and a stretch reserved earlier, which reads as a hole, is the file's own and not given back.
    // Where the file system reserves nothing ahead, a hole is given its blocks by writing there the
    // zeros it reads, flushed before this returns: a write of the text would otherwise meet the full
    // disk inside the hole, half-way through. Each stretch that took room, one the disk then refused
    // too, is added to taken, for giveBack. Where the file cannot be asked for its holes, the rest is
    // reserved whole, or, where nothing can be reserved, must fit in the room the disk has left
    // (ENOSPC where it does not).
    bool reserveHoles(qint64 end, std::vector<ByteRange>& taken) const;
    // Gives back the room of stretches that read as zeros, as those reserveHoles took do: they become
    // holes again and the file keeps its length. Where the file system cannot punch a hole, their
    // zeros stay; what the file reads is the same either way.
    void giveBack(const std::vector<ByteRange>& taken) const;
    // Whether the file system has now the room that length bytes of new blocks take: the best that
    // can be known without writing.
    bool hasRoomFor(qint64 length) const;
    // Writes every byte from offset on: the system may take fewer at a time. written (when given)
    // counts the bytes that went in, all of them or those before a failure. A write the system takes
    // nothing of, with no reason, fails with EIO: asked again, a disk that answers so would be asked
    // for ever.
    bool writeAllAt(QByteArrayView bytes, off_t offset, qint64* written = nullptr) const;
    // Sets the file's length: bytes past it go, and a longer file reads zeros up to it.
    bool truncate(qint64 length) const;
    // Puts the file's bytes, and what the system keeps of it (its length, its times), on the disk.
    bool flush() const;
    // Puts the file's bytes on the disk, and of what the system keeps of it only what reading them
    // needs (a length that grew): for bytes that must be there before the next step.
    bool flushData() const;

    // Tests make every reservation answer as a file system that reserves nothing ahead.
    static void setReservationNotOfferedForTest(bool notOffered);
    // Tests make the file's holes unknown, as on a file system that cannot be asked for them.
    static void setHolesUntoldForTest(bool untold);
    // Tests make every write take nothing and give no reason, as a failing disk may answer.
    static void setWritesTakeNothingForTest(bool nothing);
    // Tests make every change of a file's length fail as a failing disk does ("Input/output error").
    static void setTruncationFailsForTest(bool fails);
    // Tests make every flush (of its data alone too) of a file of a type (S_IFREG, S_IFDIR) fail with
    // the error given: as a failing disk does (EIO, "Input/output error"), or as some FUSE and network
    // disks refuse one (EPERM, EACCES, EBUSY, EXDEV). A type of 0 restores normal flushing.
    static void setFlushFailsForTest(mode_t type, int error = EIO);

private:
    // Runs a flush call (fsync, fdatasync) on the file as tests have it fail or interrupted.
    bool flushWith(int (*flushCall)(int)) const;
    // The parts of a stretch that reads as a hole which have no block on the disk.
    std::vector<ByteRange> withoutBlocks(ByteRange range) const;
    // Writes zeros over a stretch, as much at a time as one buffer holds; fails with ENOMEM where
    // memory runs short for the buffer.
    bool writeZeros(ByteRange range) const;

    int mDescriptor = -1;
};

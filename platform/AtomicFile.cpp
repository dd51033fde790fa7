#include "platform/AtomicFile.h"

#include "platform/FileBeforeSave.h"
#include "platform/FileDescriptor.h"
#include "platform/PlainFileReader.h"
#include "platform/ReplacementFile.h"
#include "platform/SaveTarget.h"
#include "platform/StagedRewrite.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<bool(const QString&)>& failure()
{
    static std::function<bool(const QString&)> fails;
    return fails;
}

qint64& frontCutShort()
{
    static qint64 bytes = -1;
    return bytes;
}

// The answer of each way of saving.
using Outcome = AtomicFile::Outcome;
using Ending = AtomicFile::Ending;

QString systemReason()
{
    // Memory that runs short, for the zeros a hole is filled with say, is told as the save's own.
    return errno == ENOMEM ? QString::fromLatin1(AtomicFile::notEnoughMemory) : qt_error_string(errno);
}

Outcome refused(const QString& reason)
{
    return {Ending::Refused, reason};
}

// Refused for the reason the system gave.
Outcome refused()
{
    return refused(systemReason());
}

// Where rewriting the file may take new room and no stage can be made on its disk and shared into
// it: a write that the disk or a quota (which no free-room check sees) stopped half-way would leave
// old and new text mixed, and the old text could not be put back for sure, since that takes new room
// too.
Outcome cannotBeStaged()
{
    return refused(QStringLiteral("Its disk may need new room to rewrite it, which cannot be made sure of beforehand"));
}

// Where a write or a share stopped part-way and what it wrote could not be taken out again: the file
// then differs from the old one, though the save failed.
Outcome partlyNew(const QString& reason)
{
    return {Ending::PartlyWritten, reason};
}

// Where the whole new text is in the file, or under its name, and only a later flush failed.
Outcome notFlushed()
{
    return {Ending::NotFlushed, systemReason()};
}

// A new file whose move to the name failed, where the name may lead to it all the same: it took the
// name and only the folder's flush failed, or a signal left untold whether it took it. No value
// where the name is as it was.
std::optional<Outcome> movedWithoutSuccess(const ReplacementFile& file)
{
    if (file.hasTakenPlace())
        return notFlushed();
    if (file.mayHaveTakenPlace())
        return partlyNew(systemReason());
    return std::nullopt;
}

// No value where the test's failure is not asked for.
std::optional<Outcome> injectedFailure(const QString& path)
{
    if (failure() && failure()(path))
        return refused(QStringLiteral("The file could not be written."));
    return std::nullopt;
}

// The window that shows a reason names the file: the reason does not. A read refuses such a file
// in the same words.
Outcome notPlain()
{
    return refused(QString::fromLatin1(PlainFileReader::notPlainFile));
}

// Past the limit a write would end the program with SIGXFSZ, and every window's text with it. No
// value within it.
std::optional<Outcome> pastSizeLimit(qint64 length)
{
    if (FileDescriptor::withinSizeLimit(length))
        return std::nullopt;
    errno = EFBIG;
    return refused();
}

// A rename the system refuses for where the file is, rather than for what the disk can do: the
// name is a mount point (a file bound over another), another file system's, or kept by its folder.
bool renameRefused(int error)
{
    return error == EBUSY || error == EXDEV || error == EPERM || error == EACCES;
}

// Writes the text's front over the old one; written counts the bytes that went in before a failure.
bool writeFront(const FileDescriptor& file, QByteArrayView front, qint64& written)
{
    const qint64 cut = frontCutShort();
    if (cut < 0 || cut >= front.size())
        return file.writeAllAt(front, 0, &written);
    file.writeAllAt(front.first(cut), 0, &written);
    errno = EIO;
    return false;
}

// Puts the bytes at the front of an open plain file, which keeps its old length where that is
// longer. Where rewriting its blocks may take new room, the text is staged first (StagedRewrite), and
// where no stage can be had the file is not changed at all (cannotBeStaged). Otherwise room is made
// for what the file has no block for yet: each hole in the part that is overwritten (reserved, or,
// where the file system reserves nothing ahead, filled with the zeros it reads), and the growth;
// never for a block it has (a reservation over those fails on a nearly full XFS as if they were new).
// Where the text grows, the part past the old end goes in first and reaches the disk: a disk with no
// room for it fails there. Only then is the front overwritten, in blocks the file has. A disk that
// refuses any of this leaves the old text whole, and the file as it was (FileBeforeSave): no growth
// stays behind a front that failed, the room the save took is given back and no other, and the
// modification time is set back. A user who may not set the time back (another owner's file) would
// find it changed by a refused reservation alone: a growth the disk's free room already shows
// cannot fit is refused before the file is touched. A front that fails part-way (a failing disk),
// or a growth the disk then refuses to cut away again, leaves new text in the file: the time stays as
// the write set it, and the reason says so.
Outcome putInto(const FileDescriptor& file, const struct stat& old, const QByteArray& folder, QByteArrayView bytes)
{
    const qint64 oldLength = old.st_size;
    const qint64 newLength = bytes.size();
    const qint64 overwritten = std::min(oldLength, newLength);
    const bool grows = newLength > oldLength;
    const FileBeforeSave before(file, old);
    if (grows && !before.timeCanBeSetBack() && before.cannotGrowTo(newLength)) {
        errno = ENOSPC;
        return refused();
    }
    std::vector<FileDescriptor::ByteRange> holes;
    const auto putBack = [&](bool grown, FileBeforeSave::Text text = FileBeforeSave::Text::Old) {
        const QString reason = systemReason();
        return before.putBack(grown, holes, text) == FileBeforeSave::Text::Old ? refused(reason) : partlyNew(reason);
    };
    if (overwritten > 0) {
        StagedRewrite staged(file, old, folder);
        if (staged.mayTakeRoom(overwritten)) {
            switch (staged.rewrite(bytes)) {
            case StagedRewrite::Outcome::Rewritten:
                return {};
            case StagedRewrite::Outcome::Failed:
                return refused();
            case StagedRewrite::Outcome::Undone:
                // The share may have set the time, and a longer text's the length too.
                return putBack(grows);
            case StagedRewrite::Outcome::PartlyShared:
                return putBack(grows, FileBeforeSave::Text::PartlyNew);
            case StagedRewrite::Outcome::NotStaged:
                if (!file.hasRoomFor(newLength)) {
                    errno = ENOSPC;
                    return refused();
                }
                return cannotBeStaged();
            }
        }
    }
    if (!file.reserveHoles(overwritten, holes))
        return putBack(false);
    if (file.reserve(oldLength, newLength) == FileDescriptor::Reservation::Refused)
        return putBack(true);
    if (grows && (!file.writeAllAt(bytes.sliced(oldLength), off_t(oldLength)) || !file.flushData()))
        return putBack(true);
    // The holes the front fills read as the zeros they held once given back.
    qint64 written = 0;
    if (!writeFront(file, bytes.first(overwritten), written))
        return putBack(grows, written > 0 ? FileBeforeSave::Text::PartlyNew : FileBeforeSave::Text::Old);
    return {};
}

// Writes the bytes into an open plain file in its folder, cuts it to their length and flushes it.
Outcome writeInto(const FileDescriptor& file, const struct stat& old, const QByteArray& folder, const QString& path,
                  QByteArrayView bytes)
{
    if (Outcome put = putInto(file, old, folder, bytes); !put.written())
        return put;
    // The front is the new text's already, and the old text's end follows it.
    if (bytes.size() < old.st_size && !file.truncate(bytes.size()))
        return partlyNew(systemReason());
    // A write by a user without the right to keep them clears the set-user and set-group bits; the
    // owner may put them back.
    const mode_t mode = old.st_mode & ReplacementFile::modeBits;
    struct stat written {};
    if (::fstat(file.get(), &written) == 0 && (written.st_mode & ReplacementFile::modeBits) != mode)
        ::fchmod(file.get(), mode);
    // The new text is in the file already, whatever reached the disk.
    if (!file.flush())
        return notFlushed();
    return injectedFailure(path).value_or(Outcome());
}

Outcome writeInPlace(const SaveTarget& target, const QString& path, QByteArrayView bytes)
{
    // Without waiting: were the name now a FIFO, opening it would wait for a reader. Read too, where
    // the user may: a staged rewrite keeps a copy of the blocks it replaces, to put them back.
    constexpr int flags = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
    FileDescriptor file(::open(target.path().constData(), O_RDWR | flags));
    if (!file.isOpen() && errno == EACCES)
        file = FileDescriptor(::open(target.path().constData(), O_WRONLY | flags));
    struct stat old {};
    if (!file.isOpen() || ::fstat(file.get(), &old) != 0)
        return refused();
    if (!S_ISREG(old.st_mode))
        return notPlain();
    return writeInto(file, old, target.folder(), path, bytes);
}

// The file replaced whole by a new one that stands in for it. No value where no new file can stand
// in for it: it is then written in place.
std::optional<Outcome> replace(const SaveTarget& target, const QString& path, QByteArrayView bytes)
{
    // A new file would leave a second link with the old text; one the folder does not take, or that
    // cannot have what the old file has, is not made or not renamed.
    if (target.status().st_nlink != 1 || !ReplacementFile::canBeMadeIn(target.folder()))
        return std::nullopt;
    ReplacementFile file(target);
    // Whether the new file can have the old one's owner and group is known before a byte is written:
    // where it cannot, a disk with no room for a whole new file may still take the text in place.
    if (!file.create(ReplacementFile::privateMode) || !file.takeFlagsOfTarget() || !file.takeOwnerOfTarget())
        return std::nullopt;
    if (!file.write(bytes))
        return refused();
    if (!file.takeAttributesOfTarget())
        return std::nullopt;
    if (std::optional<Outcome> injected = injectedFailure(path))
        return injected;
    // A disk that refuses the flush, for whatever reason, would not keep a text written in place
    // either: the old file stays as it is.
    if (!file.flush())
        return refused();
    if (file.takePlace())
        return Outcome();
    if (std::optional<Outcome> moved = movedWithoutSuccess(file))
        return moved;
    // A rename the system refuses leaves the file to be written in place.
    if (renameRefused(errno))
        return std::nullopt;
    return refused();
}

Outcome saveExisting(const SaveTarget& target, const QString& path, QByteArrayView bytes)
{
    if (!S_ISREG(target.status().st_mode))
        return notPlain();
    // A rename would replace a file its user may not write as well: that one is not saved at all, for
    // the reason the system gives (the file's mode, a read-only mount, an immutable file).
    if (::faccessat(AT_FDCWD, target.path().constData(), W_OK, AT_EACCESS) != 0)
        return refused();
    if (std::optional<Outcome> tooLarge = pastSizeLimit(bytes.size()))
        return *tooLarge;
    if (std::optional<Outcome> replaced = replace(target, path, bytes))
        return *replaced;
    return writeInPlace(target, path, bytes);
}

// A file made where there was none. No value where another program made one under the name since
// the save looked: that one is kept, to be saved as an existing file.
std::optional<Outcome> saveNew(const SaveTarget& target, const QString& path, QByteArrayView bytes)
{
    if (std::optional<Outcome> tooLarge = pastSizeLimit(bytes.size()))
        return tooLarge;
    if (ReplacementFile::canBeMadeIn(target.folder())) {
        ReplacementFile file(target);
        if (!file.create(ReplacementFile::newFileMode) || !file.write(bytes))
            return refused();
        if (std::optional<Outcome> injected = injectedFailure(path))
            return injected;
        if (!file.flush())
            return refused();
        if (file.takeFreeName())
            return Outcome();
        if (std::optional<Outcome> moved = movedWithoutSuccess(file))
            return moved;
        return errno == EEXIST ? std::nullopt : std::optional<Outcome>(refused());
    }
    // A folder that keeps every name would keep a temporary file too: the file is made under its
    // own name and written as in place.
    const FileDescriptor file(
        ::open(target.path().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ReplacementFile::newFileMode));
    struct stat made {};
    if (!file.isOpen() && errno == EEXIST)
        return std::nullopt;
    if (!file.isOpen() || ::fstat(file.get(), &made) != 0)
        return refused();
    const Outcome outcome = writeInto(file, made, target.folder(), path, bytes);
    if (outcome.written())
        return outcome;
    // Whatever it holds, the file that was made goes again: the name is left as it was found.
    ::unlink(target.path().constData());
    return refused(outcome.reason);
}

} // namespace

AtomicFile::Outcome AtomicFile::save(const QString& path, QByteArrayView bytes)
{
    if (path.isEmpty())
        return refused(QStringLiteral("No file was named."));
    // A name another program takes between a look and the rename is looked at again; one that comes
    // and goes each time is given up on.
    constexpr int looks = 3;
    for (int look = 0; look < looks; ++look) {
        SaveTarget target;
        if (!target.find(QFile::encodeName(path)))
            return refused();
        if (target.exists())
            return saveExisting(target, path, bytes);
        if (std::optional<Outcome> outcome = saveNew(target, path, bytes))
            return *outcome;
    }
    errno = EEXIST;
    return refused();
}

bool AtomicFile::write(const QString& path, const QByteArray& bytes, QString* error, Ending* ending)
{
    const Outcome outcome = save(path, bytes);
    if (ending)
        *ending = outcome.ending;
    if (error) {
        switch (outcome.ending) {
        case Ending::Written:
            break;
        case Ending::Refused:
            *error = outcome.reason;
            break;
        case Ending::NotFlushed:
            *error = outcome.reason + QStringLiteral("; the file holds the new text, which may not be safe on the disk yet");
            break;
        case Ending::PartlyWritten:
            *error = outcome.reason + QStringLiteral("; the file may now hold part of the new text");
            break;
        }
    }
    return outcome.written();
}

void AtomicFile::setFailureForTest(std::function<bool(const QString&)> fails)
{
    failure() = std::move(fails);
}

void AtomicFile::setFrontWriteCutShortForTest(qint64 bytes)
{
    frontCutShort() = bytes;
}

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

// Saves a file's whole content so that the file stays the one the user knows. The name is followed
// through its links only where the system would follow them (SaveTarget), and only a plain file is
// written: a FIFO, a device or a folder is refused as it is. Where a new file can stand in for the
// file whole (a file of one link, in a folder that takes a new file and lets it go again, whose
// owner, group, attributes, flags and mode the new file can take, and whose name the system lets
// another file take), the bytes go to a temporary file beside it, which is renamed over the file only
// once everything is on the disk: a crash or a full disk in the middle leaves the old file whole. A
// new file is renamed into a name that is still free, so a file another program made there since the
// save looked is saved as an existing file, not replaced. Otherwise the file is written in place,
// where room for the new text is made before its front is overwritten (where a rewritten block may
// take new room, as on a copy-on-write disk or a layer stacked over one, the rewritten blocks' room
// too, StagedRewrite, and a file whose text cannot be staged there is refused as it is), so that a
// full disk or a quota fails before anything changes, on every disk, and the refused file keeps its
// length, the room it had and its modification time (where the user may set it back: the owner's; on
// another owner's file, a growth the disk's free room shows cannot fit is refused before anything
// changes); a saved file's other links then read the new text, its owner, group, attributes and flags
// stay, and a folder that takes no new file does not stop the save of a file the user may write. A
// disk that fails a write part-way, where what was written cannot be taken out again, leaves new text
// in the file and the time that write set (PartlyWritten); a flush that fails once the whole new
// text is in the file, or the new file has taken its name, leaves the new text there (NotFlushed).
// A rename that a signal interrupted, asked again, is known to have taken place where the name is
// the new file; where another program left that untold, the save fails as one that may have written
// part of the text (PartlyWritten). A flush of the new file that fails before its rename, with any
// reason, refuses the save: only a rename the system refuses leaves the file to be written in place.
// A write the disk takes nothing of fails as a refused one does. Whether a new file can take the
// file's owner is known before anything is written; one that has the owner and mode already is not
// asked to change them (a file system may change neither). A text longer than the process's
// file-size limit fails before anything is written.
class AtomicFile {
public:
    // The reason given where memory runs short for the save, as the document's save gives it for the
    // bytes it makes.
    static constexpr char notEnoughMemory[] = "There is not enough memory to save it";

    // How a write ended, and so what the file holds.
    enum class Ending {
        Written,       // the new content, on the disk
        Refused,       // what it held before (a new file is not made)
        NotFlushed,    // the whole new content, which a flush after it failed to put on the disk
        PartlyWritten, // part of the new content may be there, as a write stopped part-way left it
    };
    struct Outcome {
        Ending ending = Ending::Written;
        // Why it was not written, in words for the user, as the system gives them ("Permission
        // denied", "Read-only file system", "Not a plain file"); empty where it was. It names no
        // path, and says nothing of what the file holds: the message that shows it does.
        QString reason;
        bool written() const { return ending == Ending::Written; }
    };

    // Writes the whole content to the file of the path. Fails when the folder is missing, the name
    // leads through a link the system would not follow, the file is not a plain file, the file or
    // (for a new file) the folder is not writable, or a write or flush fails.
    static Outcome save(const QString& path, QByteArrayView bytes);
    // The same for a document's text: false where it was not written, and error (when given) then
    // says why, and, where the file holds the new text whole or in part, that it does; ending (when
    // given) is how the write ended.
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr, Ending* ending = nullptr);
    // Tests make a write fail once its bytes are written (to the temporary file, or in place), as
    // a full disk or a failing disk would; the function is asked with the file's path, at the moment
    // another program could act before the file takes its name. An empty function restores normal
    // writing.
    static void setFailureForTest(std::function<bool(const QString& path)> fails);
    // Tests make the write of the text's front over the old text, in place, put its first bytes and
    // then fail, as a disk that fails a write part-way does ("Input/output error"). A negative count
    // restores normal writing.
    static void setFrontWriteCutShortForTest(qint64 bytes);
};

#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Saves a file's whole content so that the file stays the one the user knows. Where a new file can
// stand in for it whole (a file of one link, in a folder that takes a new file, whose owner, group
// and mode the new file can take), the bytes go to a temporary file beside it, which is renamed
// over the file only once everything is on the disk: a crash or a full disk in the middle leaves
// the old file whole. Otherwise the file is written in place, after room for the new length is
// reserved where the file system can, so that a full disk fails before anything changes: its
// other links then read the new text, its owner and group stay, and a folder that takes no new
// file does not stop the save of a file the user may write. A symbolic link stays a link; the file
// it leads to is saved.
class AtomicFile {
public:
    // False when the folder is missing, the file or (for a new file) the folder is not writable,
    // or the write fails; error (when given) then says why, in words for the user.
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
    // Tests make a write fail once its bytes are written (to the temporary file, or in place), as
    // a full disk or a failing disk would; the function is asked with the file's path. An empty
    // function restores normal writing.
    static void setFailureForTest(std::function<bool(const QString& path)> fails);
};

#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Replaces a file's whole content or leaves it as it was: the bytes go to a temporary file beside
// it, which is renamed over the file only once everything is written. A crash or a full disk in
// the middle leaves the old file whole.
class AtomicFile {
public:
    // False when the folder is missing or not writable, or the write or the rename fails; error
    // (when given) then says why, in words for the user.
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
    // Tests make a write fail after its bytes went to the temporary file, as a full disk would;
    // the function is asked with the file's path. An empty function restores normal writing.
    static void setFailureForTest(std::function<bool(const QString& path)> fails);
};

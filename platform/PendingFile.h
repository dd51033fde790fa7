#pragma once

#include "platform/SaveTarget.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

class ReplacementFile;

// A file written as a stream that takes its name only once it is whole. The bytes go to a new file
// beside the name (found through its links as a save finds it, SaveTarget), and commit, once every
// byte went in and is on the disk, renames that file over the name: until then a file of that name
// stays as it was, and a file that never takes the name is removed when this goes. For writers that
// neither report a failed write nor stop at one, as Qt's PDF engine: the first failure (a full disk,
// a file-size limit) is kept, and every later write is refused. Write-only; what is written is
// gathered into larger pieces, so that a failure may show some writes later.
class PendingFile : public QIODevice {
public:
    explicit PendingFile(QString name);
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() override;

    // Makes the new file beside the name. False, with the reason in failure(), where the name leads
    // nowhere a file can be, names something other than a plain file, or its folder takes no new file.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    // Flushes the file to the disk, renames it over the name and flushes the folder. False, with the
    // reason, where a write failed before or one of these fails; the new file is then removed.
    bool commit();
    // Removes the new file at once, as its going would: a full disk has its room back while the
    // failure is told. The reason stays.
    void discard();
    bool failed() const { return !mFailure.isEmpty(); }
    // Why the file could not be written, in words for the user, without its name; empty while nothing
    // failed.
    const QString& failure() const { return mFailure; }

protected:
    qint64 readData(char* data, qint64 maxLength) override;
    qint64 writeData(const char* data, qint64 length) override;

private:
    // Keeps the reason the system gave (errno) for the first failure; answers false.
    bool fail();
    // Writes what was gathered; false where that failed.
    bool writeBuffer();
    void removeNewFile();

    QString mName;
    SaveTarget mTarget;
    // None until the new file is made, and once it has been renamed or removed.
    std::unique_ptr<ReplacementFile> mFile;
    QByteArray mBuffer;
    qint64 mWritten = 0;
    QString mFailure;
};

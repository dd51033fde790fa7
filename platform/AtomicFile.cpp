#include "platform/AtomicFile.h"

#include <QSaveFile>

#include <unistd.h>

namespace {
std::function<bool(const QString&)>& failure()
{
    static std::function<bool(const QString&)> fails;
    return fails;
}
}

bool AtomicFile::write(const QString& path, const QByteArray& bytes, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No file was named."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The last bytes of a write sit in the file's buffer until the commit's flush, which a full
    // disk fails without stopping the rename: they are written out, and to the disk, first.
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0
        || (failure() && failure()(path))) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                     : QStringLiteral("The file could not be written.");
        file.cancelWriting();
        file.commit(); // removes the temporary file
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

void AtomicFile::setFailureForTest(std::function<bool(const QString&)> fails)
{
    failure() = std::move(fails);
}

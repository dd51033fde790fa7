#include "platform/AtomicFile.h"

#include <QSaveFile>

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
    if (file.write(bytes) != bytes.size() || (failure() && failure()(path))) {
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

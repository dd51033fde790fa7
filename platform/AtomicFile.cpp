#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace {
std::function<bool(const QString&)>& failure()
{
    static std::function<bool(const QString&)> fails;
    return fails;
}
}

bool AtomicFile::write(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || (failure() && failure()(path))) {
        file.cancelWriting();
        file.commit(); // removes the temporary file
        return false;
    }
    return file.commit();
}

void AtomicFile::setFailureForTest(std::function<bool(const QString&)> fails)
{
    failure() = std::move(fails);
}

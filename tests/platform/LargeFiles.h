#pragma once

// Files far longer than a test could write out, and how much a process has read: a file that is
// refused by its length must cost no reading. The files are sparse, so their length takes no room
// on the disk, and they read as zeros past what was written at their start.

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>

#include <optional>

namespace LargeFiles {

// A file of that length that begins with start; false where the disk allows no such length.
inline bool makeSparse(const QString& path, qint64 length, const QByteArray& start = {})
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(start) == start.size()
        && file.resize(length);
}

// The bytes the process (this one by default) has taken in through read() and its kin so far, as
// the system counts them ("rchar" of /proc/<pid>/io); nothing where it does not tell.
inline std::optional<qint64> bytesRead(qint64 process = 0)
{
    QFile counts(process == 0 ? QStringLiteral("/proc/self/io") : QStringLiteral("/proc/%1/io").arg(process));
    if (!counts.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : counts.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return std::nullopt;
}

// While it lives, lengths are written as an English system writes them ("2,114,445,377 bytes",
// "107.37 GB"), whatever the locale the tests run in.
class EnglishNumbers {
public:
    EnglishNumbers() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishNumbers() { QLocale::setDefault(mBefore); }
    EnglishNumbers(const EnglishNumbers&) = delete;
    EnglishNumbers& operator=(const EnglishNumbers&) = delete;

private:
    const QLocale mBefore;
};

} // namespace LargeFiles

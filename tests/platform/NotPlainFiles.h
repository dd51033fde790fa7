#pragma once

// Files that are no plain files, where a test puts a user's file: a FIFO that no program writes
// to (an open for reading that waits would wait for ever) and a link to /dev/zero (a read to the
// end would never end), and whether each is still as it was made.

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace NotPlainFiles {

inline const QString endlessDevice = QStringLiteral("/dev/zero");

inline bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool makeLinkToEndlessDevice(const QString& path)
{
    return QFile::link(endlessDevice, path);
}

// The name itself, not what a link there leads to.
inline bool isFifo(const QString& path)
{
    struct stat node {};
    return ::lstat(QFile::encodeName(path).constData(), &node) == 0 && S_ISFIFO(node.st_mode);
}

inline bool isLinkToEndlessDevice(const QString& path)
{
    return QFile::symLinkTarget(path) == endlessDevice;
}

} // namespace NotPlainFiles

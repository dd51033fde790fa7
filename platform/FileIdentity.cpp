/*
 * Tells whether two names lead to one file, by path text first, then by device and inode.
 */
#include "platform/FileIdentity.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

bool FileIdentity::same(const QString& one, const QString& other)
{
    // Equal paths match even where no file exists, when stat below would fail.
    if (QFileInfo(one).absoluteFilePath() == QFileInfo(other).absoluteFilePath())
        return true;
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(one).constData(), &first) == 0
        && ::stat(QFile::encodeName(other).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

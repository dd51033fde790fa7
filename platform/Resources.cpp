/*
 * Looks the resources folder up afresh on each call, so a changed override takes effect at once; a
 * failed step gives an empty path or a null image.
 */
#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString& folderOverride()
{
    static QString path;
    return path;
}
}

QString Resources::folder()
{
    QString path = folderOverride();
    if (path.isEmpty()) {
        // applicationDirPath needs the application object.
        if (!QCoreApplication::instance())
            return {};
        // An executable in /a/bin gives /a/bin/../Resources, which canonicalFilePath below turns
        // into /a/Resources if no links are involved.
        path = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../Resources"));
    }
    const QFileInfo info(path);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

QString Resources::filePath(const QString& fileName)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return {};
    const QString path = QDir(dir).filePath(fileName);
    return QFileInfo::exists(path) ? path : QString();
}

QImage Resources::loadPicture(const QString& fileName)
{
    const QString path = filePath(fileName);
    return path.isEmpty() ? QImage() : QImage(path);
}

void Resources::setFolderOverride(const QString& path)
{
    folderOverride() = path;
}

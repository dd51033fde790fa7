#pragma once

#include <QImage>
#include <QString>

// The application bundle's resources folder: "Resources" in the parent of the executable's folder.
class Resources {
public:
    // The folder's path, or "" while it cannot be found.
    static QString folder();
    // The path of a file in the resources folder, or "" when the folder or the file is missing.
    static QString filePath(const QString& fileName);
    // A picture of the resources folder, or a null image when it cannot be read.
    static QImage loadPicture(const QString& fileName);
    // Tests point the lookup elsewhere; an empty path restores the normal lookup.
    static void setFolderOverride(const QString& path);
};

#pragma once

#include <QByteArray>

#include <sys/stat.h>

// The file a save of a name writes, found as the system finds it when it opens the name: through
// every symbolic link, each resolved from the folder the link really lies in (a link "../x" inside
// a folder reached through a linked folder leads beside the real folder, not beside the linked
// one). A link that stands for the file is followed only where the system's guard on links in shared
// folders lets it (LinkGuard). A name that leads to no file yet leads to where one would be made.
class SaveTarget {
public:
    // name: as the system takes it (QFile::encodeName). False, with the reason in errno, where the
    // name leads nowhere a file can be: a missing folder, a loop of links, a folder not searchable, a
    // link the system would not follow (EACCES).
    bool find(const QByteArray& name);

    // The file's absolute path, through no link.
    const QByteArray& path() const { return mPath; }
    // The folder that holds it.
    QByteArray folder() const;
    bool exists() const { return mExists; }
    // What the file is; only meaningful where it exists.
    const struct stat& status() const { return mStatus; }

private:
    QByteArray mPath;
    bool mExists = false;
    struct stat mStatus {};
};

#pragma once

#include <QByteArray>

#include <map>

// A file's extended attributes by name, its access list among them: the system keeps the list as
// the attribute "system.posix_acl_access", so a file that takes another's attributes takes its
// list, and with it who may read and write it. A member that fails answers false and leaves the
// reason in errno.
class ExtendedAttributes {
public:
    // Reads the attributes of the file a path names. A file system that keeps none has none.
    bool readFrom(const QByteArray& path);
    // Reads the attributes of an open file.
    bool readFrom(int descriptor);
    // Gives an open file exactly these attributes: each is set, and any other (one that a folder's
    // default access list gave a new file) is removed.
    bool giveTo(int descriptor) const;

    bool operator==(const ExtendedAttributes& other) const = default;

private:
    std::map<QByteArray, QByteArray> mValues;
};

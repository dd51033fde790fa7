#pragma once

#include <QString>

// Which file a name leads to, as the system finds it.
class FileIdentity {
public:
    // Whether two names lead to one file: the same name, or, with symbolic links followed, the same
    // file on the same disk, which a second hard link is too.
    static bool same(const QString& one, const QString& other);
};

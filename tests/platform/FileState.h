#pragma once

// What a test reads of a file beside its name, and sets on it: its bytes, its status, its extended
// attributes and an access list. Shared by the tests of what a write over a file keeps (a save of a
// document, a PDF printed over an earlier one).

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>

namespace FileState {

// The unprivileged user a restricted run acts as, and a user and group no one is.
constexpr uid_t nobody = 65534;
constexpr uid_t otherUser = 4321;
constexpr gid_t otherGroup = 8765;
constexpr const char* accessListAttribute = "system.posix_acl_access";

inline QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

inline struct stat statusOf(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// The extended attributes of a file, the access list among them, as the system gives them.
inline QMap<QByteArray, QByteArray> attributesOf(const QString& path)
{
    QMap<QByteArray, QByteArray> attributes;
    const QByteArray name = QFile::encodeName(path);
    QByteArray names(64 * 1024, '\0');
    const ssize_t length = ::listxattr(name.constData(), names.data(), std::size_t(names.size()));
    for (const QByteArray& attribute : names.left(std::max<ssize_t>(length, 0)).split('\0')) {
        QByteArray value(64 * 1024, '\0');
        const ssize_t got = attribute.isEmpty() ? -1 : ::getxattr(name.constData(), attribute.constData(), value.data(), std::size_t(value.size()));
        if (got >= 0)
            attributes.insert(attribute, value.left(got));
    }
    return attributes;
}

// An access list as the system keeps it (the "system.posix_acl_access" attribute): the owner may
// read and write, user `nobody` too, the group read, others nothing.
inline QByteArray accessListGivingNobodyReadAndWrite()
{
    constexpr std::uint32_t version = 2;
    constexpr std::uint32_t anyone = 0xFFFFFFFF;
    const struct {
        std::uint16_t tag;
        std::uint16_t rights;
        std::uint32_t id;
    } entries[] = {{0x01, 6, anyone}, {0x02, 6, nobody}, {0x04, 4, anyone}, {0x10, 6, anyone}, {0x20, 0, anyone}};
    QByteArray list(reinterpret_cast<const char*>(&version), sizeof version);
    for (const auto& entry : entries) {
        list.append(reinterpret_cast<const char*>(&entry.tag), sizeof entry.tag);
        list.append(reinterpret_cast<const char*>(&entry.rights), sizeof entry.rights);
        list.append(reinterpret_cast<const char*>(&entry.id), sizeof entry.id);
    }
    return list;
}

// Gives the file mode 0640, that access list and a user attribute; false where its file system
// takes no access list or no user attribute.
inline bool giveAccessListAndAttribute(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray list = accessListGivingNobodyReadAndWrite();
    return ::chmod(name.constData(), 0640) == 0
        && ::setxattr(name.constData(), accessListAttribute, list.constData(), std::size_t(list.size()), 0) == 0
        && ::setxattr(name.constData(), "user.tag", "kept", 4, 0) == 0;
}

} // namespace FileState

#include "platform/ExtendedAttributes.h"

#include <QList>

#include <cerrno>
#include <sys/xattr.h>

namespace {

// Asks for a list or a value whose length may change between asking for it and reading it (another
// program may set an attribute meanwhile): asks again until what is read fits.
template<typename Read>
bool readWhole(QByteArray& into, Read read)
{
    for (;;) {
        const ssize_t length = read(nullptr, 0);
        if (length < 0)
            return false;
        into.resize(length);
        const ssize_t got = length == 0 ? 0 : read(into.data(), std::size_t(length));
        if (got >= 0) {
            into.resize(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// The attributes the two functions read: the list of names and each name's value.
template<typename List, typename Get>
bool readAll(std::map<QByteArray, QByteArray>& values, List list, Get get)
{
    values.clear();
    QByteArray names;
    if (!readWhole(names, list))
        return errno == ENOTSUP;
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value;
        if (readWhole(value, [&](char* to, std::size_t length) { return get(name.constData(), to, length); }))
            values.emplace(name, value);
        else if (errno != ENODATA) // removed since the list was read
            return false;
    }
    return true;
}

} // namespace

bool ExtendedAttributes::readFrom(const QByteArray& path)
{
    return readAll(
        mValues, [&](char* to, std::size_t length) { return ::listxattr(path.constData(), to, length); },
        [&](const char* name, char* to, std::size_t length) { return ::getxattr(path.constData(), name, to, length); });
}

bool ExtendedAttributes::readFrom(int descriptor)
{
    return readAll(
        mValues, [&](char* to, std::size_t length) { return ::flistxattr(descriptor, to, length); },
        [&](const char* name, char* to, std::size_t length) { return ::fgetxattr(descriptor, name, to, length); });
}

bool ExtendedAttributes::giveTo(int descriptor) const
{
    ExtendedAttributes present;
    if (!present.readFrom(descriptor))
        return false;
    for (const auto& [name, value] : present.mValues) {
        if (!mValues.contains(name) && ::fremovexattr(descriptor, name.constData()) != 0)
            return false;
    }
    for (const auto& [name, value] : mValues) {
        if (::fsetxattr(descriptor, name.constData(), value.constData(), std::size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}

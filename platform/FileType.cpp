/*
 * Matches file names against a type's extensions, builds dialog filters from them, and keeps one
 * table of types for the whole process, looked up by name. The table holds bare pointers, so a
 * registered type must outlive its entry.
 */
#include "platform/FileType.h"

#include "platform/CaseFold.h"

#include <QFileInfo>
#include <vector>

namespace {
// The registered types are FileTypes1's objects, which live until the end of the run.
std::vector<const FileType*>& registeredTypes()
{
    static std::vector<const FileType*> types;
    return types;
}
}

QStringList FileType::extensionList() const
{
    return mExtensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool FileType::Matches(const QString& filePath) const
{
    const QString name = QFileInfo(filePath).fileName();
    for (const QString& extension : extensionList()) {
        // Only the end of the name counts: "a.tar.gz" matches ".gz", and so does a file named just
        // ".gz".
        if (name.size() >= extension.size() && CaseFold::equals(name.right(extension.size()), extension))
            return true;
    }
    return false;
}

QString FileType::NameFilter() const
{
    QStringList patterns;
    for (const QString& extension : extensionList())
        patterns << QLatin1Char('*') + extension;
    return mName + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

void FileType::Register() const
{
    auto& types = registeredTypes();
    for (const FileType* type : types) {
        // The object, not its name, decides what is a duplicate: two types of one name both enter,
        // and Registered answers the earlier.
        if (type == this)
            return;
    }
    types.push_back(this);
}

const FileType* FileType::Registered(const QString& name)
{
    for (const FileType* type : registeredTypes()) {
        if (CaseFold::equals(type->Name(), name))
            return type;
    }
    return nullptr;
}

void FileType::UnregisterAll()
{
    registeredTypes().clear();
}

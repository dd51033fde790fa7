/*
 * Keeps both file types in one function-local record and lends out pointers into it, guarded by a
 * flag that is set last on creation and cleared on release. The open dialog's filters are built
 * from those pointers, while the drop test looks the type up by name in FileType's own registry.
 */
#include "app/FileTypes1.h"

namespace {
struct Types {
    FileType text;
    FileType basicText;
    bool made = false;
};

Types& types()
{
    static Types both;
    return both;
}

void makeType(FileType& type, const QString& name, const QString& extensions)
{
    type.setName(name);
    type.setExtensions(extensions);
    type.setMacType(QStringLiteral("TEXT"));
    type.setMacCreator(QStringLiteral("????")); // any creator
    type.Register();
}
}

const FileType* FileTypes1::pText()
{
    return types().made ? &types().text : nullptr;
}

const FileType* FileTypes1::pBasicText()
{
    return types().made ? &types().basicText : nullptr;
}

void FileTypes1::Initialize()
{
    Types& both = types();
    if (both.made)
        return;
    makeType(both.text, QStringLiteral("text/plain"),
             QStringLiteral(".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt"));
    // The extensions .bas and .txt stand in both lists, so the types overlap.
    makeType(both.basicText, QStringLiteral("basicText"), QStringLiteral(".bas;.txt"));
    both.made = true;
}

void FileTypes1::Release()
{
    FileType::UnregisterAll();
    // The record is overwritten in place, which clears the flag: pointers handed out earlier then
    // see default-made types, and Initialize may run again.
    types() = Types();
}

QStringList FileTypes1::OpenNameFilters()
{
    QStringList filters{QStringLiteral("All files (*)")};
    if (const FileType* const type = pText())
        filters << type->NameFilter();
    if (const FileType* const type = pBasicText())
        filters << type->NameFilter();
    return filters;
}

bool FileTypes1::AcceptsDrop(const QString& typeName, const QString& filePath)
{
    const FileType* const type = FileType::Registered(typeName);
    return type && type->Matches(filePath);
}

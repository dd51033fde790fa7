#pragma once

#include <QString>
#include <QStringList>

// A file type declared to the desktop: a name, the extensions that belong to it (one text, each
// with its leading dot, separated by semicolons) and the four-character type and creator codes
// the file dialogs and the drop acceptance know it by. Linux keeps no type codes on files, so a
// file belongs to a type by its extension alone, letter case ignored.
class FileType {
public:
    const QString& Name() const { return mName; }
    void setName(const QString& name) { mName = name; }
    const QString& Extensions() const { return mExtensions; }
    void setExtensions(const QString& extensions) { mExtensions = extensions; }
    const QString& MacType() const { return mMacType; }
    void setMacType(const QString& code) { mMacType = code; }
    const QString& MacCreator() const { return mMacCreator; }
    void setMacCreator(const QString& code) { mMacCreator = code; }

    // The extensions one by one, dots kept, empty pieces left out.
    QStringList extensionList() const;
    // Whether the file's name ends in one of the extensions, letter case ignored.
    bool Matches(const QString& filePath) const;
    // A name filter for the file dialogs: "text/plain (*.asc *.ascii ...)".
    QString NameFilter() const;

    // Enters the type in the table of registered types; a second registration does nothing.
    void Register() const;
    // The registered type of that name, letter case ignored, or nil.
    static const FileType* Registered(const QString& name);
    // Empties the table (the end of a run).
    static void UnregisterAll();

private:
    QString mName;
    QString mExtensions;
    QString mMacType;
    QString mMacCreator;
};

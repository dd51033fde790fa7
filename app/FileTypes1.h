#pragma once

#include "platform/FileType.h"

#include <QStringList>

// The two file types the program declares at start-up: any plain text, and its own documents.
// The document window takes dropped files of the document type and gives it to new files; the
// open dialog lists both types' name filters but lets any file be chosen.
class FileTypes1 {
public:
    FileTypes1() = delete;

    // Nil until Initialize has run.
    static const FileType* pText();
    static const FileType* pBasicText();

    // Creates and registers both types; once per run, a second call changes nothing.
    static void Initialize();
    // Releases both types (the end of the run).
    static void Release();

    // "All files (*)" first, so that the dialog hides no file until the user picks a type's
    // filter, then the name filters of both types.
    static QStringList OpenNameFilters();
    // Whether a dropped file belongs to the registered type of that name (letter case ignored,
    // so the drop type "BasicText" is the document type "basicText"). An unknown type takes nothing.
    static bool AcceptsDrop(const QString& typeName, const QString& filePath);
};

#pragma once

#include <QString>

class QAction;

// The Edit menu's items that an editor control enables and copies into its context menu, found by
// name with letter case ignored. The application's menu bar registers its actions here when it
// builds them; tests register their own. Holds no action alive: a deleted action is not found.
// Main thread only.
class EditMenuItems {
public:
    static inline const QString cut = QStringLiteral("EditCut");
    static inline const QString copy = QStringLiteral("EditCopy");
    static inline const QString paste = QStringLiteral("EditPaste");
    static inline const QString clear = QStringLiteral("EditClear");
    static inline const QString selectAll = QStringLiteral("EditSelectAll");

    // A second action of the same name replaces the first.
    static void add(const QString& name, QAction* action);
    // nullptr when no live action has that name.
    static QAction* find(const QString& name);
    static void removeAll();
};

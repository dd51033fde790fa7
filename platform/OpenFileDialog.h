#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The open-file dialog: any file can be chosen, the name filters only offered. Returns the chosen
// file's path, "" when cancelled. Tests answer in place of the dialog through setHandler.
class OpenFileDialog {
public:
    static QString choose(QWidget* parent, const QStringList& nameFilters);
    // An empty function restores the real dialog.
    static void setHandler(std::function<QString()> handler);
};

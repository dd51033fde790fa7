#pragma once

#include <QString>
#include <functional>

class QWidget;

// The save-file dialog: proposes a file (a name, or a path whose folder it opens in) and offers
// one name filter. Returns the chosen file's path, "" when cancelled. Tests answer in place of the
// dialog through setHandler, which is given the proposal.
class SaveFileDialog {
public:
    static QString choose(QWidget* parent, const QString& proposed, const QString& nameFilter);
    // An empty function restores the real dialog.
    static void setHandler(std::function<QString(const QString& proposed)> handler);
};

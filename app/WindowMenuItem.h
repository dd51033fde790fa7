#pragma once

#include <QAction>
#include <QPointer>

class QWidget;

// One entry of the Window menu, standing for one document window. It holds the window weakly: a
// window that is gone leaves an entry that does nothing. The application object makes, retitles
// and removes the entries. Main thread only.
class WindowMenuItem : public QAction {
    Q_OBJECT

public:
    WindowMenuItem(QWidget* window, QObject* parent);

    // Whether window is the very window of this entry (identity, not title).
    bool IsWindow(const QWidget* window) const;
    QWidget* Window() const { return mWindow.data(); }
    // Shows the window's title as it reads: a file may be named "a&b.bas".
    void setTitle(const QString& title);

    // The entry was chosen: its window comes to the front, the others stay as they are. False:
    // nothing more follows.
    bool Event_Action();

private:
    QPointer<QWidget> mWindow;
};

#pragma once

#include "platform/CaseInsensitiveDictionary.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class EditorWin;
class QMenu;
class QWidget;

// The application object: answers the application's events (start, documents handed over, menu
// enabling, quitting, a failure nothing caught), holds the seven commands that work without any
// document window, turns files into document windows, numbers untitled windows and keeps the
// Window menu in step with the document windows. It also keeps the order in which the windows
// were last activated, which decides the frontmost window for the menus.
//
// One object for the run: made at start-up, reached through instance() (a missing object raises
// the nil-object exception). It is no QApplication: the process's QApplication only guards
// notify and runs the loop. Main thread only.
class App : public QObject {
    Q_OBJECT

public:
    using MenuHandler = std::function<bool()>;

    // Registers itself as the application object; a second live App replaces the first.
    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The registered application object; raises NilObjectException when there is none.
    static App& instance();
    static bool exists();

    // --- events (App.cpp)
    // QuorvelModule::Init; false when the syntax definition could not be loaded (the quit with
    // code 0 is then already asked for).
    bool Event_Open();
    void Event_NewDocument();
    // A document handed over by the system: a folder is ignored, anything else is opened.
    void Event_OpenDocument(const QString& path);
    void Event_EnableMenuItems();
    // The application quits: the frontmost remaining window goes through CloseThisWindow.
    void Event_Close();
    // The report of a failure that nothing caught (AppReport.cpp); always true.
    bool Event_UnhandledException(std::exception_ptr failure);

    // --- the seven commands that need no window (AppMenuHandlers.cpp); each returns true
    bool _FileNewWIndow_Action();
    bool _FileOpenFile_Action();
    bool _HelpAboutQuorvel_Action();
    bool _EditPreferences_Action();
    bool _HelpArdwenUtilities_Action();
    bool _HelpvuveZIZED_Action();
    bool _HelpReferences_Action();
    // Binds the seven items above by name (start-up).
    void AddMenuHandlers();

    // --- documents and the Window menu (AppDocuments.cpp)
    // Opens a file as a document: into win while its text is empty (its title and Window-menu entry
    // then name the file), else into a new window. An empty file asks the open dialog (cancel:
    // nothing). A file given here that a window already
    // shows only beeps. Only a plain file no longer than a document can hold is read: any other
    // file, one that cannot be read, or one that memory runs short for, is named in a message with
    // the reason, shown once the caller is done, and leaves no window behind. Always true.
    bool DoFileOpen(EditorWin* win, QString file);
    // Hands out the next untitled number, counting from 1.
    int GetWindowCount();
    // A new untitled window, "Quorvel 001.BAS" and on, with its Window-menu entry; true.
    bool CreateNewWindow();
    // Removes the window's Window-menu entry and closes it; nothing for a window without entry.
    void CloseThisWindow(QWidget* window);
    // The window's Window-menu entry shows title.
    void TitleThisWindow(QWidget* window, const QString& title);
    // Whether an open document window shows this file (the same canonical path).
    bool SameThisWindow(const QString& file);
    // The untitled name for a number: at least three digits.
    static QString UntitledTitle(int number);

    // --- quitting (App.cpp)
    // Closes the windows front to back, each asking about unsaved changes, and stops at the first
    // that refuses; once none is left the application quits with code 0. True when it quits.
    bool Quit();

    // --- menu handlers of the application (App.cpp), names compared ignoring letter case
    void AddMenuHandler(const QString& itemName, MenuHandler handler);
    bool HasMenuHandler(const QString& itemName) const;
    // Runs the handler bound to the name; false when none is bound.
    bool MenuItemAction(const QString& itemName);

    // --- windows in the order they were last activated (App.cpp)
    // Visible top-level windows, the frontmost first.
    QList<QWidget*> WindowsFrontToBack() const;
    QWidget* FrontmostWindow() const;
    EditorWin* FrontmostEditorWin() const;
    // Shows the window, restored where it was minimized, and makes it the frontmost.
    void BringToFront(QWidget* window);
    // Visible document windows, in the order they were made.
    static QList<EditorWin*> EditorWindows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noteActivated(QWidget* window);
    // The window that took the file's text, win while its text is empty, else a new one with its
    // Window-menu entry named name; nothing, with why in reason, when the file is not read or its
    // text does not fit in memory.
    EditorWin* loadDocument(EditorWin* win, const QString& file, const QString& name, QString& reason);
    // The Window menu's entry of a window made here.
    void addWindowMenuEntry(QWidget* window, const QString& text);
    // Tells the user that the file of this name could not be opened, and why.
    void reportUnopened(const QString& name, const QString& reason);
    void showUnopenedMessages();

    int mWindowCounter = 0;
    CaseInsensitiveDictionary<QString, MenuHandler> mMenuHandlers;
    // Front first; closed and deleted windows are skipped when read.
    QList<QPointer<QWidget>> mActivationOrder;
    // One report at a time (AppReport.cpp): failures while it is open join it.
    bool mReportOpen = false;
    bool mQuitting = false;
    // The messages of reportUnopened not yet dismissed, the one on the screen first.
    QStringList mUnopenedMessages;
};

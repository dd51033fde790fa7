#pragma once

#include <QList>
#include <QMenuBar>
#include <QObject>
#include <QString>
#include <QTimer>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// The program's one set of menus: File, Edit, Foldings, Window and Help, built once in code and
// shown by every document, find and help window in a QMenuBar of its own (CreateMenuBar). Items
// are QActions whose objectName is the item name; all code finds them by that name, letter case
// ignored. "Cmd" in the shortcuts is Ctrl.
//
// A triggered item goes to the focused editor control (its five Edit items), else to the
// frontmost document window that bound the name, else to the application object
// (MenuBar1Dispatch.cpp). The enabling pass sets every item from AutoEnable and whether a handler
// is reachable, then lets the focused control, the frontmost window and the application enable
// theirs; it runs before a menu shows and, coalesced, after anything that changes what is enabled,
// so shortcuts meet the current state. Main thread only.
class MenuBar1 : public QObject {
    Q_OBJECT

public:
    enum class ItemKind { Plain, Quit, Preferences, ApplicationMenu };

    // The one instance, made (and its menus built) on first use.
    static MenuBar1& instance();
    static bool exists();
    // The end of the run: the menus and their items go.
    static void Release();

    MenuBar1();
    ~MenuBar1() override;
    MenuBar1(const MenuBar1&) = delete;
    MenuBar1& operator=(const MenuBar1&) = delete;

    // --- building (MenuBar1.cpp): File, Edit, Foldings, Window, Help
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();

    // A menu bar for the window, showing the shared menus; the window owns it.
    QMenuBar* CreateMenuBar(QWidget* window) const;

    // The item of that name anywhere in the bar (a menu's own item for a menu name); nullptr
    // when there is none.
    QAction* Item(const QString& name) const;
    // The menu or submenu of that name; nullptr when there is none.
    QMenu* Menu(const QString& name) const;
    // The five menus in bar order.
    QList<QMenu*> Menus() const;
    // Whether the item is enabled by the enabling pass on its own (false for Undo and Redo).
    bool AutoEnable(const QString& name) const;
    // The shortcut as the menus define it ("Cmd+Shift+Z"), "" for none.
    QString ShortcutText(const QString& name) const;
    ItemKind Kind(const QString& name) const;
    // Every item that was built, menus and separators included, in building order (the Window
    // menu's entries are not among them).
    QList<QAction*> BuiltItems() const;

    // --- the global item accessors: through the application object's menu bar (a missing
    // application object raises NilObjectException); nullptr for a name no item has
    static QAction* HelpAboutQuorvel();
    static QAction* HelpvuveZIZED();
    static QAction* HelpArdwenUtilities();
    static QMenu* WindowMenu();
    static QAction* EditSelectAll();
    static QAction* EditClear();
    static QAction* EditPaste();
    static QAction* EditCopy();
    static QAction* EditCut();

    // --- dispatch and enabling (MenuBar1Dispatch.cpp)
    // Runs the handler the named item reaches; false when none took it.
    bool Dispatch(const QString& name);
    // Whether some handler would take the item now.
    bool HasReachableHandler(const QString& name) const;
    // The enabling pass, now.
    void EnableMenuItems();
    // The enabling pass at the next turn of the event loop; many requests give one pass.
    void RequestEnabling();

private:
    struct ItemRecord {
        QAction* action = nullptr; // owned by its menu
        bool autoEnable = true;
        QString shortcut;
        ItemKind kind = ItemKind::Plain;
    };

    // One row of the menu table: a menu when parent is empty, a separator when text is "-".
    void build(const QString& parent, const QString& name, const QString& text, const QString& shortcut,
               ItemKind kind = ItemKind::Plain);
    void connectItem(QAction* action);
    static MenuBar1& ofApp();

    std::vector<std::unique_ptr<QMenu>> mMenus;
    // Keyed by the folded name.
    std::map<QString, ItemRecord> mItems;
    QList<QAction*> mBuilt;
    QTimer mEnablingTimer;
};

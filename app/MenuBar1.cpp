/*
 * Builds the shared menus from rows of parent, name, text and shortcut, and records each row's
 * action in a table keyed by case-folded name, through which the rest of the class finds it. Rows
 * run in bar order with a parent before its children, because a child looks its menu up in that
 * table. The constructor then hands the editing items and a refresh callback to the editor's
 * classes, and the destructor takes both back before the menus go. A triggered action is
 * dispatched by its object name, after which the enabled states are worked out anew.
 */
#include "app/MenuBar1.h"

#include "app/App.h"
#include "app/LocalizeModule.h"
#include "editor/input/EditMenuItems.h"
#include "editor/input/UndoManager.h"
#include "platform/CaseFold.h"
#include "platform/ReportGuard.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {
// Hands out the pointer itself, so that exists can look without creating and Release can destroy
// the menus at a chosen moment instead of at static destruction.
std::unique_ptr<MenuBar1>& single()
{
    static std::unique_ptr<MenuBar1> instance;
    return instance;
}

// A marker that build compares the text with, so no real item can have "-" as its text.
const QString separator = QStringLiteral("-");

// "Cmd+Shift+Z" in the menus' own notation; Command is Ctrl here. On X11 a key press is matched
// by the key and also by the character Shift makes of it, and a press that matches two shortcuts
// fires neither. So an item takes one sequence, and "Shift+=" is taken as what it types on a US
// keyboard, the plus sign: Ctrl++ then fires from Ctrl+Shift+= there and from Ctrl and the plus
// key of a layout that has one, or of the keypad.
QKeySequence keySequence(const QString& shortcut)
{
    QString portable = shortcut;
    portable.replace(QStringLiteral("Cmd"), QStringLiteral("Ctrl"));
    // "Cmd+Shift+=" becomes "Ctrl+Shift+=" and then "Ctrl++", while "Cmd+=" ends as "Ctrl+="
    // because it holds no "Shift+=". An empty shortcut stays empty and gives the action none.
    portable.replace(QStringLiteral("Shift+="), QStringLiteral("+"));
    return QKeySequence(portable, QKeySequence::PortableText);
}

QAction::MenuRole roleOf(MenuBar1::ItemKind kind)
{
    switch (kind) {
    case MenuBar1::ItemKind::Quit:
        return QAction::QuitRole;
    case MenuBar1::ItemKind::Preferences:
        return QAction::PreferencesRole;
    case MenuBar1::ItemKind::ApplicationMenu:
        return QAction::AboutRole;
    case MenuBar1::ItemKind::Plain:
        break;
    }
    // NoRole rather than Qt's default, which on macOS may move an item to the application menu
    // because of its text.
    return QAction::NoRole;
}
} // namespace

MenuBar1& MenuBar1::instance()
{
    std::unique_ptr<MenuBar1>& menuBar = single();
    // The pointer is set only once the constructor has returned. Nothing the constructor calls may
    // use instance(), which would find it still empty and start building again.
    if (!menuBar)
        menuBar = std::make_unique<MenuBar1>();
    return *menuBar;
}

bool MenuBar1::exists()
{
    return single() != nullptr;
}

void MenuBar1::Release()
{
    // The pointer is already null while the destructor runs, so exists() answers false by then. A
    // later instance() would build a new set of menus.
    single().reset();
}

MenuBar1::MenuBar1()
{
    mEnablingTimer.setSingleShot(true);
    mEnablingTimer.setInterval(0);
    connect(&mEnablingTimer, &QTimer::timeout, this, ReportGuard::wrap([this] { EnableMenuItems(); }));

    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();

    // Has to follow the five builders: before them Item would find no record and give nullptr for
    // each name.
    for (const QString& name : {EditMenuItems::cut, EditMenuItems::copy, EditMenuItems::paste, EditMenuItems::clear,
                                EditMenuItems::selectAll})
        EditMenuItems::add(name, Item(name));
    // The callback captures nothing and asks exists() first, since instance() alone would build
    // the menus again after Release.
    UndoManager::setMenuRefresh([] {
        if (MenuBar1::exists())
            MenuBar1::instance().RequestEnabling();
    });
}

MenuBar1::~MenuBar1()
{
    // Both hooks are undone in the body, while the members still live; the menus and the actions
    // they own are destroyed after it.
    UndoManager::setMenuRefresh({});
    EditMenuItems::removeAll();
}

void MenuBar1::Untitled0()
{
    build({}, QStringLiteral("FileMenu"), LocalizeModule::kFile(), {});
    const QString menu = QStringLiteral("FileMenu");
    build(menu, QStringLiteral("FileNewWIndow"), LocalizeModule::kNew(), QStringLiteral("Cmd+N"));
    build(menu, QStringLiteral("FileOpenFile"), LocalizeModule::kOpenD(), QStringLiteral("Cmd+O"));
    build(menu, QStringLiteral("FileClose"), LocalizeModule::kClose(), QStringLiteral("Cmd+W"));
    // Separators need distinct names as well, because the table holds one record per name.
    build(menu, QStringLiteral("UntitledSeparator"), separator, {});
    build(menu, QStringLiteral("FileSave"), LocalizeModule::kSave(), QStringLiteral("Cmd+S"));
    build(menu, QStringLiteral("FileSaveAs"), LocalizeModule::kSaveAsD(), {});
    build(menu, QStringLiteral("UntitledSeparator0"), separator, {});
    build(menu, QStringLiteral("FilePageSetup"), LocalizeModule::kPageSetupD(), QStringLiteral("Cmd+Shift+P"));
    build(menu, QStringLiteral("FilePrint"), LocalizeModule::kPrint(), QStringLiteral("Cmd+P"));
    build(menu, QStringLiteral("UntitledSeparator1"), separator, {});
    // The text is fixed, not looked up for translation; its "&" makes Q the mnemonic.
    build(menu, QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QStringLiteral("Cmd+Q"), ItemKind::Quit);
}

void MenuBar1::Untitled1()
{
    build({}, QStringLiteral("EditMenu"), LocalizeModule::kEdit(), {});
    const QString menu = QStringLiteral("EditMenu");
    build(menu, QStringLiteral("EditUndo"), LocalizeModule::kUndo(), QStringLiteral("Cmd+Z"));
    build(menu, QStringLiteral("EditRedo"), LocalizeModule::kRedo(), QStringLiteral("Cmd+Shift+Z"));
    build(menu, QStringLiteral("UntitledMenu1"), separator, {});
    build(menu, EditMenuItems::cut, LocalizeModule::kCut(), QStringLiteral("Cmd+X"));
    build(menu, EditMenuItems::copy, LocalizeModule::kCopy(), QStringLiteral("Cmd+C"));
    build(menu, EditMenuItems::paste, LocalizeModule::kPaste(), QStringLiteral("Cmd+V"));
    build(menu, EditMenuItems::clear, LocalizeModule::kDelete(), {});
    build(menu, QStringLiteral("UntitledMenu0"), separator, {});
    build(menu, EditMenuItems::selectAll, LocalizeModule::kSelectAll(), QStringLiteral("Cmd+A"));
    build(menu, QStringLiteral("UntitledSeparator2"), separator, {});
    build(menu, QStringLiteral("EditFind"), LocalizeModule::kFind(), {});
    // The submenu's row comes before its four items, which name it as their parent.
    const QString find = QStringLiteral("EditFind");
    build(find, QStringLiteral("FindFind"), LocalizeModule::kFindD(), QStringLiteral("Cmd+F"));
    build(find, QStringLiteral("FindFindNext"), LocalizeModule::kFindNext(), QStringLiteral("Cmd+G"));
    build(find, QStringLiteral("FindReplace"), LocalizeModule::kReplace(), QStringLiteral("Cmd+="));
    build(find, QStringLiteral("FindReplaceFindNext"), LocalizeModule::kReplaceFindNext(),
          QStringLiteral("Cmd+Shift+="));
    build(menu, QStringLiteral("EditTAB2SPACE"), LocalizeModule::kTAB2SPACE(), {});
    build(menu, QStringLiteral("UntitledSeparator4"), separator, {});
    build(menu, QStringLiteral("EditPreferences"), LocalizeModule::kPreferencesD(), {}, ItemKind::Preferences);
    // Only the front document window enables these.
    mItems[CaseFold::fold(QStringLiteral("EditUndo"))].autoEnable = false;
    // These settings have to come after the build calls, which write whole records with autoEnable
    // true. Indexing with a name that was not built would add a record with a null action, so the
    // spelling must match the row's.
    mItems[CaseFold::fold(QStringLiteral("EditRedo"))].autoEnable = false;
}

void MenuBar1::Untitled2()
{
    build({}, QStringLiteral("ExtrasMenu"), LocalizeModule::kFoldings(), {});
    const QString menu = QStringLiteral("ExtrasMenu");
    build(menu, QStringLiteral("ExtrasFoldCurrentBlock"), LocalizeModule::kFoldCurrentBlock(), {});
    build(menu, QStringLiteral("ExtrasFoldAllLines"), LocalizeModule::kFoldAllLines(), {});
    build(menu, QStringLiteral("ExtrasUnfoldAllLines"), LocalizeModule::kUnfoldAllLines(), {});
}

void MenuBar1::Untitled3()
{
    // Empty when built: the application object adds one entry per document window.
    build({}, QStringLiteral("WindowMenu"), LocalizeModule::kWindow(), {});
}

void MenuBar1::Untitled4()
{
    build({}, QStringLiteral("HelpMenu"), LocalizeModule::kHelp(), {});
    const QString menu = QStringLiteral("HelpMenu");
    build(menu, QStringLiteral("HelpReferences"), LocalizeModule::kRefereces(), QStringLiteral("Cmd+R"));
    build(menu, QStringLiteral("UntitledSeparator5"), separator, {});
    build(menu, QStringLiteral("HelpArdwenUtilities"), QStringLiteral("Show Ardwen Utilities page"), {});
    build(menu, QStringLiteral("HelpvuveZIZED"), QStringLiteral("Show vuveZIZED page"), {});
    build(menu, QStringLiteral("UntitledSeparator3"), separator, {});
    build(menu, QStringLiteral("HelpAboutQuorvel"), LocalizeModule::kAboutQuorvel(), {}, ItemKind::ApplicationMenu);
}

// Adds one row to the menus and the table. The parent must have been built already, since the menu
// found for it is used without a test. For example, "EditFind" under "EditMenu" becomes a submenu,
// and "FindFind" under "EditFind" an ordinary item.
void MenuBar1::build(const QString& parent, const QString& name, const QString& text, const QString& shortcut,
                     ItemKind kind)
{
    // Rows without a parent are the bar's menus; "EditFind" is the one submenu.
    const bool topMenu = parent.isEmpty();
    const bool subMenu = CaseFold::equals(name, QStringLiteral("EditFind"));
    QAction* action = nullptr;
    if (topMenu || subMenu) {
        QMenu* menu = nullptr;
        if (topMenu) {
            // Held here because a top menu has no parent widget and appears in several windows'
            // bars. The vector may move its pointers as it grows, but the QMenu objects stay where
            // they are.
            mMenus.push_back(std::make_unique<QMenu>(text));
            menu = mMenus.back().get();
        } else {
            // Its parent menu owns it.
            menu = new QMenu(text, Menu(parent));
            // The constructor's parent argument settles ownership only; this call makes the
            // submenu appear in its parent.
            Menu(parent)->addMenu(menu);
        }
        menu->setObjectName(name);
        // A menu is represented by its own action, so menus and items share one table and Menu can
        // get back from the action to the menu.
        action = menu->menuAction();
        connect(menu, &QMenu::aboutToShow, this, ReportGuard::wrap([this] { EnableMenuItems(); }));
    } else {
        QMenu* const menu = Menu(parent);
        // A separator's "-" is its name in the table only: a style may draw a separator's text.
        const bool isSeparator = text == separator;
        // The menu is made the action's parent because addAction does not take ownership; the
        // action is deleted with its menu.
        action = new QAction(isSeparator ? QString() : text, menu);
        action->setSeparator(isSeparator);
        action->setShortcut(keySequence(shortcut));
        action->setMenuRole(roleOf(kind));
        menu->addAction(action);
        connectItem(action);
    }
    action->setObjectName(name);
    action->setVisible(true);
    // Replaces any record of the same folded name, while mBuilt would keep both actions.
    mItems[CaseFold::fold(name)] = ItemRecord{action, true, shortcut, kind};
    mBuilt << action;
}

void MenuBar1::connectItem(QAction* action)
{
    // The name is read when the item fires, so an action's object name must stay the name its
    // handlers go by. The pass is requested after the dispatch because the handler may have
    // changed what is enabled.
    connect(action, &QAction::triggered, this, ReportGuard::wrap([this, action] {
                const QString name = action->objectName();
                Dispatch(name);
                RequestEnabling();
            }));
}

QMenuBar* MenuBar1::CreateMenuBar(QWidget* window) const
{
    auto* const bar = new QMenuBar(window);
    // addMenu leaves ownership with mMenus, so closing a window deletes its bar and not the menus.
    // All bars show the same actions, and one change of state appears in each.
    for (const auto& menu : mMenus)
        bar->addMenu(menu.get());
    return bar;
}

QAction* MenuBar1::Item(const QString& name) const
{
    // find, unlike indexing, adds no record for an unknown name.
    const auto found = mItems.find(CaseFold::fold(name));
    return found == mItems.end() ? nullptr : found->second.action;
}

QMenu* MenuBar1::Menu(const QString& name) const
{
    QAction* const item = Item(name);
    // An ordinary item's action has no menu, so "FileSave" gives nullptr just as an unknown name
    // does.
    return item ? item->menu() : nullptr;
}

QList<QMenu*> MenuBar1::Menus() const
{
    QList<QMenu*> menus;
    for (const auto& menu : mMenus)
        menus << menu.get();
    return menus;
}

bool MenuBar1::AutoEnable(const QString& name) const
{
    const auto found = mItems.find(CaseFold::fold(name));
    return found != mItems.end() && found->second.autoEnable;
}

QString MenuBar1::ShortcutText(const QString& name) const
{
    const auto found = mItems.find(CaseFold::fold(name));
    // The text as written in the row, not the converted sequence: "FindReplaceFindNext" gives
    // "Cmd+Shift+=" although its action holds Ctrl++.
    return found == mItems.end() ? QString() : found->second.shortcut;
}

MenuBar1::ItemKind MenuBar1::Kind(const QString& name) const
{
    const auto found = mItems.find(CaseFold::fold(name));
    // An unknown name reads as Plain too; Item tells the two cases apart.
    return found == mItems.end() ? ItemKind::Plain : found->second.kind;
}

QList<QAction*> MenuBar1::BuiltItems() const
{
    return mBuilt;
}

MenuBar1& MenuBar1::ofApp()
{
    // The application's menu bar: there is none without the application object.
    App::instance();
    // Comes second so that a missing application object raises before any menus are built.
    return instance();
}

QAction* MenuBar1::HelpAboutQuorvel()
{
    // Looked up at each call; the pointer is good only until Release, so callers should not keep
    // it beyond that.
    return ofApp().Item(QStringLiteral("HelpAboutQuorvel"));
}

QAction* MenuBar1::HelpvuveZIZED()
{
    return ofApp().Item(QStringLiteral("HelpvuveZIZED"));
}

QAction* MenuBar1::HelpArdwenUtilities()
{
    return ofApp().Item(QStringLiteral("HelpArdwenUtilities"));
}

QMenu* MenuBar1::WindowMenu()
{
    return ofApp().Menu(QStringLiteral("WindowMenu"));
}

QAction* MenuBar1::EditSelectAll()
{
    return ofApp().Item(EditMenuItems::selectAll);
}

QAction* MenuBar1::EditClear()
{
    return ofApp().Item(EditMenuItems::clear);
}

QAction* MenuBar1::EditPaste()
{
    return ofApp().Item(EditMenuItems::paste);
}

QAction* MenuBar1::EditCopy()
{
    return ofApp().Item(EditMenuItems::copy);
}

QAction* MenuBar1::EditCut()
{
    return ofApp().Item(EditMenuItems::cut);
}

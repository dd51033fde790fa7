// The document window as a whole: making and releasing it, its title and modified mark, the
// menu commands it binds, its window events (open, enabling, closing, drops, resizing), and the
// methods that the document's saving, printing and history work will fill.
#include "docwindow/EditorWin.h"

#include "app/App.h"
#include "app/FileTypes1.h"
#include "app/MenuBar1.h"
#include "app/QuorvelModule.h"
#include "docwindow/PictureButton.h"
#include "docwindow/TestToolbar.h"
#include "editor/input/PaTrie.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Beep.h"
#include "platform/RegexMatch.h"
#include "platform/RegexSearch.h"
#include "platform/ReportGuard.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>

namespace {
// The toolbar's buttons of an item name; nullptr for an item without one.
void enable(QAction* item, bool enabled)
{
    if (item)
        item->setEnabled(enabled);
}

void enableMenuItem(const char* name, bool enabled)
{
    enable(MenuBar1::instance().Item(QString::fromLatin1(name)), enabled);
}
} // namespace

EditorWin::EditorWin()
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    _CreateControls0();
    AddMenuHandlers(*this);
    // The controls' Open events, then the window's: the maker fills a window that is ready.
    mControls.TestField->Event_Open();
    testTool_Open();
    WindowSplitter1_Open();
    Event_Open();
    resize(designWidth, designHeight + menuBar()->sizeHint().height() + mControls.testTool->sizeHint().height());
}

EditorWin::~EditorWin() = default;

void EditorWin::setTitle(const QString& title)
{
    mTitle = title;
    // "[*]" is where Qt shows the modified mark; one in the title itself is doubled to stay text.
    QString shown = title;
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(shown + QStringLiteral("[*]"));
}

void EditorWin::SetWindowModified(bool modified)
{
    setWindowModified(modified);
}

bool EditorWin::TextDiffersFromSaved()
{
    // The enabling pass asks after every keystroke: the control compares where its text lies,
    // lengths first, without copying a large document.
    return !mControls.TestField->TextEquals(mSavedData);
}

// --- menu commands

void EditorWin::AddMenuHandlers(EditorWin& window)
{
    const std::pair<const char*, bool (EditorWin::*)()> table[] = {
        {"EditRedo", &EditorWin::_EditRedo_Action},
        {"EditUndo", &EditorWin::_EditUndo_Action},
        {"ExtrasFoldAllLines", &EditorWin::_ExtrasFoldAllLines_Action},
        {"ExtrasFoldCurrentBlock", &EditorWin::_ExtrasFoldCurrentBlock_Action},
        {"ExtrasUnfoldAllLines", &EditorWin::_ExtrasUnfoldAllLines_Action},
        {"FileClose", &EditorWin::_FileClose_Action},
        {"FilePageSetup", &EditorWin::_FilePageSetup_Action},
        {"FilePrint", &EditorWin::_FilePrint_Action},
        {"FileSave", &EditorWin::_FileSave_Action},
        {"FindFind", &EditorWin::_FindFind_Action},
        {"FindFindNext", &EditorWin::_FindFindNext_Action},
        {"FindReplace", &EditorWin::_FindReplace_Action},
        {"FindReplaceFindNext", &EditorWin::_FindReplaceFindNext_Action},
        {"FileSaveAs", &EditorWin::_FileSaveAs_Action},
        {"EditTab2Space", &EditorWin::_EditTab2Space_Action},
    };
    EditorWin* const target = &window;
    for (const auto& [name, handler] : table)
        mMenuHandlers.set(QString::fromLatin1(name), [target, handler] { return (target->*handler)(); });
}

bool EditorWin::HasMenuHandler(const QString& itemName) const
{
    return mMenuHandlers.contains(itemName);
}

bool EditorWin::MenuItemAction(const QString& itemName)
{
    const MenuHandler* handler = mMenuHandlers.find(itemName);
    return handler && (*handler)();
}

// --- window events

void EditorWin::Event_Open()
{
    setAcceptDrops(true);
    CodeEditor* const field = mControls.TestField;
    const auto& shared = QuorvelModule::gTbDef;
    if (shared && field->SyntaxDefinition() != shared) {
        field->setSyntaxDefinition(shared);
        field->setEnableLineFoldings(shared->SupportsCodeBlocks());
        field->setFocus();
    }
    InitEditor();
    field->ReindentText();
    field->ResetUndo();
}

void EditorWin::Event_EnableMenuItems()
{
    CodeEditor* const field = mControls.TestField;
    const bool changed = TextDiffersFromSaved();
    enableMenuItem("FileSave", changed);
    enable(mToolSaveBtn, changed);
    enableMenuItem("EditUndo", field->CanUndo());
    enable(mToolUndoBtn, field->CanUndo());
    enableMenuItem("EditRedo", field->CanRedo());
    enable(mToolRedoBtn, field->CanRedo());
    enableMenuItem("EditTAB2SPACE", true);
}

bool EditorWin::Event_CancelClose(bool)
{
    if (!TextDiffersFromSaved())
        return false;
    // Until the close question exists a changed document is never closed unasked.
    Beep::beep();
    return true;
}

void EditorWin::Event_Close()
{
    if (App::exists())
        App::instance().CloseThisWindow(this);
}

void EditorWin::Event_DropObject(const std::vector<QString>& files)
{
    for (const QString& file : files) {
        if (!App::exists())
            return;
        App::instance().DoFileOpen(this, file);
    }
}

void EditorWin::Event_Resized()
{
    MoveNaviPos();
}

void EditorWin::Event_Resizing()
{
    MoveNaviPos();
}

void EditorWin::MoveNaviPos()
{
    const int middle = content()->width() / 2;
    mControls.NaviBtn[0]->move(middle - 18, mControls.NaviBtn[0]->y());
    mControls.NaviBtn[1]->move(middle + 2, mControls.NaviBtn[1]->y());
}

// --- Qt's events

void EditorWin::closeEvent(QCloseEvent* event)
{
    // A failure while asking keeps the window open.
    event->ignore();
    ReportGuard::run([&] {
        if (Event_CancelClose(false))
            return;
        Event_Close();
        mControls.TestField->Event_Close();
        event->accept();
    });
}

void EditorWin::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
}

std::vector<QString> EditorWin::localFiles(const QMimeData* data)
{
    std::vector<QString> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile());
    return files;
}

std::vector<QString> EditorWin::droppableFiles(const QMimeData* data)
{
    std::vector<QString> files;
    for (const QString& file : localFiles(data))
        if (FileTypes1::AcceptsDrop(QStringLiteral("BasicText"), file))
            files.push_back(file);
    return files;
}

void EditorWin::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppableFiles(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void EditorWin::dropEvent(QDropEvent* event)
{
    const std::vector<QString> files = droppableFiles(event->mimeData());
    if (files.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    ReportGuard::run([&] { Event_DropObject(files); });
}

bool EditorWin::dropFilter(QObject* watched, QEvent* event)
{
    // A file manager offers a dragged file's path as text too: over the editor the files win.
    if (watched != mControls.TestField)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Any drag of files is kept from the control; only documents may land.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (localFiles(drag->mimeData()).empty())
            return false;
        if (droppableFiles(drag->mimeData()).empty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (localFiles(drop->mimeData()).empty())
            return false;
        const std::vector<QString> files = droppableFiles(drop->mimeData());
        drop->acceptProposedAction();
        Event_DropObject(files);
        return true;
    }
    default:
        return false;
    }
}

bool EditorWin::keyFilter(QObject* watched, QEvent* event)
{
    if (watched != mControls.EditField2 || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    return EditField2_KeyDown(isReturn ? QStringLiteral("\r") : key->text());
}

// --- menu handlers

bool EditorWin::_EditRedo_Action()
{
    mControls.TestField->Redo();
    return true;
}

bool EditorWin::_EditUndo_Action()
{
    mControls.TestField->Undo();
    return true;
}

bool EditorWin::_FileClose_Action()
{
    close();
    return true;
}

// The commands below come with the window's saving, printing, folding, tab and find work.
bool EditorWin::_ExtrasFoldAllLines_Action() { return true; }
bool EditorWin::_ExtrasFoldCurrentBlock_Action() { return true; }
bool EditorWin::_ExtrasUnfoldAllLines_Action() { return true; }
bool EditorWin::_FilePageSetup_Action() { return true; }
bool EditorWin::_FilePrint_Action() { return true; }
bool EditorWin::_FileSave_Action() { return true; }
bool EditorWin::_FindFind_Action() { return true; }
bool EditorWin::_FindFindNext_Action() { return true; }
bool EditorWin::_FindReplace_Action() { return true; }
bool EditorWin::_FindReplaceFindNext_Action() { return true; }
bool EditorWin::_FileSaveAs_Action() { return true; }
bool EditorWin::_EditTab2Space_Action() { return true; }

// --- methods filled by the window's saving, settings, line-editing and history work

bool EditorWin::DoFileSave(const QString&) { return false; }
bool EditorWin::DoFileSaveAs() { return DoFileSave(QString()); }
void EditorWin::InitEditor() {}
void EditorWin::AddDelString(bool, const std::vector<std::u32string>&, bool) {}
void EditorWin::DoNaviSet(int, int, const QString&) {}
void EditorWin::DoNaviJump(int) {}
void EditorWin::DoNaviEnable() {}
void EditorWin::toggleBookmark() {}
void EditorWin::reloadBookmarks() {}
void EditorWin::print() {}

void EditorWin::SetSelLine(int line)
{
    for (std::size_t i = mLastLineNum.size() - 1; i > 0; --i)
        mLastLineNum[i] = mLastLineNum[i - 1];
    mLastLineNum[0] = line;
}

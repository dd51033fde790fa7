// The document window as a whole: making and releasing it, its title, resizing, and the drags
// of files over it.
#include "docwindow/EditorWin.h"

#include "app/FileTypes1.h"
#include "docwindow/PictureButton.h"
#include "docwindow/TestToolbar.h"
#include "editor/input/PaTrie.h"
#include "editor/view/CodeEditor.h"
#include "platform/RegexMatch.h"
#include "platform/RegexSearch.h"
#include "platform/ReportGuard.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>

namespace {
QList<EditorWin*>& madeWindows()
{
    static QList<EditorWin*> windows;
    return windows;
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
    // Last: a window whose making failed is in no list.
    madeWindows().append(this);
}

EditorWin::~EditorWin()
{
    madeWindows().removeOne(this);
}

QList<EditorWin*> EditorWin::allInCreationOrder()
{
    return madeWindows();
}

void EditorWin::setTitle(const QString& title)
{
    mTitle = title;
    // "[*]" is where Qt shows the modified mark; one in the title itself is doubled to stay text.
    QString shown = title;
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(shown + QStringLiteral("[*]"));
}

// --- window events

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


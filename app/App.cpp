/*
 * Registers the application object, tracks which window is in front, and runs quitting and the
 * named menu handlers. An event filter on the Qt application feeds window activations into
 * mActivationOrder, and the frontmost-window queries and Quit read their order from that list. The
 * same filter, together with clipboard changes, asks the menu bar to renew what is enabled.
 * Failures passed to ReportGuard, including those from CoopThread, end in Event_UnhandledException
 * while an App is registered.
 */
#include "app/App.h"

#include "app/MenuBar1.h"
#include "app/QuorvelModule.h"
#include "docwindow/EditorWin.h"
#include "platform/ApplicationQuit.h"
#include "platform/CoopThread.h"
#include "platform/Exceptions.h"
#include "platform/ReportGuard.h"
#include "platform/WindowFront.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>

namespace {
App*& registered()
{
    static App* app = nullptr;
    return app;
}

// Windows and dialogs; not menus, pop-ups or tool tips.
bool isWindowProper(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

// Events after which what is enabled may have changed: the coalesced pass follows them.
bool changesEnabling(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        return true;
    default:
        return false;
    }
}
} // namespace

App::App()
{
    registered() = this;
    if (QCoreApplication* const qt = QCoreApplication::instance())
        qt->installEventFilter(this);
    // The clipboard belongs to the GUI application, so a plain QCoreApplication, or none, goes
    // without this connection.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Paste follows what the clipboard holds.
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [] {
            if (MenuBar1::exists())
                MenuBar1::instance().RequestEnabling();
        });
    }
    // The App is looked up when a failure arrives instead of being captured, so the reporter
    // follows a replacement App; with none registered the failure is thrown on to the caller.
    ReportGuard::setReporter([](std::exception_ptr failure) {
        if (App::exists())
            App::instance().Event_UnhandledException(std::move(failure));
        else
            std::rethrow_exception(failure);
    });
    // The highlighters' failures arrive here on the main thread.
    CoopThread::setUnhandledExceptionHandler([](std::exception_ptr failure) { ReportGuard::report(std::move(failure)); });
}

App::~App()
{
    // If a second App has taken over the registration, the first one's end must leave the pointer
    // and both handlers alone, since they now serve the second.
    if (registered() == this) {
        registered() = nullptr;
        ReportGuard::setReporter({});
        CoopThread::setUnhandledExceptionHandler({});
    }
}

App& App::instance()
{
    if (!registered())
        throw NilObjectException("There is no application object");
    return *registered();
}

bool App::exists()
{
    return registered() != nullptr;
}

bool App::Event_Open()
{
    return QuorvelModule::Init();
}

void App::Event_NewDocument()
{
    CreateNewWindow();
}

void App::Event_OpenDocument(const QString& path)
{
    if (QFileInfo(path).isDir())
        return;
    DoFileOpen(nullptr, path);
}

void App::Event_EnableMenuItems()
{
    for (QAction* const item :
         {MenuBar1::HelpArdwenUtilities(), MenuBar1::HelpvuveZIZED(), MenuBar1::HelpAboutQuorvel()}) {
        if (!item)
            throw NilObjectException();
        item->setEnabled(true);
    }
}

void App::Event_Close()
{
    if (QWidget* const front = FrontmostWindow())
        CloseThisWindow(front);
}

bool App::Quit()
{
    // Closing a window can ask a question and run events meanwhile; a second quit request arriving
    // then is refused instead of starting another round of closing.
    if (mQuitting)
        return false;
    mQuitting = true;
    // Clears the flag on every way out, exceptions included, so that a cancelled quit can be tried
    // again.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{mQuitting};
    // Front to back; a window that stays open (its document's question was cancelled) ends the quit.
    for (QWidget* const window : WindowsFrontToBack()) {
        if (!window->close())
            return false;
    }
    // The loop worked through a list taken at its start; a window shown since then is still
    // visible and is handled here.
    Event_Close();
    ApplicationQuit::quit(0);
    return true;
}

void App::AddMenuHandler(const QString& itemName, MenuHandler handler)
{
    mMenuHandlers.set(itemName, std::move(handler));
}

bool App::HasMenuHandler(const QString& itemName) const
{
    return mMenuHandlers.contains(itemName);
}

bool App::MenuItemAction(const QString& itemName)
{
    const MenuHandler* const handler = mMenuHandlers.find(itemName);
    // False can also come from a bound handler that returned false; HasMenuHandler tells the two
    // cases apart.
    return handler && (*handler)();
}

QList<QWidget*> App::WindowsFrontToBack() const
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& window : mActivationOrder) {
        if (window && window->isVisible())
            windows << window.data();
    }
    // Windows never activated (shown by others) come after, in the application's order.
    for (QWidget* const window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !windows.contains(window) && isWindowProper(window))
            windows << window;
    }
    return windows;
}

QWidget* App::FrontmostWindow() const
{
    const QList<QWidget*> windows = WindowsFrontToBack();
    return windows.isEmpty() ? nullptr : windows.first();
}

EditorWin* App::FrontmostEditorWin() const
{
    for (const QPointer<QWidget>& window : mActivationOrder) {
        // Looks past dialogs and other windows to the document last active behind them. Unlike
        // WindowsFrontToBack, it does not consider a document window that was never activated.
        if (auto* const document = qobject_cast<EditorWin*>(window.data()); document && document->isVisible())
            return document;
    }
    return nullptr;
}

void App::BringToFront(QWidget* window)
{
    if (!window)
        return;
    WindowFront::bring(*window);
    // Recorded at once, without waiting for the activation event, so the frontmost queries are
    // already right when this returns.
    noteActivated(window);
}

QList<EditorWin*> App::EditorWindows()
{
    QList<EditorWin*> documents;
    for (EditorWin* const document : EditorWin::allInCreationOrder()) {
        if (document->isVisible())
            documents << document;
    }
    return documents;
}

void App::noteActivated(QWidget* window)
{
    // Removing before prepending keeps each window in the list once: with A, B, C and C activated,
    // the result is C, A, B. Entries of deleted windows are dropped on the same pass.
    mActivationOrder.removeIf([window](const QPointer<QWidget>& w) { return !w || w.data() == window; });
    mActivationOrder.prepend(window);
    if (MenuBar1::exists())
        MenuBar1::instance().RequestEnabling();
}

bool App::eventFilter(QObject* watched, QEvent* event)
{
    // Child widgets get WindowActivate along with their window, so isWindowProper keeps them out
    // of the order. noteActivated asks for enabling itself, which is why the other branch is an
    // else.
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto* const widget = static_cast<QWidget*>(watched);
        if (isWindowProper(widget))
            noteActivated(widget);
    } else if (changesEnabling(event->type()) && MenuBar1::exists()) {
        MenuBar1::instance().RequestEnabling();
    }
    return false;
}

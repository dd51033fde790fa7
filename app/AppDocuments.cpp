// Files becoming document windows, untitled windows, and the Window menu that lists them.
#include "app/App.h"

#include "app/DocumentDecoding.h"
#include "app/FileTypes1.h"
#include "app/MenuBar1.h"
#include "app/WindowMenuItem.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "platform/Beep.h"
#include "platform/CoopThread.h"
#include "platform/Exceptions.h"
#include "platform/OpenFileDialog.h"
#include "platform/PlainFileReader.h"
#include "platform/ReportGuard.h"
#include "platform/SimpleMessageBox.h"

#include <QFileInfo>
#include <QMenu>

#include <memory>
#include <new>
#include <optional>

namespace {
constexpr int untitledDigits = 3;
const QString notEnoughMemory = QStringLiteral("There is not enough memory to open it");

// One file seen through different paths (links, "..") is the same file.
QString identityOf(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QMenu& windowMenu()
{
    QMenu* const menu = MenuBar1::WindowMenu();
    if (!menu)
        throw NilObjectException("The Window menu is missing");
    return *menu;
}

WindowMenuItem* entryOf(QMenu& menu, const QWidget* window)
{
    const QList<QAction*> entries = menu.actions();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            CoopThread::yield();
        auto* const entry = qobject_cast<WindowMenuItem*>(entries.at(i));
        if (entry && entry->IsWindow(window))
            return entry;
    }
    return nullptr;
}
} // namespace

bool App::DoFileOpen(EditorWin* win, QString file)
{
    if (!file.isEmpty()) {
        if (SameThisWindow(file)) {
            Beep::beep();
            return true;
        }
    } else {
        file = OpenFileDialog::choose(win, FileTypes1::OpenNameFilters());
        if (file.isEmpty())
            return true;
    }

    const QString name = QFileInfo(file).fileName();
    QString reason;
    EditorWin* const window = loadDocument(win, file, name, reason);
    if (!window) {
        reportUnopened(name, reason);
        return true;
    }
    window->setTitle(name);
    // An empty window that took the file is listed by its untitled name until it is told.
    TitleThisWindow(window, name);
    window->mFile = QFileInfo(file).absoluteFilePath();
    BringToFront(window);
    return true;
}

EditorWin* App::loadDocument(EditorWin* win, const QString& file, const QString& name, QString& reason)
{
    // Only a window with nothing to lose takes the file: an empty text that is also its saved text.
    // A document the user emptied by editing keeps its changes and undo history, as closing would.
    const bool intoCaller = win && win->TestField() && win->TestField()->TextLength() == 0
                            && !win->TextDiffersFromSaved();
    std::unique_ptr<EditorWin> made;
    try {
        std::optional<QByteArray> bytes = PlainFileReader::read(file, DocumentDecoding::largestFile, &reason);
        if (!bytes)
            return nullptr;
        if (!intoCaller) {
            made = std::make_unique<EditorWin>();
            addWindowMenuEntry(made.get(), name);
        }
        EditorWin* const window = intoCaller ? win : made.get();
        CodeEditor* const control = window->TestField();
        if (!control)
            throw NilObjectException("The document window has no editor control");
        DocumentDecoding::loadInto(*control, *bytes);
        // The text is in the document now; its saved copy need not be made beside the bytes too.
        // The copy has room for changes, so that the first save need not copy the text again.
        bytes.reset();
        window->setSavedData(control->BaselineCopy());
    } catch (const std::bad_alloc&) {
        // Memory ran short on the way (for the bytes, the text or its saved copy), whatever
        // allocated it. The bytes are given back by now and a window made for the file goes as
        // this returns, with its Window-menu entry; the caller's window is left empty, as it came.
        if (intoCaller)
            win->TestField()->setText(std::u32string());
        reason = notEnoughMemory;
        return nullptr;
    }
    return intoCaller ? win : made.release();
}

void App::reportUnopened(const QString& name, const QString& reason)
{
    mUnopenedMessages << QStringLiteral("The file \u201C%1\u201D could not be opened: %2.").arg(name, reason);
    // Shown from the event loop once the caller is done: at start-up the documents named after this
    // one get their windows first, and a drop ends before a modal box waits for a click. Queued on
    // this object, messages not yet shown go when the application object goes.
    if (mUnopenedMessages.size() == 1)
        QMetaObject::invokeMethod(this, [this] { showUnopenedMessages(); }, Qt::QueuedConnection);
}

void App::showUnopenedMessages()
{
    // One box at a time, in the order of the files: a message that comes while a box is open waits
    // in the list (kept there until its box closes) instead of opening a box on top of it.
    while (!mUnopenedMessages.isEmpty()) {
        ReportGuard::run([this] { SimpleMessageBox::show(mUnopenedMessages.first()); });
        mUnopenedMessages.removeFirst();
    }
}

int App::GetWindowCount()
{
    return ++mWindowCounter;
}

QString App::UntitledTitle(int number)
{
    return QStringLiteral("Quorvel %1.BAS").arg(number, untitledDigits, 10, QLatin1Char('0'));
}

bool App::CreateNewWindow()
{
    auto* const window = new EditorWin;
    window->setTitle(UntitledTitle(GetWindowCount()));
    addWindowMenuEntry(window, window->Title());
    BringToFront(window);
    return true;
}

void App::addWindowMenuEntry(QWidget* window, const QString& text)
{
    QMenu& menu = windowMenu();
    auto* const entry = new WindowMenuItem(window, &menu);
    entry->setTitle(text);
    menu.addAction(entry);
    // A window that goes without closing takes its entry along.
    connect(window, &QObject::destroyed, entry, &QObject::deleteLater);
}

void App::CloseThisWindow(QWidget* window)
{
    QMenu& menu = windowMenu();
    WindowMenuItem* const entry = entryOf(menu, window);
    if (!entry)
        return;
    menu.removeAction(entry);
    entry->deleteLater();
    // The window's own close comes here too; Qt ignores a close of a window that is closing.
    window->close();
}

void App::TitleThisWindow(QWidget* window, const QString& title)
{
    if (WindowMenuItem* const entry = entryOf(windowMenu(), window))
        entry->setTitle(title);
}

bool App::SameThisWindow(const QString& file)
{
    const QString wanted = identityOf(file);
    const QList<EditorWin*> documents = EditorWindows();
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (i > 0)
            CoopThread::yield();
        const EditorWin* const document = documents.at(i);
        if (!document->mFile.isEmpty() && identityOf(document->mFile) == wanted)
            return true;
    }
    return false;
}

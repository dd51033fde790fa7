/*
 * Opens a file through the App, picks out the window it made and drives it by waiting on its
 * state. The constructor settles the document and then focuses it, and each menu command settles
 * again, so a caller goes on from a quiet document. field() dereferences the window, so whatever
 * uses it needs one that is still open.
 */
#include "bench/dialogs/DocumentUnderTest.h"

#include "app/App.h"
#include "bench/app/EventLoopWaits.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "textmodel/LineManager.h"

#include <QApplication>

#include <cstdio>

namespace {
// Marking and colouring a million lines takes tens of seconds on a loaded machine.
constexpr double settleSeconds = 600;
} // namespace

DocumentUnderTest::DocumentUnderTest(App& app, const QString& path)
{
    // The new window is told by its absence from this list; if several came, the last in creation
    // order is kept.
    const QList<EditorWin*> before = EditorWin::allInCreationOrder();
    app.DoFileOpen(nullptr, path);
    for (EditorWin* const made : EditorWin::allInCreationOrder()) {
        if (!before.contains(made))
            m_window = made;
    }
    if (!m_window) {
        std::fprintf(stderr, "no document window opened\n");
        return;
    }
    m_settled = settle() && focus();
}

DocumentUnderTest::~DocumentUnderTest()
{
    // The QPointer is null once the window is gone, and deleting null does nothing.
    delete m_window.data();
    QCoreApplication::processEvents();
}

CodeEditor& DocumentUnderTest::field()
{
    return *m_window->TestField();
}

bool DocumentUnderTest::settle()
{
    CodeEditor& control = field();
    // The highlighter is waited for only after the indentation is done, and each wait has its own
    // 600 s, so both together may take 1200 s.
    const bool settled = waitUntil([&control] { return !control.IndentationPending(); }, settleSeconds)
        && waitUntil([&control] { return !control.HighLighterTaskBusy(); }, settleSeconds);
    if (!settled)
        std::fprintf(stderr, "the document did not settle within %.0f s\n", settleSeconds);
    return settled;
}

bool DocumentUnderTest::focus()
{
    QApplication::setActiveWindow(m_window);
    field().setFocus();
    CodeEditor* const control = &field();
    if (waitUntil([control] { return CodeEditor::CurrentFocusedField() == control; }, 10))
        return true;
    std::fprintf(stderr, "the document's control did not get the focus\n");
    return false;
}

bool DocumentUnderTest::menu(const char* itemName)
{
    if (!m_window->MenuItemAction(QString::fromLatin1(itemName))) {
        std::fprintf(stderr, "the menu command %s did nothing\n", itemName);
        return false;
    }
    return settle();
}

int DocumentUnderTest::hiddenLines()
{
    return field().private_lines()->invisibleLines();
}

std::u32string DocumentUnderTest::text()
{
    return field().Text();
}

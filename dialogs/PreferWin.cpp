// The preferences window as a whole: the one open instance, its opening and modal run, the
// re-application of the settings to the document windows, "OK", "Cancel" and the syntax-colours
// button.
#include "dialogs/PreferWin.h"

#include "app/App.h"
#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "dialogs/SyntaxColors.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "platform/CoopThread.h"
#include "platform/Exceptions.h"
#include "platform/SimpleMessageBox.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {
QPointer<PreferWin>& openWindow()
{
    static QPointer<PreferWin> window;
    return window;
}

std::function<void(PreferWin&)>& showModalSeam()
{
    static std::function<void(PreferWin&)> seam;
    return seam;
}

QList<QPointer<EditorWin>> guarded(const QList<EditorWin*>& windows)
{
    QList<QPointer<EditorWin>> result;
    for (EditorWin* const window : windows)
        result << window;
    return result;
}
} // namespace

PreferWin* PreferWin::Instance()
{
    QPointer<PreferWin>& window = openWindow();
    if (!window || window->mClosed) {
        // Construction fills the controls from mPref and may raise; nothing is kept then.
        auto made = std::make_unique<PreferWin>();
        made->setAttribute(Qt::WA_DeleteOnClose);
        window = made.release(); // deletes itself once closed
    }
    return window;
}

void PreferWin::setShowModalSeam(std::function<void(PreferWin&)> seam)
{
    showModalSeam() = std::move(seam);
}

PreferClass& PreferWin::pref()
{
    if (!QuorvelModule::mPref)
        throw NilObjectException("There are no preferences to edit");
    return *QuorvelModule::mPref;
}

PreferWin::PreferWin()
{
    Layout();
    CreateControls();
    openControls();
    Event_Open();
}

PreferWin::~PreferWin() = default;

void PreferWin::ShowModal()
{
    if (showModalSeam())
        showModalSeam()(*this);
    else
        exec();
}

void PreferWin::Event_Open()
{
    InitTimer()->start();
}

void PreferWin::InitTimer_Action()
{
    mInited = true;
}

void PreferWin::ShowPrefer()
{
    QuorvelModule::mPref = std::make_shared<PreferClass>();
    ShowModal();
}

QList<EditorWin*> PreferWin::DocumentWindows()
{
    return App::EditorWindows();
}

void PreferWin::UpdateWin()
{
    if (!mInited)
        return;
    mChanged = true;
    for (const QPointer<EditorWin>& window : guarded(DocumentWindows())) {
        if (!window)
            continue;
        window->InitEditor();
        // The editors' highlighters may run between two windows.
        CoopThread::yield();
    }
}

void PreferWin::CloseOkPb_Action()
{
    // A width typed without Return is what the field shows, so it is what "OK" stores.
    commitTabWidth();
    if (QString reason; !pref().PreferWrite(&reason)) {
        // The file keeps the old settings; the window stays, so nothing typed here is lost.
        SimpleMessageBox::show(QStringLiteral("%1 %2").arg(QString::fromLatin1(writeFailedMessage), reason));
        return;
    }
    if (QuorvelModule::gPref)
        QuorvelModule::gPref->PreferRead();
    done(QDialog::Accepted);
}

void PreferWin::CloseCancelPB_Action()
{
    auto stored = std::make_shared<PreferClass>();
    stored->PreferRead();
    QuorvelModule::mPref = stored;
    for (const QPointer<EditorWin>& window : guarded(DocumentWindows())) {
        if (window)
            window->InitEditor();
    }
    done(QDialog::Rejected);
}

void PreferWin::btnSyntaxColors_Open() {}

void PreferWin::btnSyntaxColors_Action()
{
    SyntaxColors colors;
    if (!colors.show(QuorvelModule::gTbDef))
        return;
    for (const QPointer<EditorWin>& window : guarded(DocumentWindows())) {
        if (!window)
            continue;
        CodeEditor* const field = window->TestField();
        field->setSyntaxDefinition(QuorvelModule::gTbDef);
        field->ReHighlight();
        CoopThread::yield();
    }
}

void PreferWin::done(int result)
{
    mClosed = true;
    QDialog::done(result);
}

void PreferWin::keyPressEvent(QKeyEvent* event)
{
    // A dialog would press its default button on Return and cancel on Escape; this one has
    // neither.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// The find window's life: the one window and its accessor, opening from the class-level state,
// remembering its place, closing, and the handlers of its controls.
#include "dialogs/FindWindow.h"

#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "app/StoredPlace.h"
#include "platform/CoopThread.h"
#include "platform/ReportGuard.h"
#include "platform/WindowFront.h"
#include "platform/WindowPlace.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <optional>

namespace {
std::function<QList<QRect>()>& screensSource()
{
    static std::function<QList<QRect>()> source;
    return source;
}

bool onSomeScreen(int x, int y)
{
    const std::function<QList<QRect>()>& source = screensSource();
    return source ? QuorvelModule::WinPosCheck(x, y, source()) : QuorvelModule::WinPosCheck(x, y);
}

bool isReturn(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

FindWindow* FindWindow::instance()
{
    if (!CurrentFindWindow) {
        // Deletes itself once closed; closing clears CurrentFindWindow, and the next call builds anew.
        auto* const window = new FindWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
    return CurrentFindWindow;
}

void FindWindow::setScreensSource(std::function<QList<QRect>()> source)
{
    screensSource() = std::move(source);
}

FindWindow::FindWindow()
{
    Layout();
    _CreateControls0();
    bindHandlers();
    Event_Open();
}

FindWindow::~FindWindow() = default;

void FindWindow::appendRow(QComboBox* box, const QString& term)
{
    const QString text = box->currentText();
    // The first row of an empty list would otherwise become the box's text.
    const QSignalBlocker blocker(box);
    box->addItem(term);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void FindWindow::ShowWithString(const QString& term)
{
    mControls.txtToFind->setEditText(term);
    lastSearchTerm = term;
    WindowFront::bring(*this);
}

void FindWindow::Event_Open()
{
    if (const std::shared_ptr<PreferClass>& pref = QuorvelModule::gPref)
        StoredPlace::restore(*this, pref->FindWinLeft, pref->FindWinTop, onSomeScreen);
    if (!findTerms)
        findTerms = std::make_unique<TermHistory>();
    if (!replaceTerms)
        replaceTerms = std::make_unique<TermHistory>();
    CurrentFindWindow = this;

    // Each assignment raises its handler, which writes the same value back.
    mControls.txtToFind->setEditText(lastSearchTerm);
    mControls.txtToReplace->setEditText(lastReplaceTerm);
    mControls.wrapAround->setChecked(lastWrapAroundValue);
    mControls.ignoreCase->setChecked(lastIgnoreCaseValue);

    // Where it closed in this run wins over the stored place, whatever the keys and screens said.
    const auto closedAt = [](int coordinate) {
        return coordinate >= 0 ? std::optional<int>(coordinate) : std::nullopt;
    };
    WindowPlace::placeBeforeShown(*this, closedAt(lastLeft), closedAt(lastTop));

    for (std::size_t i = 0; i < findTerms->count(); ++i) {
        appendRow(mControls.txtToFind, findTerms->keyAt(i));
        CoopThread::yield();
    }
    for (std::size_t i = 0; i < replaceTerms->count(); ++i) {
        appendRow(mControls.txtToReplace, replaceTerms->keyAt(i));
        CoopThread::yield();
    }
}

void FindWindow::Event_Moved()
{
    if (const std::shared_ptr<PreferClass>& pref = QuorvelModule::gPref) {
        StoredPlace::record(*this, pref->FindWinLeft, pref->FindWinTop);
        // A file that cannot be written is no concern of the window's: the old one stays whole.
        pref->PreferWrite();
    }
}

void FindWindow::Event_Close()
{
    // The frame's corner, as the stored place: placeBeforeShown gives it back as such.
    lastLeft = x();
    lastTop = y();
    CurrentFindWindow = nullptr;
}

void FindWindow::txtToFind_TextChanged()
{
    lastSearchTerm = mControls.txtToFind->currentText();
}

void FindWindow::txtToReplace_TextChanged()
{
    lastReplaceTerm = mControls.txtToReplace->currentText();
}

void FindWindow::ignoreCase_Action()
{
    lastIgnoreCaseValue = mControls.ignoreCase->isChecked();
}

void FindWindow::wrapAround_Action()
{
    lastWrapAroundValue = mControls.wrapAround->isChecked();
}

void FindWindow::btnReplaceAll_Action()
{
    replaceAll();
}

void FindWindow::btnReplace_Action()
{
    replace();
}

void FindWindow::btnReplaceAndFind_Action()
{
    replaceAndFind();
}

void FindWindow::btnNext_Action()
{
    findNext();
}

void FindWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (mMovesTracked)
        ReportGuard::run([this] { Event_Moved(); });
}

void FindWindow::showEvent(QShowEvent* event)
{
    // The moves of the window's own placing were delivered before this.
    QWidget::showEvent(event);
    mMovesTracked = true;
}

void FindWindow::closeEvent(QCloseEvent* event)
{
    if (!mClosed) {
        mClosed = true;
        ReportGuard::run([this] { Event_Close(); });
    }
    QWidget::closeEvent(event);
}

void FindWindow::keyPressEvent(QKeyEvent* event)
{
    if (isReturn(event)) {
        mControls.btnNext->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FindWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A box's open list is a window of its own: Return there chooses the row.
    auto* const widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this && isReturn(event)) {
        mControls.btnNext->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

#include "help/HelpWin.h"

#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "app/StoredPlace.h"
#include "help/HelpList.h"
#include "help/PictureLabel.h"
#include "platform/BundlePicture.h"
#include "platform/LocalizedStrings.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace {
QPointer<HelpWin>& openWindow()
{
    static QPointer<HelpWin> window;
    return window;
}

// The words coloured in an entry's first line, in the order they are coloured.
const char* const basicWords[]{"SUB", "FUNCTION", "Integer", "Double", "Byte",
                               "Long", "Single", "STRING", "Control", "Event"};
}

QImage Black_Remove()
{
    static BundlePicture picture(QStringLiteral("1368947560_Black_Remove.png"));
    return picture.picture();
}

HelpWin* HelpWin::Instance()
{
    QPointer<HelpWin>& window = openWindow();
    if (!window || window->mClosed) {
        // Deletes itself once closed; the pointer above notices, and the next call builds anew.
        window = new HelpWin;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
    return window;
}

HelpWin::HelpWin(const QByteArray& propertyList)
{
    Layout();
    CreateControls();
    WindowSplitter1_Open();
    Event_Open(propertyList);
}

HelpWin::~HelpWin() = default;

QString HelpWin::kReferences(const QString& language)
{
    return LocalizedStrings::lookup(QStringLiteral("HelpWin.kReferences"), QStringLiteral("References"), language);
}

QString HelpWin::kBack(const QString& language)
{
    return LocalizedStrings::lookup(QStringLiteral("HelpWin.kBack"), QStringLiteral("Back"), language);
}

void HelpWin::Event_Open(const QByteArray& propertyList)
{
    if (const std::shared_ptr<PreferClass>& pref = QuorvelModule::gPref) {
        const auto onSomeScreen = [](int x, int y) { return QuorvelModule::WinPosCheck(x, y); };
        // A place on no screen or a held Option (Alt) key opens the window as designed and forgets
        // the stored size with the place until the next write.
        if (!StoredPlace::restore(*this, pref->HelpWinLeft, pref->HelpWinTop, onSomeScreen)) {
            pref->HelpWinWidth = 0;
            pref->HelpWinHeight = 0;
        } else {
            // The stored size is the designed area's: the menu bar's height differs between
            // systems and styles.
            if (pref->HelpWinWidth > smallestStoredWidth)
                resize(pref->HelpWinWidth, height());
            if (pref->HelpWinHeight > smallestStoredHeight)
                resize(width(), pref->HelpWinHeight + menuBarHeight());
        }
    }
    mHelp = HelpModule::readTree(propertyList);
    for (const char* word : basicWords)
        mBASIC.append(QString::fromLatin1(word));
    UpdateList(mHelp.get());
}

void HelpWin::Event_Moved()
{
    if (const std::shared_ptr<PreferClass>& pref = QuorvelModule::gPref) {
        StoredPlace::record(*this, pref->HelpWinLeft, pref->HelpWinTop);
        pref->PreferWrite();
    }
}

void HelpWin::Event_Close()
{
    if (const std::shared_ptr<PreferClass>& pref = QuorvelModule::gPref) {
        pref->HelpWinWidth = width();
        pref->HelpWinHeight = height() - menuBarHeight();
        pref->PreferWrite();
    }
}

void HelpWin::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (mMovesTracked)
        Event_Moved();
}

void HelpWin::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void HelpWin::showEvent(QShowEvent* event)
{
    // The moves of the window's own placing were delivered before this.
    QWidget::showEvent(event);
    mMovesTracked = true;
}

void HelpWin::closeEvent(QCloseEvent* event)
{
    if (!mClosed) {
        mClosed = true;
        Event_Close();
    }
    QWidget::closeEvent(event);
}

bool HelpWin::Canvas1_MouseDown(int, int)
{
    DoFind();
    return false;
}

bool HelpWin::Canvas2_MouseDown(int, int)
{
    // Emptying a field that held text is a change: the timer searches once more later.
    mFtf->setText(QString());
    mSearched.clear();
    mLastSelect.clear();
    DoFind();
    return false;
}

void HelpWin::ftf_TextChange()
{
    mSearchChange->start();
}

void HelpWin::SearchChange_Action()
{
    mChangeSearch = true;
    DoFind();
}

void HelpWin::SopCb_Action()
{
    DoFind();
}

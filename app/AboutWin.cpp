/*
 * Hands out one about box at a time and closes it on a press. Instance() returns the box still
 * open or builds a new one, whose constructor sets up the window, then the labels, then the
 * version text that needs the first label. A press goes through Event_MouseDown to close(), and
 * closeEvent sets the flag that Instance() checks next time.
 */
#include "app/AboutWin.h"

#include "platform/AppVersion.h"
#include "platform/BundlePicture.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
QPointer<AboutWin>& openBox()
{
    static QPointer<AboutWin> box;
    return box;
}
}

QImage icn_quorvelapp_about512()
{
    static BundlePicture picture(QStringLiteral("icn_quorvelapp_about512.png"));
    return picture.picture();
}

AboutWin* AboutWin::Instance()
{
    QPointer<AboutWin>& box = openBox();
    // Deletion can come later than the close, so the pointer may still be set for a box that has
    // already closed; mClosed covers that gap.
    if (!box || box->mClosed) {
        // Deletes itself once closed; the pointer above notices.
        box = new AboutWin;
        box->setAttribute(Qt::WA_DeleteOnClose);
    }
    return box;
}

AboutWin::AboutWin()
{
    Layout();
    CreateControls();
    Label1_Open();
}

void AboutWin::Label1_Open()
{
    mLabel1->setText(QStringLiteral("v") + AppVersion::shortVersion());
}

bool AboutWin::Event_MouseDown(int, int)
{
    close();
    return false;
}

void AboutWin::mousePressEvent(QMouseEvent* event)
{
    // Presses on the labels reach here too: a label that cannot be selected passes them on.
    Event_MouseDown(event->position().toPoint().x(), event->position().toPoint().y());
    event->accept();
}

void AboutWin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!mBackdrop.isNull())
        painter.drawImage(0, 0, mBackdrop);
}

void AboutWin::closeEvent(QCloseEvent* event)
{
    mClosed = true;
    QDialog::closeEvent(event);
}

/*
 * Paints one picture and turns a left press into a call of the MouseDown handler.
 */
#include "docwindow/PictureButton.h"

#include "platform/ReportGuard.h"

#include <QMouseEvent>
#include <QPainter>

PictureButton::PictureButton(QWidget* parent, int index) : QWidget(parent), mIndex(index)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PictureButton::setBackdrop(const QImage& picture)
{
    mBackdrop = picture;
    update();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    if (mBackdrop.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, mBackdrop);
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    // Other buttons, and presses without a handler, get QWidget's default, which leaves the event
    // to the parent.
    if (event->button() != Qt::LeftButton || !MouseDown) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // The handler's answer is dropped: the press counts as handled either way.
    ReportGuard::run([&] { MouseDown(*this, at.x(), at.y()); });
    event->accept();
}

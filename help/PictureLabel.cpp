/*
 * Shows a picture at the label's top left corner and passes a press of any mouse button to
 * MouseDown, if set, accepting the event so that no parent widget gets it.
 */
#include "help/PictureLabel.h"

#include <QMouseEvent>
#include <QPixmap>

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureLabel::setPicture(const QImage& picture)
{
    if (picture.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(picture));
}

void PictureLabel::mousePressEvent(QMouseEvent* event)
{
    if (MouseDown) {
        const QPoint point = event->position().toPoint();
        MouseDown(point.x(), point.y());
    }
    event->accept();
}

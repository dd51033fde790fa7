/*
 * Paints the stripes on the viewport first, then has the base class draw the items over them.
 */
#include "help/HelpList.h"

#include <QPainter>
#include <QPaintEvent>

HelpList::HelpList(QWidget* parent) : QListWidget(parent) {}

int HelpList::rowHeight() const
{
    // An empty list has no row to measure and takes the font's height.
    const int measured = count() > 0 ? sizeHintForRow(0) : -1;
    return measured > 0 ? measured : fontMetrics().height();
}

void HelpList::paintRowBackground(QPainter& painter, int row, const QRect& rect) const
{
    if (row % 2 == 0)
        painter.fillRect(rect, QColor::fromRgb(stripeColor));
}

void HelpList::paintEvent(QPaintEvent* event)
{
    {
        // The enclosing block ends this painter before the base class paints on the same viewport.
        QPainter painter(viewport());
        const QRect area = viewport()->rect();
        const int height = rowHeight();
        // The items' own rows, then rows of the same height below the last one.
        int nextTop = 0;
        int row = 0;
        for (; row < count(); ++row) {
            const QRect rect = visualItemRect(item(row));
            nextTop = rect.bottom() + 1;
            if (rect.intersects(event->rect()))
                paintRowBackground(painter, row, QRect(area.left(), rect.top(), area.width(), rect.height()));
        }
        // Row numbers run on from the items: with 3 unscrolled rows of 20 in an area 100 high,
        // rows 3 and 4 follow at 60 and 80, and row 4 is striped.
        for (; nextTop < area.bottom() + 1; ++row, nextTop += height) {
            const QRect rect(area.left(), nextTop, area.width(), height);
            if (rect.intersects(event->rect()))
                paintRowBackground(painter, row, rect);
        }
    }
    QListWidget::paintEvent(event);
}

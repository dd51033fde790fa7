/*
 * Shows one colour as a framed swatch and turns a press on it into a modal colour choice. The
 * press reaches Event_MouseDown, which asks the installed seam or else Qt's dialog. A valid answer
 * is stored before the repaint is requested and ColorChanged is raised, so a handler already reads
 * the new colour.
 */
#include "editor/view/ColorPicker.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

constexpr Color frameColor = 0x000000;

std::function<QColor(const QColor&, const QString&)>& chooserSeam()
{
    static std::function<QColor(const QColor&, const QString&)> seam;
    return seam;
}

} // namespace

ColorPicker::ColorPicker(QWidget* parent) : QWidget(parent)
{
    // The paint covers every pixel: nothing is erased before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool ColorPicker::Event_MouseDown(int, int)
{
    const QString title = QString::fromLatin1(prompt);
    // The dialog runs its own event loop, in which the swatch can be destroyed. The guard then
    // reads null, and no member is touched afterwards.
    const QPointer<ColorPicker> self(this);
    const QColor chosen = chooserSeam() ? chooserSeam()(toQColor(SelectedColor), title)
                                        : QColorDialog::getColor(toQColor(SelectedColor), this, title);
    // A cancel answers an invalid colour; the swatch may also have gone while the chooser was up.
    if (!self || !chosen.isValid())
        return false;
    SelectedColor = fromQColor(chosen);
    update();
    if (events.ColorChanged)
        events.ColorChanged(*this);
    return false;
}

void ColorPicker::Event_Paint(QPainter& g)
{
    if (g.device() == nullptr)
        return;
    const QRect area(0, 0, g.device()->width(), g.device()->height());
    g.setRenderHint(QPainter::Antialiasing, false);
    g.fillRect(area, toQColor(SelectedColor));
    g.setPen(toQColor(frameColor));
    g.setBrush(Qt::NoBrush);
    // A one-pixel pen puts the far edges at x + width and y + height, hence the reduction: a
    // 20-pixel swatch gets its right edge on column 19.
    g.drawRect(area.adjusted(0, 0, -1, -1));
}

void ColorPicker::setChooserSeam(std::function<QColor(const QColor&, const QString&)> seam)
{
    chooserSeam() = std::move(seam);
}

void ColorPicker::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Event_Paint(g);
}

void ColorPicker::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Event_MouseDown(at.x(), at.y());
    event->accept();
}

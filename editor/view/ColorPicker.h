#pragma once

#include "platform/Color.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

// A colour swatch: the colour filled in, framed in black. A click opens the colour chooser with
// the prompt "Choose Color"; a confirmed colour (the same one included) becomes SelectedColor,
// repaints the swatch and raises ColorChanged. Writing SelectedColor from code does neither: the
// owner sets it before the swatch shows or asks for a repaint itself. Main thread only.
class ColorPicker : public QWidget {
    Q_OBJECT

public:
    struct Events {
        std::function<void(ColorPicker&)> ColorChanged;
    };

    static constexpr const char* prompt = "Choose Color";

    explicit ColorPicker(QWidget* parent = nullptr);

    Events events;
    Color SelectedColor = 0x000000;

    // Opens the chooser; always false.
    bool Event_MouseDown(int x, int y);
    void Event_Paint(QPainter& g);

    // Tests answer the chooser instead of a user: the seam gets the starting colour and the
    // prompt and answers the chosen colour, or an invalid colour for a cancel. An empty function
    // restores the real dialog.
    static void setChooserSeam(std::function<QColor(const QColor& initial, const QString& prompt)> seam);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

#pragma once

#include <QImage>
#include <QLabel>
#include <functional>

// A picture that reacts to a press: the help window's find and clear pictures. It takes no focus
// and draws nothing of its own where the picture is transparent; without a picture it is empty
// but still reacts.
class PictureLabel : public QLabel {
public:
    explicit PictureLabel(QWidget* parent);

    void setPicture(const QImage& picture);

    // Raised with the press's point in the label; the answer is whether the press was handled
    // (nothing follows it either way).
    std::function<bool(int x, int y)> MouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

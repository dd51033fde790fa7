#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

// A small button that is only a picture: the picture drawn at its top-left corner over the
// window's background, a tooltip, no focus. Elements of a button array know their index, and one
// handler serves every element. A disabled button takes no clicks. Main thread only.
class PictureButton : public QWidget {
    Q_OBJECT

public:
    // x and y of the press in the button; the answer is the handler's (the system reads none).
    using MouseDownHandler = std::function<bool(PictureButton&, int x, int y)>;

    explicit PictureButton(QWidget* parent = nullptr, int index = -1);

    // The element's index in its array; -1 for a button of its own.
    int Index() const { return mIndex; }
    // The picture shown; a null image shows nothing.
    const QImage& Backdrop() const { return mBackdrop; }
    void setBackdrop(const QImage& picture);

    MouseDownHandler MouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage mBackdrop;
    int mIndex;
};

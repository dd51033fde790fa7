#pragma once

#include "docwindow/PictureButton.h"

// An element of the back/forward pair: index 0 goes back, 1 forward.
class NaviBtn : public PictureButton {
    Q_OBJECT

public:
    NaviBtn(QWidget* parent, int index) : PictureButton(parent, index) {}
};

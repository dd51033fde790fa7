#pragma once

#include "docwindow/PictureButton.h"

// An element of the indent pair: index 0 unindents, 1 indents.
class indBtn : public PictureButton {
    Q_OBJECT

public:
    indBtn(QWidget* parent, int index) : PictureButton(parent, index) {}
};

#pragma once

#include "platform/Object.h"

#include <QImage>

// The attributes of a line that survive its re-splitting and are saved and restored by undo.
// Lines and undo records share one object, so a later change is seen by both.
class TextLineAttributes : public Object {
public:
    QImage Icon; // the gutter picture of the line; a null image = none
};

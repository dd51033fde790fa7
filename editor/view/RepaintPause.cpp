#include "editor/view/RepaintPause.h"

#include "editor/view/CodeEditor.h"

RepaintPause::RepaintPause(CodeEditor& field) : mField(&field)
{
    field.setIgnoreRepaint(true);
}

RepaintPause::~RepaintPause()
{
    if (!mField)
        return;
    mField->setIgnoreRepaint(false);
    try {
        mField->Redraw(false);
    } catch (...) {
        // An unwinding failure is already on its way to the report; this one must not end it.
    }
}

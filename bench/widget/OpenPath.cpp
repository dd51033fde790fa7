/*
 * Delegates the whole open to DocumentDecoding::loadInto and adds no step of its own.
 */
#include "OpenPath.h"

#include "app/DocumentDecoding.h"

void openAsTheProgramDoes(CodeEditor& control, QByteArrayView bytes)
{
    DocumentDecoding::loadInto(control, bytes);
}

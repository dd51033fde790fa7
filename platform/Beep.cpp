/*
 * Counts each request, even where no QApplication exists to sound it.
 */
#include "platform/Beep.h"

#include <QApplication>

void Beep::beep()
{
    ++beeps;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

/*
 * Takes the baton ahead of each filtered event, then lets it through.
 */
#include "platform/BatonEventFilter.h"

#include "platform/Baton.h"

bool BatonEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    Baton::acquire();
    return QObject::eventFilter(watched, event);
}

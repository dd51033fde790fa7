#include "platform/BatonPoll.h"

#include "platform/Baton.h"

#include <QAbstractEventDispatcher>

#include <glib.h>

namespace {
// The main context calls its poll with its own lock released, so waiting here for the baton
// blocks nothing the other threads need.
gint pollGivingUpTheBatonToSleep(GPollFD* descriptors, guint count, gint timeoutMs)
{
    if (timeoutMs != 0) {
        const gint ready = g_poll(descriptors, count, 0);
        if (ready == 0) {
            Baton::release();
            return g_poll(descriptors, count, timeoutMs);
        }
        // Events keep coming: the main thread keeps the baton, but a worker waiting for it still
        // gets it once the main thread has held it for a slice.
        Baton::yieldAfterSlice();
        return ready;
    }
    Baton::yieldAfterSlice();
    return g_poll(descriptors, count, 0);
}
}

bool BatonPoll::install(const QAbstractEventDispatcher& dispatcher)
{
    // Qt's GLib dispatcher polls the default main context on the application's thread.
    if (!dispatcher.inherits("QEventDispatcherGlib"))
        return false;
    g_main_context_set_poll_func(g_main_context_default(), pollGivingUpTheBatonToSleep);
    return true;
}
